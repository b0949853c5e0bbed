#pragma once
// Pays the coin reward for each animal killed, shows one random kill-feedback object, and keeps a
// coin display current.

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
    static constexpr engine::SessionInstance<ScoreScript> instance{};

    void onStart() override;
    void onFrame() override;

    void NewRandomObject();  // one kill: feedback and reward
    void Coinsadd();         // 100 to 199 coins into "score"

private:
    void showScore();
};

}  // namespace game
