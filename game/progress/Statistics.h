/*
 * Holds a coin count and an animal count with three text handles for each; the animal total is
 * handed in through TotalEnemies, while onCreate and onFrame are overrides the engine drives.
 */
#pragma once
// Mirrors the coin balance and the level's animal total on three texts each.

#include "engine/core/Component.h"
#include "engine/core/SessionInstance.h"
#include "engine/ui/Text.h"

namespace game {

class Statistics : public engine::Component {
public:
    int myscore = 0;
    engine::Handle<engine::Text> scores;
    engine::Handle<engine::Text> scores1;
    engine::Handle<engine::Text> scores2;
    int TotalEnmiies = 0;
    engine::Handle<engine::Text> TotalEnemiess;
    engine::Handle<engine::Text> TotalEnemiess1;
    engine::Handle<engine::Text> TotalEnemiess2;
    static constexpr engine::SessionInstance<Statistics> instance{};

    // This pair of overloads reads and replaces scores1 only; the handle is also public.
    engine::Handle<engine::Text> Scores1() const { return scores1; }
    void Scores1(engine::Handle<engine::Text> t) { scores1 = t; }

    void onCreate() override;
    void onFrame() override;
    void TotalEnemies(int value);
};

}  // namespace game
