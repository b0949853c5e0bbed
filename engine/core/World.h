#pragma once
// The running world: the objects of the active scene and of those kept across loads, the frame
// loop, routines, destruction at the end of the frame, and scene-load requests.

#include <algorithm>
#include <array>
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/FramePhase.h"
#include "engine/core/Handle.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Session.h"

namespace engine {

class Gui;
struct PointerEvent;

// A module's per-world service (physics, navigation, animation, audio), stepped with the frame.
// Each system class names its place in the frame, `static constexpr FramePhase kPhase`; systems
// run in the order of FramePhase, one per phase.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void beforeFrame(World&) {}  // after the clock advanced, before the frame hooks
    virtual void afterFrame(World&) {}   // after the frame hooks and routines
    virtual void onSceneUnloaded(World&) {}
    virtual void onLayerChanged(World&, SceneObject&) {}  // after SceneObject::setLayer
};

template <class T>
concept PhasedSystem = std::derived_from<T, WorldSystem> && requires {
    { T::kPhase } -> std::convertible_to<FramePhase>;
};

// What the scene layer hands the world to build a scene; the world stays ignorant of files.
class SceneLoader {
public:
    virtual ~SceneLoader() = default;
    // Builds the named scene (a name or a file path) into the world; false with the error logged.
    virtual bool build(World& world, const std::string& nameOrPath, std::string& sceneName) = 0;
    // Starts preparing a scene off the main thread; `ready` tells when build() will not block.
    virtual void prepare(const std::string& nameOrPath) { (void)nameOrPath; }
    virtual bool ready(const std::string& nameOrPath) {
        (void)nameOrPath;
        return true;
    }
    // Whether the scene can be read at all; checked before the current scene is unloaded, so that
    // a load of a missing or unreadable scene leaves the game where it was.
    virtual bool available(const std::string& nameOrPath, std::string& error) {
        (void)nameOrPath;
        (void)error;
        return true;
    }
};

class World {
public:
    // Runs in the thread's current session; outside any, the world makes a fresh session of its
    // own, shared by the worlds made while it lives (so a test that builds a world starts clean).
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that the game's global lookups use: of the current session, the last one created
    // that is still alive.
    static World* active();
    Session& session() const { return *session_; }

    // Objects. A new object enters the world at once; its hooks run now if it is active.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    // Creates an object without running hooks; call enter() on the root when the tree is built.
    SceneObject* createUnborn(std::string name, SceneObject* parent = nullptr);
    void enter(SceneObject* root);
    // Removes objects that never entered the world, without hooks (a failed load).
    void discardUnborn(SceneObject* root);

    // Destruction takes effect at the end of the frame (or after `delay` seconds of scaled time).
    void destroy(SceneObject* obj, double delay = 0.0);
    void destroyNow(SceneObject* obj);  // for teardown and tests
    void keepAcrossLoads(SceneObject* obj);

    const std::vector<SceneObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }
    // Lookups; the `includeInactive` forms also see hidden objects.
    SceneObject* findWithTag(const std::string& tag, bool includeInactive = false) const;
    std::vector<SceneObject*> findAllWithTag(const std::string& tag) const;
    SceneObject* findByName(const std::string& name, bool includeInactive = false) const;
    SceneObject* findPath(const std::string& path) const;  // "Canvas/ShopPanel", inactive ones too
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    Component* findComponent(const std::string& typeName, bool includeInactive = false) const;
    void forEachObject(const std::function<void(SceneObject&)>& fn) const;  // hierarchy order

    // One frame: advance the clock, starts, frame hooks, routines, systems, end-of-frame work.
    void step(double unscaledSeconds);
    void runGui(Gui& gui);
    void sendDrag(SceneObject* target, const PointerEvent& event);

    // Scene loading. Ordinary loads take effect at the end of the frame; an async load lets the
    // current scene run until the new one is prepared.
    void setSceneLoader(SceneLoader* loader) { loader_ = loader; }
    SceneLoader* sceneLoader() const { return loader_; }
    void loadScene(const std::string& nameOrPath);
    void loadSceneAsync(const std::string& nameOrPath);
    // Loads the active scene again, from where it was loaded (a name or a file path).
    void reloadActiveScene() { loadScene(activeSource_.empty() ? activeScene_ : activeSource_); }
    // Loads right now (outside the frame loop: start-up and tests). False if the scene failed.
    bool loadSceneNow(const std::string& nameOrPath);
    const std::string& activeSceneName() const { return activeScene_; }
    void setActiveSceneName(std::string name) { activeScene_ = std::move(name); }
    bool loadPending() const { return !pendingLoad_.empty(); }
    // Drops a load asked for earlier in this frame (a scenario's own load replaces it).
    void cancelPendingLoad() {
        pendingLoad_.clear();
        pendingAsync_ = false;
    }
    uint64_t loadCount() const { return loadCount_; }

    RoutineScheduler& routines() { return routines_; }

    // Created on first use, in its class's phase. A second class claiming a phase that another
    // holds is a programming fault: std::logic_error naming both.
    template <PhasedSystem T>
    T& system();
    template <PhasedSystem T>
    T* findSystem() const;

    // Runs hooks for a component added to a live object (internal to SceneObject).
    void componentAdded(Component* c);
    void activationChanged(SceneObject* obj);
    void componentEnabledChanged(Component* c);
    void layerChanged(SceneObject* obj);
    void detachForReparent(SceneObject* obj) { removeFromParentOrRoots(obj); }
    void addRoot(SceneObject* obj) { roots_.push_back(obj); }

    bool inFrame() const { return inFrame_; }

private:
    void refreshActivation(SceneObject* obj, bool parentActive);
    void activateComponent(Component* c);
    void deactivateComponent(Component* c);
    void queueStart(Component* c);
    void runStarts();
    void endOfFrame();
    void destroyTree(SceneObject* obj);
    void retireTree(SceneObject* obj);  // runs the hooks and marks the tree dead
    void purgeDead();                   // frees every dead object at once
    void unloadScene();
    void removeFromParentOrRoots(SceneObject* obj);
    void forEachInTree(SceneObject* obj, const std::function<void(SceneObject&)>& fn) const;
    // Every system in phase order; one created meanwhile in a later phase is reached too.
    template <class Fn>
    void forEachSystem(Fn&& fn);
    [[noreturn]] static void phaseTaken(FramePhase phase, const std::type_info& holder, const std::type_info& claimant);

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<Component*> frameComponents_;  // those with a per-frame hook, in creation order
    // Beside each: whether it runs this frame (started, enabled, its object active). The frame
    // then reads one byte for each idle component, not the component and its object.
    std::vector<uint8_t> frameRunnable_;
    void markRunnable(Component* c);
    void dropDeadFrameComponents();
    std::vector<Component*> guiComponents_;
    std::vector<Component*> startQueue_;
    std::vector<SceneObject*> destroyQueue_;
    struct DelayedDestroy {
        Handle<SceneObject> target;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    RoutineScheduler routines_;
    struct SystemSlot {
        const std::type_info* type = nullptr;
        std::unique_ptr<WorldSystem> system;
    };
    std::array<SystemSlot, kFramePhaseCount> systems_;  // indexed by FramePhase
    SceneLoader* loader_ = nullptr;
    std::string activeScene_;
    std::string activeSource_;
    std::string pendingLoad_;
    bool pendingAsync_ = false;
    uint64_t loadCount_ = 0;
    bool inFrame_ = false;
    std::shared_ptr<Session> ownedSession_;  // null when the session belongs to someone else
    Session* session_ = nullptr;
    World* previousActive_ = nullptr;
};

template <class T>
T* World::findObjectOfType(bool includeInactive) const {
    for (auto* root : roots_) {
        if (auto* c = root->getComponentInChildren<T>(includeInactive)) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto* root : roots_) root->getComponentsInChildren<T>(out, includeInactive);
    return out;
}

template <PhasedSystem T>
T& World::system() {
    SystemSlot& slot = systems_[static_cast<size_t>(T::kPhase)];
    if (!slot.system) {
        slot.system = std::make_unique<T>();
        slot.type = &typeid(T);
    } else if (*slot.type != typeid(T)) {
        phaseTaken(T::kPhase, *slot.type, typeid(T));
    }
    return static_cast<T&>(*slot.system);
}

template <PhasedSystem T>
T* World::findSystem() const {
    const SystemSlot& slot = systems_[static_cast<size_t>(T::kPhase)];
    return slot.system && *slot.type == typeid(T) ? static_cast<T*>(slot.system.get()) : nullptr;
}

template <class Fn>
void World::forEachSystem(Fn&& fn) {
    for (SystemSlot& slot : systems_)
        if (slot.system) fn(*slot.system);
}

}  // namespace engine
