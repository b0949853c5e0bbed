#pragma once
// Base of the shapes that put an object into the physics world. A collider is in the world while
// it is enabled and its object is active; it follows the object's world pose, scale and layer.

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.f};  // metres, shape offset in the object's local space

    // Applies at once (the field alone is picked up at the next sync).
    void setTrigger(bool trigger);
    // The enabled Rigidbody on this object or the nearest ancestor, or null.
    Rigidbody* attachedRigidbody() const;
    // The collider in the physics world; none while not in the world.
    ColliderId physicsId() const { return id_; }

    void onEnable() override;
    void onDisable() override;

    // The shape in object-local metres, before the object's scale.
    virtual ColliderShape shape() const = 0;

protected:
    // A few numbers that change whenever the shape does; a change rebuilds the collider.
    using ShapeKey = std::array<float, 4>;
    virtual ShapeKey shapeKey() const = 0;

private:
    friend class PhysicsSystem;
    ColliderId id_{};
    ShapeKey builtKey_{};
    bool appliedTrigger_ = false;
    int appliedLayer_ = 0;
    // The pose last handed to the physics world; an unmoved collider is not pushed again.
    bool posePushed_ = false;
    glm::vec3 pushedPosition_{0.f};
    glm::quat pushedRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 pushedScale_{1.f};
    glm::vec3 appliedCenter_{0.f};
    // The body it is attached to in the physics world, or null. The system refreshes attachments
    // before every scan, so a removed body is never read through it.
    Rigidbody* body_ = nullptr;
    BodyId bodyId_{};          // that body's physics id when attached: a rebuilt body has a new one
    bool registered_ = false;  // known to the PhysicsSystem
    bool built_ = false;       // creation was tried with builtKey_ (a bad shape is not retried)
    // Where the system lists it: among all colliders, and among those of its object's layer.
    uint32_t allIndex_ = 0;
    int listedLayer_ = 0;
    uint32_t layerIndex_ = 0;
};

}  // namespace engine
