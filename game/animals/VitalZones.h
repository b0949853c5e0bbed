#pragma once
// An animal's head, heart and lungs as hit zones of their own. Before its first frame it gives the
// animal one child object per vital of its model (engine::ModelLibrary): a trigger sphere placed
// and sized as the model's vital is drawn, and a fpskit::HitZone with this component's multiplier
// for it (the species' templates set them). The zones are on the animal's layer but untagged; a
// round that meets one first routes to the animal (the zone's parent) as a body hit does. While the animal crouches
// to spring or strikes, the zones follow the drawn pose; otherwise they keep the model's rest.

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/data/Model.h"

namespace engine {
class Animator;
struct ModelPose;
}  // namespace engine

namespace game {

class VitalZones : public engine::Component {
public:
    float headMultiplier = 2.5f;  // times the weapon's damage for a round through the head
    float heartMultiplier = 2.f;
    float lungsMultiplier = 2.f;

    void onStart() override;
    void onFrame() override;

    // The zone objects made at start, in the model's order of vitals.
    std::vector<engine::SceneObject*> zones() const;
    // The name a hit zone of this vital carries ("head", "heart", "lungs").
    static const char* zoneName(engine::Vital vital);

private:
    struct Zone {
        engine::Handle<engine::SceneObject> object;
        engine::ModelVital vital;
    };
    float multiplierFor(engine::Vital vital) const;
    // Puts each zone where the pose draws its part; the rest pose without one.
    void place(const engine::ModelPose* pose);

    std::vector<Zone> zones_;
    const engine::Model* model_ = nullptr;
    glm::vec3 modelScale_{1.f};  // the renderer's scale on top of the object's
    engine::Handle<engine::Animator> anim_;
    bool posed_ = false;  // the zones stand where a moving pose put them
};

}  // namespace game
