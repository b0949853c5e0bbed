/*
 * Keeps an object's place in the hierarchy and its components in step with the world and the
 * session's handle table. Poses are stored relative to the parent; world values are worked out on
 * each call by walking up the parent chain, with nothing cached. New layers, activity and
 * components are set on the object first and then reported to the World. The methods ending in
 * UnderParent read parent_ unchecked, so they run only for an object with a parent, which their
 * inline callers test.
 */
#include "engine/core/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    handle_ = world.session().handles().add(this);
}

SceneObject::~SceneObject() {
    world_->session().handles().remove(handle_);
    components_.clear();  // here, while their object can still tell them their session
}

void SceneObject::setLayer(int layer) {
    // Values outside 0 to 31 are ignored without a message, and an unchanged layer is not reported
    // to the world.
    if (layer < 0 || layer > 31 || layer == layer_) return;
    layer_ = layer;
    world_->layerChanged(this);
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->activationChanged(this);
}

SceneObject* SceneObject::child(const std::string& n) const {
    for (auto* c : children_)
        if (c->name_ == n) return c;
    return nullptr;
}

SceneObject* SceneObject::findPath(const std::string& relativePath) const {
    const SceneObject* cur = this;
    size_t start = 0;
    while (cur && start <= relativePath.size()) {
        const size_t slash = relativePath.find('/', start);
        const std::string part = relativePath.substr(start,
                                                     slash == std::string::npos ? std::string::npos : slash - start);
        // Empty parts and "." stay on the current object, so "A//B" and "./A/B" both mean "A/B",
        // and an empty path gives this object itself. ".." is looked up like an ordinary child
        // name.
        if (!part.empty() && part != ".") cur = cur->child(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    // Taken before the links change, because worldMatrix() follows parent_ and would afterwards
    // give the pose under the new parent.
    const glm::mat4 world = worldMatrix();
    world_->detachForReparent(this);
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
    } else {
        world_->addRoot(this);
    }
    if (keepWorld) {
        // With an unrotated parent at x = 10 and scale 2, a world x of 16 becomes a local x of (16
        // - 10) / 2 = 3.
        const glm::mat4 local = parent ? glm::inverse(parent->worldMatrix()) * world : world;
        glm::vec3 skew;
        glm::vec4 persp;
        // Skew has no place in Transform and is dropped, so a rotated object under an unevenly
        // scaled parent may not keep its exact shape.
        glm::decompose(local, transform_.localScale, transform_.localRotation, transform_.localPosition, skew, persp);
    }
    world_->activationChanged(this);
}

glm::mat4 SceneObject::worldMatrix() const {
    const glm::mat4 local = transform_.localMatrix();
    return parent_ ? parent_->worldMatrix() * local : local;
}

glm::vec3 SceneObject::positionUnderParent() const {
    return glm::vec3(parent_->worldMatrix() * glm::vec4(transform_.localPosition, 1.f));
}

glm::quat SceneObject::rotationUnderParent() const { return parent_->rotation() * transform_.localRotation; }

glm::vec3 SceneObject::lossyScale() const {
    // Multiplies axis by axis and leaves rotation out: 2 above 3 gives 6 on that axis.
    return parent_ ? parent_->lossyScale() * transform_.localScale : transform_.localScale;
}

void SceneObject::setPositionUnderParent(glm::vec3 world) {
    transform_.localPosition = glm::vec3(glm::inverse(parent_->worldMatrix()) * glm::vec4(world, 1.f));
}

void SceneObject::setRotationUnderParent(glm::quat world) {
    // Undoes the parent's turn: a world yaw of 120 degrees under a parent yawed by 90 is stored as
    // 30.
    transform_.localRotation = glm::inverse(parent_->rotation()) * world;
}

glm::vec3 SceneObject::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 SceneObject::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 SceneObject::up() const { return rotation() * glm::vec3(0, 1, 0); }

Component* SceneObject::getComponent(const std::string& typeName) const {
    return findComponentByTypeName(const_cast<SceneObject&>(*this), typeName);
}

Component* SceneObject::addComponent(std::unique_ptr<Component> c, const TypeInfo* type) {
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Without a type all three hook flags are false, even if attachComponent then finds a
    // registered type.
    attachComponent(raw, type, type && type->hasFrameHook, type && type->hasGuiHook, type && type->hasDragHook);
    return raw;
}

void SceneObject::attachComponent(Component* c, const TypeInfo* type, bool hasFrame, bool hasGui, bool hasDrag) {
    c->object_ = this;
    // typeid of the dereferenced component gives its most derived class; the result is null if
    // that class is not registered.
    c->type_ = type ? type : TypeRegistry::find(std::type_index(typeid(*c)));
    c->handle_ = world_->session().handles().add(c);
    c->hasFrameHook_ = hasFrame;
    c->hasGuiHook_ = hasGui;
    c->hasDragHook_ = hasDrag;
    // Last, so that the world receives a component whose owner, type, handle and hook flags are
    // already set.
    world_->componentAdded(c);
}

}  // namespace engine
