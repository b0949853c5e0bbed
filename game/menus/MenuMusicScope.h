#pragma once
// Menu music kept across loads: it plays (and loops) only while one of the named scenes is active,
// so the kept player goes on from menu to level selection without a restart and is silent in play.

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class MenuMusicScope : public engine::Component {
public:
    std::vector<std::string> playIn{"MainMenu", "LevelSelection", "LoadingScene", "LoadingPanel"};

    void onFrame() override;
};

}  // namespace game
