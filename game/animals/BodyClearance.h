#pragma once
// Keeps an animal's body out of the player: outside the player's capsule, and so clear of the
// camera's near plane, however close the animal comes to attack or the player walks into it.

namespace engine {
class NavMeshAgent;
class SceneObject;
}  // namespace engine

namespace game {

class BodyClearance {
public:
    static constexpr float kMargin = 0.2f;  // metres between the body and the player's capsule

    // How far the animal's body reaches from its origin over the ground: its model (with its
    // renderer's and object's scale) and its colliders, whichever reaches further.
    static float reach(const engine::SceneObject& animal);
    // The player's own radius over the ground: its capsule, at least the camera's near plane.
    static float playerRadius(const engine::SceneObject& player);
    // The closest the animal's origin may come to the player's over the ground. It stays below
    // `attackDistance` so that an animal can still come close enough to attack.
    static float minimumDistance(const engine::SceneObject& animal, const engine::SceneObject& player,
                                 float attackDistance);
    // Moves the animal straight back from the player when it stands closer than that (through its
    // agent when it has one, so the crowd agrees); true when it moved.
    static bool keepClear(engine::SceneObject& animal, engine::NavMeshAgent* agent, const engine::SceneObject& player,
                          float attackDistance);
};

}  // namespace game
