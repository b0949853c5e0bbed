/*
 * Runs the life of scene objects, from creation through activation and frame hooks to destruction
 * and scene changes. A tree is linked in first, becomes born in enter(), and from there
 * refreshActivation() carries activity downwards and fires the create and enable hooks, with start
 * hooks queued for the next step(). step() advances the clock, then runs starts, frame hooks and
 * routines between the two system passes, and leaves queued destruction and scene loads to
 * endOfFrame(). Destruction has two stages: retireTree() runs hooks and marks objects dead, then
 * purgeDead() clears the lists that point at them before freeing them. Per-component flags such as
 * created_, enabledNotified_ and started_ keep hooks paired and unrepeated when hooks call back
 * into the world.
 */
#include "engine/core/World.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Gui.h"
#include "engine/core/Log.h"
#include "engine/core/PointerEvent.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

World::World() {
    if (Session* running = Session::installed()) {
        session_ = running;
        ownedSession_ = running->weak_from_this().lock();  // keeps a world-made session alive
    } else {
        ownedSession_ = std::make_shared<Session>();
        session_ = ownedSession_.get();
        session_->installForLifetime();
    }
    // Read before this world takes over, so that the destructor can hand the active role back.
    previousActive_ = session_->activeWorld();
    session_->setActiveWorld(this);
}

World::~World() {
    // Teardown hooks run in this world's session, whichever is current on the thread.
    Session::Scope tearingDown(*session_);
    // Routines end first, so none is left running while the objects are torn down.
    routines_.stopEverything();
    // Tear down without hooks into systems that are going away with us.
    for (auto* root : std::vector<SceneObject*>(roots_)) retireTree(root);
    // Objects are freed while the systems still exist, so hooks and component destructors can
    // reach a system during teardown.
    purgeDead();
    for (SystemSlot& slot : systems_) slot.system.reset();  // in phase order
    if (session_->activeWorld() == this) session_->setActiveWorld(previousActive_);
}

World* World::active() { return Session::current().activeWorld(); }

void World::phaseTaken(FramePhase phase, const std::type_info& holder, const std::type_info& claimant) {
    auto readable = [](const std::type_info& t) {
        int status = 0;
        // The demangler allocates its result with malloc, hence free as the deleter. If demangling
        // fails, the raw type name goes into the message.
        std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status),
                                                    std::free);
        return std::string(status == 0 && name ? name.get() : t.name());
    };
    throw std::logic_error(fmt::format("world system {} claims frame phase {}, which {} holds", readable(claimant),
                                       framePhaseName(phase), readable(holder)));
}

// The object is owned by objects_ and linked into the hierarchy at once, but the tag and name
// lookups skip it until enter() marks it born.
SceneObject* World::createUnborn(std::string name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject* o = objects_.back().get();
    o->parent_ = parent;
    if (parent) {
        parent->children_.push_back(o);
    } else {
        roots_.push_back(o);
    }
    return o;
}

SceneObject* World::createObject(std::string name, SceneObject* parent) {
    SceneObject* o = createUnborn(std::move(name), parent);
    enter(o);
    return o;
}

void World::enter(SceneObject* root) {
    // The whole tree is marked born before any hook runs, because refreshActivation() treats an
    // unborn object as inactive and hooks of the first object may look up the others.
    forEachInTree(root, [](SceneObject& o) { o.born_ = true; });
    refreshActivation(root, root->parent_ ? root->parent_->activeInHierarchy_ : true);
}

// Does nothing once the root has entered the world. The start queue needs no sweep here, since
// components of unborn objects are not activated and so not queued.
void World::discardUnborn(SceneObject* root) {
    if (root->born_) return;
    forEachInTree(root, [](SceneObject& o) { o.dead_ = true; });
    removeFromParentOrRoots(root);
    auto dead = [](Component* c) { return c && c->object_->dead_; };
    dropDeadFrameComponents();
    std::erase_if(guiComponents_, dead);
    // Freeing comes last: the sweeps above read dead_ through each component's object.
    std::erase_if(objects_, [](const auto& o) { return o->dead_; });
}

void World::markRunnable(Component* c) {
    // The slot must be in range and hold this very component; one without a frame hook has no slot
    // of its own. Call this after a change to started_, enabled_ or the object's activity, or the
    // frame loop works from an old flag.
    if (c->frameSlot_ >= frameComponents_.size() || frameComponents_[c->frameSlot_] != c) return;
    frameRunnable_[c->frameSlot_] = c->started_ && c->enabled_ && c->object_->activeInHierarchy_ && !c->object_->dead_;
}

// Keeps creation order: the frame runs components in the order they were made.
void World::dropDeadFrameComponents() {
    // Compacts both arrays in place, and `out` never passes `i`. With A, dead B and C in slots 0
    // to 2, A stays at 0 and C moves to 1 along with its flag and frameSlot_.
    size_t out = 0;
    for (size_t i = 0; i < frameComponents_.size(); ++i) {
        Component* c = frameComponents_[i];
        if (!c || c->object_->dead_) continue;
        c->frameSlot_ = static_cast<uint32_t>(out);
        frameComponents_[out] = c;
        frameRunnable_[out] = frameRunnable_[i];
        ++out;
    }
    frameComponents_.resize(out);
    frameRunnable_.resize(out);
}

void World::componentAdded(Component* c) {
    if (c->hasFrameHook_) {
        c->frameSlot_ = static_cast<uint32_t>(frameComponents_.size());
        frameComponents_.push_back(c);
        // The flag is pushed before markRunnable() writes to it, which keeps the two arrays the
        // same length.
        frameRunnable_.push_back(0);
        markRunnable(c);
    }
    if (c->hasGuiHook_) guiComponents_.push_back(c);
    SceneObject* o = c->object_;
    // For an object still being built, activation waits for enter().
    if (o->born_ && o->activeInHierarchy_) activateComponent(c);
}

void World::activationChanged(SceneObject* obj) {
    if (!obj->born_) return;
    refreshActivation(obj, obj->parent_ ? obj->parent_->activeInHierarchy_ : true);
}

void World::componentEnabledChanged(Component* c) {
    markRunnable(c);
    SceneObject* o = c->object_;
    if (!o->born_ || !o->activeInHierarchy_) return;
    if (c->enabled_) {
        // Switching a single component off leaves its routines running; only
        // deactivateComponent(), used when the object goes inactive or is retired, stops them.
        activateComponent(c);
    } else if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->onDisable();
    }
}

void World::layerChanged(SceneObject* obj) {
    forEachSystem([&](WorldSystem& s) { s.onLayerChanged(*this, *obj); });
}

void World::refreshActivation(SceneObject* obj, bool parentActive) {
    // An object counts as active only if its ancestors are too: with activeSelf_ true under an
    // inactive parent, `now` is false. When the result is unchanged the subtree needs no visit, as
    // nothing it inherits has changed.
    const bool now = obj->born_ && !obj->dead_ && obj->activeSelf_ && parentActive;
    if (now == obj->activeInHierarchy_) return;
    obj->activeInHierarchy_ = now;
    // Index loop: hooks may add components to this object.
    for (size_t i = 0; i < obj->components_.size(); ++i) {
        if (obj->activeInHierarchy_ != now) break;  // a hook flipped it back
        Component* c = obj->components_[i].get();
        if (now) {
            activateComponent(c);
        } else {
            deactivateComponent(c);
        }
    }
    for (auto& c : obj->components_) markRunnable(c.get());
    // Copied because hooks may change the child list. The children get the object's current state
    // rather than `now`, in case a hook flipped it.
    const auto children = obj->children_;
    for (auto* child : children) refreshActivation(child, obj->activeInHierarchy_);
}

void World::activateComponent(Component* c) {
    SceneObject* o = c->object_;
    // onCreate runs once in a component's life, even if the component is disabled. It may disable
    // the component or hide the object, so both are tested again before onEnable.
    if (!c->created_) {
        c->created_ = true;
        c->onCreate();
    }
    if (c->enabled_ && o->activeInHierarchy_ && !c->enabledNotified_) {
        c->enabledNotified_ = true;
        c->onEnable();
        if (!c->started_) queueStart(c);
    }
}

void World::deactivateComponent(Component* c) {
    if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->onDisable();
    }
    // Stopped after onDisable, so routines begun in that hook end as well.
    routines_.stopAll(c);
}

void World::queueStart(Component* c) {
    // Keeps a component switched off and on again before the start pass from being queued twice.
    if (c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.push_back(c);
}

void World::runStarts() {
    // Index loop: starts may activate or create more components, which start in this pass too.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (!c) continue;
        // Cleared even when the start is skipped below, so that a component inactive now can be
        // queued again at its next enable. Null entries are those purgeDead() blanked.
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled() || c->object_->dead_) continue;
        // Set before the hook, so that re-enabling inside onStart queues no second start. The new
        // flag also lets the component take part in this same frame's hooks.
        c->started_ = true;
        markRunnable(c);
        c->onStart();
    }
    startQueue_.clear();
}

void World::step(double unscaledSeconds) {
    inFrame_ = true;
    Time::advance(unscaledSeconds);
    forEachSystem([&](WorldSystem& s) { s.beforeFrame(*this); });
    runStarts();
    // Fixed before the loop: components added by frame hooks get their first onFrame in the next
    // frame.
    const size_t n = frameComponents_.size();
    for (size_t i = 0; i < n; ++i) {
        // Components lie scattered on the heap: ask for the next runnable ones and their objects
        // before they are reached.
        if (i + 8 < n && frameRunnable_[i + 8]) __builtin_prefetch(frameComponents_[i + 8]);
        // Reads the component asked for four steps earlier, to fetch the object it points at.
        if (i + 4 < n && frameRunnable_[i + 4] && frameComponents_[i + 4])
            __builtin_prefetch(frameComponents_[i + 4]->object_);
        if (!frameRunnable_[i]) continue;
        Component* c = frameComponents_[i];
        if (c && c->started_ && c->enabled_ && c->object_->activeInHierarchy_) c->onFrame();
    }
    routines_.tick();
    forEachSystem([&](WorldSystem& s) { s.afterFrame(*this); });
    endOfFrame();
    inFrame_ = false;
}

void World::runGui(Gui& gui) {
    const size_t n = guiComponents_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = guiComponents_[i];
        if (c && c->started_ && c->enabled_ && c->object_->activeInHierarchy_) c->onGui(gui);
    }
}

void World::sendDrag(SceneObject* target, const PointerEvent& event) {
    if (!target || !target->activeInHierarchy_) return;
    // The pointers are copied because a drag hook may add components and so reallocate the
    // object's own list.
    std::vector<Component*> comps;
    for (auto& c : target->components_) comps.push_back(c.get());
    for (Component* c : comps)
        if (c->enabled_) c->onDrag(event);
}

void World::destroy(SceneObject* obj, double delay) {
    if (!obj || obj->dead_) return;
    if (delay > 0.0) {
        // Held by handle, so an object destroyed earlier by other means is simply dropped when the
        // entry is examined. A delay of 2 asked for at time 10 falls due at 12.
        delayedDestroys_.push_back({Handle<SceneObject>(obj), Time::time() + delay});
        return;
    }
    if (obj->destroyPending_) return;
    // A second request in the same frame is ignored, so the queue holds the object once.
    obj->destroyPending_ = true;
    destroyQueue_.push_back(obj);
}

// Hooks run and the memory is released before this returns, so pointers into the tree are invalid
// afterwards.
void World::destroyNow(SceneObject* obj) {
    if (!obj || obj->dead_) return;
    destroyTree(obj);
}

void World::keepAcrossLoads(SceneObject* obj) {
    if (!obj) return;
    // unloadScene() tests persistent_ on roots alone, so a kept object has to become one.
    if (obj->parent_) obj->setParent(nullptr, true);
    obj->persistent_ = true;
}

void World::forEachInTree(SceneObject* obj, const std::function<void(SceneObject&)>& fn) const {
    fn(*obj);
    // Parents come before children. The child list is walked live, so `fn` must not add, remove or
    // reparent children.
    for (auto* c : obj->children_) forEachInTree(c, fn);
}

void World::forEachObject(const std::function<void(SceneObject&)>& fn) const {
    for (auto* r : std::vector<SceneObject*>(roots_)) forEachInTree(r, fn);
}

void World::removeFromParentOrRoots(SceneObject* obj) {
    auto& list = obj->parent_ ? obj->parent_->children_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), obj), list.end());
    obj->parent_ = nullptr;
}

void World::destroyTree(SceneObject* obj) {
    retireTree(obj);
    purgeDead();
}

void World::retireTree(SceneObject* obj) {
    if (obj->dead_) return;
    std::vector<SceneObject*> tree;
    forEachInTree(obj, [&](SceneObject& o) { tree.push_back(&o); });
    // Marked up front, so that destroy() calls from the hooks below queue nothing from this tree
    // again.
    for (auto* o : tree) o->destroyPending_ = true;
    // Disable hooks top-down, then destroy hooks; freeing waits for purgeDead.
    for (auto* o : tree) {
        if (!o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = false;
        for (auto& c : o->components_) {
            markRunnable(c.get());
            deactivateComponent(c.get());
        }
    }
    for (auto* o : tree) {
        for (auto& c : o->components_) {
            routines_.stopAll(c.get());
            // Only a component that had onCreate gets onDestroy.
            if (c->created_) c->onDestroy();
            routines_.stopAll(c.get());  // onDestroy may not start new ones that outlive us
        }
    }
    // Set after all hooks have run, so the tree's objects do not count as dead while hooks are
    // still using them.
    for (auto* o : tree) o->dead_ = true;
    removeFromParentOrRoots(obj);
}

void World::purgeDead() {
    auto dead = [](Component* c) { return c && c->object_->dead_; };
    dropDeadFrameComponents();
    std::erase_if(guiComponents_, dead);
    // Entries are blanked rather than erased, because runStarts() may be walking this queue by
    // index.
    for (auto& c : startQueue_)
        if (c && c->object_->dead_) c = nullptr;
    std::erase_if(destroyQueue_, [](SceneObject* o) { return o->dead_; });
    std::erase_if(objects_, [](const auto& o) { return o->dead_; });
}

void World::endOfFrame() {
    if (!delayedDestroys_.empty()) {
        std::vector<DelayedDestroy> keep;
        for (auto& d : delayedDestroys_) {
            SceneObject* o = d.target.get();
            if (!o) continue;
            // The small tolerance lets a deadline missed only by floating-point rounding count as
            // reached. Due objects join destroyQueue_ and are retired later in this same call.
            if (Time::time() + 1e-9 >= d.at) {
                destroy(o);
            } else {
                keep.push_back(d);
            }
        }
        delayedDestroys_ = std::move(keep);
    }
    if (!destroyQueue_.empty()) {
        // Index loop: destroy hooks may ask for more destruction, which this pass takes too.
        for (size_t i = 0; i < destroyQueue_.size(); ++i) retireTree(destroyQueue_[i]);
        purgeDead();
    }
    if (!pendingLoad_.empty()) {
        // An unprepared async load keeps its request and is asked about again at the end of the
        // next frame.
        if (pendingAsync_ && loader_ && !loader_->ready(pendingLoad_)) return;
        // Emptied before loading, so that a load requested by the new scene's own hooks survives
        // as a fresh request.
        const std::string name = std::exchange(pendingLoad_, {});
        pendingAsync_ = false;
        loadSceneNow(name);
    }
}

void World::unloadScene() {
    for (auto* root : std::vector<SceneObject*>(roots_)) {
        if (!root->persistent_) retireTree(root);
    }
    purgeDead();
    delayedDestroys_.clear();
    forEachSystem([&](WorldSystem& s) { s.onSceneUnloaded(*this); });
}

void World::loadScene(const std::string& nameOrPath) {
    // A later request replaces an earlier one; only the last is loaded.
    pendingLoad_ = nameOrPath;
    pendingAsync_ = false;
}

void World::loadSceneAsync(const std::string& nameOrPath) {
    pendingLoad_ = nameOrPath;
    pendingAsync_ = true;
    if (loader_) loader_->prepare(nameOrPath);
}

bool World::loadSceneNow(const std::string& nameOrPath) {
    if (!loader_) {
        Log::error("world: no scene loader to load " + nameOrPath);
        return false;
    }
    std::string error;
    if (!loader_->available(nameOrPath, error)) {
        Log::error(error + "; the current scene stays");
        return false;
    }
    unloadScene();
    std::string sceneName;
    if (!loader_->build(*this, nameOrPath, sceneName)) return false;
    activeScene_ = sceneName;
    // Kept as it was asked for, since reloadActiveScene() needs the name or path the loader
    // accepts, not the scene name it reported.
    activeSource_ = nameOrPath;
    ++loadCount_;
    return true;
}

SceneObject* World::findWithTag(const std::string& tag, bool includeInactive) const {
    SceneObject* found = nullptr;
    // Searches in creation order, so among several matches the oldest object wins, wherever it
    // sits in the hierarchy.
    for (auto& o : objects_) {
        if (o->dead_ || !o->born_ || o->tag_ != tag) continue;
        if (!includeInactive && !o->activeInHierarchy_) continue;
        found = o.get();
        break;
    }
    return found;
}

std::vector<SceneObject*> World::findAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->dead_ && o->born_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

SceneObject* World::findByName(const std::string& name, bool includeInactive) const {
    for (auto& o : objects_) {
        if (o->dead_ || !o->born_ || o->name_ != name) continue;
        if (!includeInactive && !o->activeInHierarchy_) continue;
        return o.get();
    }
    return nullptr;
}

SceneObject* World::findPath(const std::string& path) const {
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (auto* r : roots_) {
        if (r->name_ != first || r->dead_) continue;
        if (slash == std::string::npos) return r;
        // For "Canvas/ShopPanel" the root must be named "Canvas" and is asked for "ShopPanel". If
        // it has none, the search goes on to other roots of the same name.
        if (auto* o = r->findPath(path.substr(slash + 1)); o && o != r) return o;
    }
    return nullptr;
}

Component* World::findComponent(const std::string& typeName, bool includeInactive) const {
    const TypeInfo* t = TypeRegistry::find(typeName);
    if (!t) return nullptr;
    Component* found = nullptr;
    forEachObject([&](SceneObject& o) {
        // forEachObject() cannot be stopped early, so once something is found the remaining visits
        // return at once.
        if (found || o.dead_ || (!includeInactive && !o.activeInHierarchy_)) return;
        for (auto& c : o.components_) {
            if (t->isInstance(*c)) {
                found = c.get();
                return;
            }
        }
    });
    return found;
}

}  // namespace engine
