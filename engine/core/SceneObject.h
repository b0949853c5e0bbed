#pragma once
// An object in a scene: name, tag, layer, activity, hierarchy, transform and components.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Gui;
struct PointerEvent;
class TypeInfo;
class World;

class SceneObject {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    HUNT_POOLED_ALLOCATION

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    void setLayer(int layer);
    HandleId handleId() const { return handle_; }
    World& world() const { return *world_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Shows or hides the object; components below it are enabled or disabled with it.
    void setActive(bool active);

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    SceneObject* child(const std::string& name) const;
    SceneObject* findPath(const std::string& relativePath) const;  // "A/B/C" below this object
    std::string path() const;                                      // "Root/A/B"
    // Keeps the world position when `keepWorld` is set.
    void setParent(SceneObject* parent, bool keepWorld = true);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    // World pose. A root object's is its local one, answered inline: the frame asks it thousands
    // of times.
    glm::vec3 position() const { return parent_ ? positionUnderParent() : transform_.localPosition; }
    glm::quat rotation() const { return parent_ ? rotationUnderParent() : transform_.localRotation; }
    glm::vec3 lossyScale() const;
    glm::mat4 worldMatrix() const;
    void setPosition(glm::vec3 world) {
        if (parent_) setPositionUnderParent(world);
        else transform_.localPosition = world;
    }
    void setRotation(glm::quat world) {
        if (parent_) setRotationUnderParent(world);
        else transform_.localRotation = world;
    }
    glm::vec3 forward() const;  // +Z in world space
    glm::vec3 right() const;
    glm::vec3 up() const;

    // Components in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const;
    Component* getComponent(const std::string& typeName) const;

    template <class T, class... Args>
    T* addComponent(Args&&... args);
    // Adds a component created elsewhere (the registry's factory); hooks run as for addComponent.
    Component* addComponent(std::unique_ptr<Component> c, const TypeInfo* type);

    bool persistent() const { return persistent_; }  // survives scene loads
    bool destroyPending() const { return destroyPending_; }

private:
    friend class World;
    friend class Component;
    void attachComponent(Component* c, const TypeInfo* type, bool hasFrame, bool hasGui, bool hasDrag);
    glm::vec3 positionUnderParent() const;
    glm::quat rotationUnderParent() const;
    void setPositionUnderParent(glm::vec3 world);
    void setRotationUnderParent(glm::quat world);

    // What every frame reads of thousands of objects comes first, in the object's first cache line.
    World* world_;
    SceneObject* parent_ = nullptr;
    Transform transform_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool born_ = false;  // hooks run only once the object has entered the world
    bool persistent_ = false;
    bool destroyPending_ = false;
    bool dead_ = false;  // being freed at the end of this frame
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    HandleId handle_{};
};

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* c = getComponent<T>()) return c;
    for (auto* ch : children_)
        if (auto* c = ch->getComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}

template <class T>
void SceneObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
}

// Whether a class declares its own per-frame or GUI hook; idle components cost nothing each frame.
template <class T>
constexpr bool declaresFrameHook() {
    return !std::is_same_v<decltype(&T::onFrame), void (Component::*)()>;
}
template <class T>
constexpr bool declaresGuiHook() {
    return !std::is_same_v<decltype(&T::onGui), void (Component::*)(Gui&)>;
}
// Whether a class takes pointer drags: a press on a picture inside it goes to it.
template <class T>
constexpr bool declaresDragHook() {
    return !std::is_same_v<decltype(&T::onDrag), void (Component::*)(const PointerEvent&)>;
}

}  // namespace engine

#include "engine/core/Component.h"

namespace engine {
template <class T, class... Args>
T* SceneObject::addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    components_.push_back(std::move(owned));
    attachComponent(raw, nullptr, declaresFrameHook<T>(), declaresGuiHook<T>(), declaresDragHook<T>());
    return raw;
}
}  // namespace engine
