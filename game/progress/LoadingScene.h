#pragma once
// The loading screen between level selection and play: it goes on to "GamePlay" at once.

#include "engine/core/Component.h"

namespace game {

class LoadingScene : public engine::Component {
public:
    void onStart() override;
};

}  // namespace game
