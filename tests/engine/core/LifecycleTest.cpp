/*
 * Checks how a World drives its objects, components and systems: when hooks run, when destroyed
 * things go away, what lookups find, how transforms combine and in which order systems run. Most
 * tests build a small tree in the fixture's world, step it with frames(), then read the strings in
 * events() or a Recorder's frame count. Creation and enabling happen at once on a live, visible
 * object, while starting and ordinary destruction wait for a step, so where frames() stands in a
 * test matters.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "CoreTestSupport.h"

using engine::Handle;
using engine::SceneObject;
using testing_support::events;
using testing_support::Recorder;
using testing_support::WorldTest;

namespace {

// Nothing here clears the instance: the Handle itself must read empty once the component is gone.
class Singleton : public engine::Component {
public:
    static inline Handle<Singleton> instance;
    void onCreate() override { instance = this; }
};

// Create and enable run inside addComponent, before any step. Start belongs to the first step and
// does not use it up: two steps give two counted frames.
TEST_F(WorldTest, HooksRunInOrderAndStartComesBeforeTheFirstFrame) {
    auto* o = world.createObject("a");
    auto* r = o->addComponent<Recorder>();
    EXPECT_EQ(events(), (std::vector<std::string>{"r.create", "r.enable"}));
    EXPECT_EQ(r->frames, 0);
    frames(2);
    EXPECT_EQ(events().back(), "r.start");
    EXPECT_EQ(r->frames, 2);
}

// Objects made with createUnborn run no hooks until their root enters the world. The root is
// hidden before that, so even create is held back for the child, although the child itself was
// never switched off.
TEST_F(WorldTest, InactiveObjectCreatesItsComponentsWhenFirstShown) {
    auto* root = world.createUnborn("level");
    root->setActive(false);
    auto* child = world.createUnborn("animal", root);
    auto* r = child->addComponent<Recorder>();
    world.enter(root);
    frames(3);
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(r->created());
    root->setActive(true);  // showing a level root starts everything under it
    EXPECT_EQ(events(), (std::vector<std::string>{"r.create", "r.enable"}));
    frames(1);
    EXPECT_TRUE(r->started());
    EXPECT_EQ(r->frames, 1);
}

// The component is disabled after create and enable have run but before the first step, so start
// is still owed. Enabling it again does not start it on the spot; the next step does, and counts a
// frame too.
TEST_F(WorldTest, DisabledComponentDoesNotStartUntilEnabled) {
    auto* o = world.createObject("a");
    auto* r = o->addComponent<Recorder>();
    r->setEnabled(false);
    frames(2);
    EXPECT_FALSE(r->started());
    EXPECT_EQ(r->frames, 0);
    r->setEnabled(true);
    frames(1);
    EXPECT_TRUE(r->started());
    EXPECT_EQ(r->frames, 1);
}

// The frame skips idle components by a flag kept beside each; every change of state must reach it,
// and it must follow its component when others before it are freed.
TEST_F(WorldTest, FramesRunExactlyWhileStartedEnabledAndShown) {
    auto* level = world.createObject("level");
    // Made before the animal so that its component sits ahead of r, and freeing it moves r within
    // the list.
    auto* doomed = world.createObject("doomed");
    doomed->addComponent<Recorder>();
    auto* animal = world.createObject("animal", level);
    auto* r = animal->addComponent<Recorder>();
    frames(1);
    EXPECT_EQ(r->frames, 1);
    r->setEnabled(false);
    frames(2);
    EXPECT_EQ(r->frames, 1);
    r->setEnabled(true);
    frames(1);
    EXPECT_EQ(r->frames, 2);
    level->setActive(false);
    frames(2);
    EXPECT_EQ(r->frames, 2);
    world.destroy(doomed);  // freed at the end of this frame: the list closes up
    level->setActive(true);
    frames(1);
    EXPECT_EQ(r->frames, 3);
    // These switches come after the list has closed up, so they must reach r's flag at its new
    // place. One idle frame and two live ones take the count from 3 to 5.
    r->setEnabled(false);
    frames(1);
    r->setEnabled(true);
    frames(2);
    EXPECT_EQ(r->frames, 5);
}

// destroy() only marks the object, so pointers stay usable until the step ends. The component is
// freed with its object, which is why both handles empty together.
TEST_F(WorldTest, DestructionWaitsForTheEndOfTheFrameAndEmptiesHandles) {
    auto* o = world.createObject("a");
    auto* r = o->addComponent<Recorder>();
    Handle<SceneObject> ho(o);
    Handle<Recorder> hr(r);
    world.destroy(o);
    EXPECT_TRUE(ho);  // still there until the frame ends
    frames(1);
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hr);
    EXPECT_EQ(events().back(), "r.destroy");
}

// At 1/60 s a step, 59 steps make about 0.983 s, short of the delay; the sixtieth reaches 1 s and
// the object goes within that same step.
TEST_F(WorldTest, DelayedDestructionUsesScaledTime) {
    auto* o = world.createObject("a");
    Handle<SceneObject> h(o);
    world.destroy(o, 1.0);
    frames(59);
    EXPECT_TRUE(h);
    frames(1);
    EXPECT_FALSE(h);
}

TEST_F(WorldTest, CurrentInstanceReadsEmptyOnceItsHolderIsGone) {
    auto* o = world.createObject("gm");
    o->addComponent<Singleton>();
    ASSERT_TRUE(Singleton::instance);
    // destroyNow() does not wait for a step, so the handle is checked straight after it.
    world.destroyNow(o);
    EXPECT_FALSE(Singleton::instance);
}

// Only the root's own flag changes. The child learns of it through the hierarchy: its component
// gets the disable hook at once, and its frame count stays at 1.
TEST_F(WorldTest, HidingAnObjectDisablesEveryComponentBelowIt) {
    auto* root = world.createObject("root");
    auto* child = world.createObject("child", root);
    auto* r = child->addComponent<Recorder>();
    frames(1);
    root->setActive(false);
    EXPECT_EQ(events().back(), "r.disable");
    EXPECT_FALSE(child->activeInHierarchy());
    frames(2);
    EXPECT_EQ(r->frames, 1);
}

TEST_F(WorldTest, FindsByTagNamePathAndType) {
    auto* canvas = world.createObject("Canvas");
    auto* panel = world.createObject("ShopPanel", canvas);
    auto* tab = world.createObject("CoinTab", panel);
    tab->setTag("Player");
    tab->addComponent<Recorder>();
    EXPECT_EQ(world.findPath("Canvas/ShopPanel/CoinTab"), tab);
    EXPECT_EQ(world.findPath("Canvas/Nope"), nullptr);
    EXPECT_EQ(world.findWithTag("Player"), tab);
    EXPECT_EQ(world.findByName("ShopPanel"), panel);
    EXPECT_NE(world.findObjectOfType<Recorder>(), nullptr);
    // Hiding the panel hides the tab below it from lookups by tag and type. Passing true to
    // findWithTag includes hidden objects.
    panel->setActive(false);
    EXPECT_EQ(world.findWithTag("Player"), nullptr);
    EXPECT_EQ(world.findWithTag("Player", true), tab);
    EXPECT_EQ(world.findObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(tab->path(), "Canvas/ShopPanel/CoinTab");
}

// A quarter turn about Y takes +Z to +X, so the child's local (0, 0, 1) becomes (1, 0, 0), and the
// parent's offset makes it (11, 0, 0). setPosition() takes a world position and must undo the
// parent's transform: for (3, 4, 5) the local position is (-5, 4, -7).
TEST_F(WorldTest, WorldTransformFollowsTheParent) {
    auto* parent = world.createObject("p");
    parent->transform().localPosition = {10, 0, 0};
    parent->transform().localRotation = engine::eulerDegrees({0, 90, 0});
    auto* child = world.createObject("c", parent);
    child->transform().localPosition = {0, 0, 1};
    const glm::vec3 p = child->position();
    EXPECT_NEAR(p.x, 11.f, 1e-5f);
    EXPECT_NEAR(p.z, 0.f, 1e-5f);
    child->setPosition({3, 4, 5});
    EXPECT_NEAR(glm::distance(child->position(), glm::vec3(3, 4, 5)), 0.f, 1e-4f);
    // All three angles stay well below 90 degrees, where the same rotation could come back as
    // different Euler angles.
    const glm::vec3 e = engine::toEulerDegrees(engine::eulerDegrees({20, 30, 40}));
    EXPECT_NEAR(e.x, 20.f, 1e-3f);
    EXPECT_NEAR(e.y, 30.f, 1e-3f);
    EXPECT_NEAR(e.z, 40.f, 1e-3f);
}

// A system that writes its phase into events() before and after each frame.
template <engine::FramePhase P>
class PhaseProbe : public engine::WorldSystem {
public:
    // The phase belongs to the type, so system<T>() needs no phase argument and each alias below
    // is a separate system.
    static constexpr engine::FramePhase kPhase = P;
    void beforeFrame(engine::World&) override {
        events().push_back(std::string("before.") + engine::framePhaseName(P));
    }
    void afterFrame(engine::World&) override { events().push_back(std::string("after.") + engine::framePhaseName(P)); }
};
using InputProbe = PhaseProbe<engine::FramePhase::Input>;
using ServicesProbe = PhaseProbe<engine::FramePhase::Services>;
using LateProbe = PhaseProbe<engine::FramePhase::Late>;

// All the before hooks finish before the first after hook, and the after hooks follow the same
// phase order, not the reverse. Each round uses its own World, so no system carries over from the
// other creation order.
TEST_F(WorldTest, SystemsRunInPhaseOrderWhicheverWasCreatedFirst) {
    const std::vector<std::string> phaseOrder = {"before.Input", "before.Services", "before.Late",
                                                 "after.Input",  "after.Services",  "after.Late"};
    for (const bool lateFirst : {false, true}) {
        SCOPED_TRACE(lateFirst ? "created late phase first" : "created in phase order");
        engine::World w;
        if (lateFirst) {
            w.system<LateProbe>();
            w.system<ServicesProbe>();
            w.system<InputProbe>();
        } else {
            w.system<InputProbe>();
            w.system<ServicesProbe>();
            w.system<LateProbe>();
        }
        events().clear();
        w.step(1.0 / 60);
        EXPECT_EQ(events(), phaseOrder);
    }
}

// Makes the late system from inside the frame, as a hook that first touches a module does.
class MakesLateSystem : public engine::WorldSystem {
public:
    static constexpr engine::FramePhase kPhase = engine::FramePhase::Input;
    // Both new systems belong to phases later than Input, so their turn in this frame has not yet
    // passed when they are made.
    void beforeFrame(engine::World& w) override {
        events().push_back("before.Input");
        w.system<ServicesProbe>();
        w.system<LateProbe>();
    }
};

// "after.Input" is absent because MakesLateSystem has no afterFrame of its own. The two systems it
// makes get both of their hooks in the very first step.
TEST_F(WorldTest, ASystemMadeDuringTheFrameRunsInItsPhaseThatFrame) {
    world.system<MakesLateSystem>();
    frames(1);
    EXPECT_EQ(events(), (std::vector<std::string>{"before.Input", "before.Services", "before.Late", "after.Services",
                                                  "after.Late"}));
}

// It needs no hooks: sharing InputProbe's phase is enough to cause the clash.
class AnotherInputSystem : public engine::WorldSystem {
public:
    static constexpr engine::FramePhase kPhase = engine::FramePhase::Input;
};

TEST_F(WorldTest, TwoSystemsCannotShareAPhase) {
    world.system<InputProbe>();
    // findSystem() only looks. It returns null for a system that was not made, and does not create
    // it, so the phase is not contested yet.
    EXPECT_EQ(world.findSystem<AnotherInputSystem>(), nullptr);
    try {
        world.system<AnotherInputSystem>();
        FAIL() << "a second system took the input phase";
    } catch (const std::logic_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("AnotherInputSystem"), std::string::npos) << what;
        // InputProbe is only an alias, so the message is searched for the template's name. Looking
        // for fragments leaves the rest of the wording free.
        EXPECT_NE(what.find("PhaseProbe"), std::string::npos) << what;
        EXPECT_NE(what.find("phase Input"), std::string::npos) << what;
    }
    EXPECT_NE(world.findSystem<InputProbe>(), nullptr) << "the first one keeps its phase";
}

}  // namespace
