#pragma once
// The shipped splash controller: the busy indicator, then "MainMenu" after 3 s, online or not.

#include "engine/core/Component.h"

namespace game {

class SplashScene : public engine::Component {
public:
    void onStart() override;

private:
    engine::Routine toMenu();
};

}  // namespace game
