/*
 * Wipes one-frame input once the frame's readers are done.
 */
#include "fpskit/KitInputSystem.h"

#include "fpskit/InputActions.h"

namespace fpskit {

void KitInputSystem::afterFrame(engine::World&) { InputActions::endFrame(); }

}  // namespace fpskit
