#pragma once
// The level selection screen: nine level buttons locked above "levelUnlock" (a lock), open, or
// won (a tick on their "done" child), the start-mission dialog, the special level 9 button and Back. The chosen level
// reaches "GamePlay" only through the saved "level".

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

namespace engine {
class AudioSource;
}

namespace game {

class LevelSelection : public engine::Component {
public:
    static constexpr int kTeamHuntLevel = 9;  // what TDM starts, whatever is unlocked

    std::string BtnClickClip;
    engine::Handle<engine::AudioSource> srcBtnClick;     // added at start; nothing plays through it
    std::vector<engine::Handle<engine::Button>> levels;  // entry i is level i + 1
    std::string lockSprite;
    bool multipleLocks = false;
    std::vector<std::string> multipleLockSprite;
    engine::Handle<engine::SceneObject> startmission;
    int mylevelselect = 0;                             // written, never read
    engine::Handle<engine::SceneObject> teamHuntDone;  // the tick on TEAM HUNT: its level 9 was won

    void onStart() override;

    void btnSelectLevel(int levelNum);
    void playbutton();
    void TDM();
    void btn_back();
    void startDialog();
    // The dialog's cancel button: back to the level buttons.
    void closeDialog();

private:
    engine::Routine loadAfter(double seconds, std::string scene);
};

}  // namespace game
