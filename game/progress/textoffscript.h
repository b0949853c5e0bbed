#pragma once
// Hides one message once, 0.8 seconds after the component first runs.

#include "engine/core/Component.h"
#include "engine/core/SessionInstance.h"

namespace game {

class textoffscript : public engine::Component {
public:
    engine::Handle<engine::SceneObject> txt;
    static constexpr engine::SessionInstance<textoffscript> instance{};

    void onCreate() override;
    void onStart() override;

private:
    engine::Routine hideOnce();
};

}  // namespace game
