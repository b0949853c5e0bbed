#pragma once
// A splash controller that waits for the internet: online at start, it loads "MainMenu" after 5 s.
// Offline at start it stays on the splash for good, which is why the shipped splash uses
// SplashScene instead.

#include "engine/core/Component.h"

namespace game {

class SplashScript : public engine::Component {
public:
    void onStart() override;

private:
    engine::Routine toMenu();
};

}  // namespace game
