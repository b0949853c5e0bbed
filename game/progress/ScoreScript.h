#pragma once
// Pays the coin reward for each animal killed, shows one random kill-feedback object, and keeps a
// coin display current, and beside it what this level has earned so far (kills, adverts). A kill
// through a vital zone pays a bonus on top.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SessionInstance.h"
#include "engine/ui/Text.h"

namespace game {

class ScoreScript : public engine::Component {
public:
    std::vector<engine::Handle<engine::SceneObject>> scoreobjects;
    int curentindex = 0;
    int score = 0;
    int currentscore = 0;
    engine::Handle<engine::Text> textScore;
    engine::Handle<engine::Text> textEarned;  // "+581": the balance gained since the level began
    int earned = 0;
    int vitalBonus = 50;  // coins on top of the kill reward for a kill through a vital zone
    static constexpr engine::SessionInstance<ScoreScript> instance{};

    void onStart() override;
    void onFrame() override;

    void NewRandomObject();  // one kill: feedback and reward
    void Coinsadd();         // 100 to 199 coins into "score"
    // Pays `vitalBonus` into "score" for a vital kill; returns what was paid (0 for a bonus set below 0).
    int PayVitalBonus();
    int lastReward() const { return lastReward_; }  // what the last Coinsadd paid

private:
    void showScore();
    int startScore_ = 0;  // the balance when the level began
    int lastReward_ = 0;
};

}  // namespace game
