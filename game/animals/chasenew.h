#pragma once
// A lighter chasing creature without navigation or a health component: turns toward the player and
// steps straight at it within its chase distance, at 3 units a second of game time, keeping to the
// level's ground (at the height over it the scene placed it).

#include "engine/core/Component.h"
#include "engine/core/SessionInstance.h"

namespace engine {
class Animator;
class LevelTerrain;
}  // namespace engine

namespace game {

class chasenew : public engine::Component {
public:
    engine::Handle<engine::SceneObject> player;
    float EnemyHealth = 100.0f;
    float Chase_Distancee = 10.0f;  // units
    static constexpr engine::SessionInstance<chasenew> instance{};

    void onStart() override;
    void onFrame() override;

private:
    // Every chaser drives the animator of the one started last.
    static constexpr engine::SessionInstance<engine::Animator, chasenew> anim{};
    engine::Handle<engine::LevelTerrain> terrain_;  // none: it walks on the flat
    float overGround_ = 0.f;                        // its height over the terrain where it started
};

}  // namespace game
