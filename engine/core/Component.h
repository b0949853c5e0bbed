#pragma once
// A behaviour attached to one scene object. Every hook is empty unless a class overrides it.

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Routine.h"

namespace engine {

class Gui;
class SceneObject;
class TypeInfo;
class World;
struct PointerEvent;

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    HUNT_POOLED_ALLOCATION

    // When the component first exists on an active object (an inactive object: when first activated).
    virtual void onCreate() {}
    virtual void onEnable() {}
    // Once, before the first frame, only while enabled.
    virtual void onStart() {}
    virtual void onFrame() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onGui(Gui&) {}

    SceneObject& object() const { return *object_; }
    World& world() const;
    const TypeInfo* type() const { return type_; }
    const std::string& typeName() const;
    HandleId handleId() const { return handle_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    // Its class has its own onDrag (a stick, a layout editor).
    bool handlesDrags() const { return hasDragHook_; }
    bool created() const { return created_; }
    bool started() const { return started_; }

    template <class T>
    T* getComponent() const;

    // Routines of this component; all stop when its object is deactivated or destroyed.
    bool startRoutine(Routine routine, std::string name = {});
    void stopRoutine(const std::string& name);
    void stopAllRoutines();
    bool isRoutineRunning(const std::string& name) const;
    // Calls `fn` after `seconds` of scaled time, as a routine of this component.
    void invoke(double seconds, std::function<void()> fn, std::string name = {});

private:
    friend class SceneObject;
    friend class World;

    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    HandleId handle_{};
    bool enabled_ = true;
    bool created_ = false;
    bool enabledNotified_ = false;  // onEnable ran without a matching onDisable
    bool started_ = false;
    bool startQueued_ = false;
    bool hasFrameHook_ = false;
    bool hasGuiHook_ = false;
    bool hasDragHook_ = false;
    uint32_t frameSlot_ = UINT32_MAX;  // index in the world's per-frame list
};

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}
}  // namespace engine
