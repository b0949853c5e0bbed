#pragma once
// Pays the coin reward for each animal killed, shows one random kill-feedback object, and keeps a
// coin display current, and beside it what this level has earned so far (kills, adverts).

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
    static constexpr engine::SessionInstance<ScoreScript> instance{};

    void onStart() override;
    void onFrame() override;

    void NewRandomObject();  // one kill: feedback and reward
    void Coinsadd();         // 100 to 199 coins into "score"

private:
    void showScore();
    int startScore_ = 0;  // the balance when the level began
};

}  // namespace game
