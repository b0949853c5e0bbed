/*
 * Builds worlds from scene JSON and checks both the result and the way failures are reported. Most
 * tests go through the fixture's load(), which parses a text and hands it to
 * SceneFiles::buildInto; the others write files and use the World's loading calls or
 * SceneFiles::read. A registered Probe component supplies fields of many kinds, and templates
 * added in SetUp supply instances, cycles and a malformed child list. Failed builds must leave the
 * object count unchanged, and failed loads must leave the current scene in place.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFiles.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using nlohmann::json;

namespace {

enum class Mood : int { Calm, Angry };
// The names are indexed by the enumerator's value, so their order and count must follow Mood. The
// pointer parameter only selects the enum and is never read.
constexpr std::array<const char*, 2> enumNames(Mood*) { return {"Calm", "Angry"}; }

// Carries one field for each kind of value the loader is tested on: numbers, text, an enum, object
// and component handles, a list, a template and a layer mask.
class Probe : public engine::Component {
public:
    int count = 3;
    float speed = 0.5f;
    std::string label;
    Mood mood = Mood::Calm;
    engine::Handle<engine::SceneObject> target;
    engine::Handle<engine::Text> display;
    std::vector<engine::Handle<engine::SceneObject>> points;
    engine::TemplateRef spawn;
    engine::LayerMask mask;
    // Not registered as a field, so a scene cannot set it; only the two operations below change
    // it.
    int received = 0;
    void Add(int n) { received += n; }
    void Ping() { ++received; }
};

// Registers during static initialisation, before any test runs. The strings are the names scene
// JSON must use, and the unknown-field and unknown-operation cases depend on nothing else being
// listed.
const engine::Registration<Probe> reg("Probe", [](auto& t) {
    t.field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("label", &Probe::label)
        .field("mood", &Probe::mood)
        .field("target", &Probe::target)
        .field("display", &Probe::display)
        .field("points", &Probe::points)
        .field("spawn", &Probe::spawn)
        .field("mask", &Probe::mask)
        .op("Add", &Probe::Add)
        .op("Ping", &Probe::Ping);
});

class SceneLoad : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        // The crate's reference is written as plain "Lid", without the name of an instance, so
        // that the tests can tell whether it is resolved from the instance's own root.
        engine::TemplateLibrary::add("crate", json::parse(R"({"name": "Crate", "tag": "Loot",
            "components": [{"type": "Probe", "fields": {"target": {"ref": "Lid"}}}],
            "children": [{"name": "Lid"}]})"));
        // Templates that include themselves, directly or through another, and one whose children
        // are not a list.
        engine::TemplateLibrary::add("loop", json::parse(R"({"name": "Loop", "children": [{"template": "loop"}]})"));
        engine::TemplateLibrary::add("ping", json::parse(R"({"name": "Ping", "children": [{"template": "pong"}]})"));
        engine::TemplateLibrary::add("pong", json::parse(R"({"name": "Pong", "children": [{"template": "ping"}]})"));
        engine::TemplateLibrary::add("badkids", json::parse(R"({"name": "Bad", "children": 5})"));
    }
    // An empty result means success. The scene name that buildInto returns is dropped, so a test
    // that needs an active name sets it itself. Text that is not valid JSON throws in json::parse
    // before anything is built.
    std::vector<engine::LoadError> load(const std::string& text) {
        std::string name;
        return engine::SceneFiles::buildInto(world, json::parse(text), "test.json", name);
    }
    // GoogleTest makes a new fixture for each test, so every test starts with its own world,
    // whereas the templates are added through static calls and the same names are added again each
    // time.
    engine::World world;
};

// Buy's bindings name Manager, which comes later in the list, so they can only be resolved once
// the later objects exist. Crate1 replaces the template's name, sets its position and overrides
// two Probe fields, leaving the template's target alone.
const char* kGood = R"({"name": "T", "objects": [
  {"name": "Canvas", "children": [
     {"name": "Score", "components": [{"type": "Text", "fields": {"text": "0"}}]},
     {"name": "Buy", "components": [{"type": "Button", "fields": {"onClick": [
        {"target": "Manager", "component": "Probe", "call": "Add", "arg": 1500},
        {"target": "Manager", "component": "Probe", "call": "Ping"}]}}]}]},
  {"name": "Manager", "layer": 9, "components": [{"type": "Probe", "fields": {
     "count": 7, "speed": 2, "label": "hi", "mood": "Angry", "mask": [9, 20],
     "target": {"ref": "Canvas/Score"}, "display": {"ref": "Canvas/Score", "component": "Text"},
     "points": [{"ref": "Canvas"}, {"ref": "Canvas/Buy"}], "spawn": {"template": "crate"}}}]},
  {"template": "crate", "name": "Crate1", "transform": {"position": [1, 2, 3]},
   "fields": {"Probe": {"count": 9, "display": {"ref": "Canvas/Score"}}}}
]})";

TEST_F(SceneLoad, FieldsReferencesTemplatesAndBindingsResolve) {
    ASSERT_TRUE(load(kGood).empty());
    auto* probe = world.findPath("Manager")->getComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 7);
    // The scene gives the whole number 2, which a float field accepts; the reverse, 1.5 for an
    // int, is one of the error cases below.
    EXPECT_EQ(probe->speed, 2.f);
    EXPECT_EQ(probe->mood, Mood::Angry);
    // The list [9, 20] holds layer numbers, not bits, so layer 0 must stay out of the mask.
    EXPECT_TRUE(probe->mask.contains(20) && probe->mask.contains(9) && !probe->mask.contains(0));
    EXPECT_EQ(probe->target.get(), world.findPath("Canvas/Score"));
    EXPECT_EQ(probe->display->object().name(), "Score");
    ASSERT_EQ(probe->points.size(), 2u);
    EXPECT_EQ(probe->spawn.name, "crate");
    EXPECT_EQ(world.findPath("Manager")->layer(), 9);
    // A template instance resolves its own references relative to its root.
    auto* crate = world.findPath("Crate1");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->tag(), "Loot");
    EXPECT_EQ(crate->getComponent<Probe>()->target.get(), world.findPath("Crate1/Lid"));
    EXPECT_EQ(crate->position(), glm::vec3(1, 2, 3));
    // Its overrides resolve where the instance stands.
    EXPECT_EQ(crate->getComponent<Probe>()->count, 9);
    EXPECT_EQ(crate->getComponent<Probe>()->display->object().path(), "Canvas/Score");
    // Pressing the button runs both bindings in order.
    EXPECT_TRUE(world.findPath("Canvas/Buy")->getComponent<engine::Button>()->press());
    // Add brings 1500 and Ping, which takes no argument, brings 1.
    EXPECT_EQ(probe->received, 1501);
}

TEST_F(SceneLoad, InstantiatedTemplateIsLiveAtItsPlace) {
    // The quaternion takes w first, so this is the identity rotation.
    auto* o = engine::TemplateLibrary::instantiate(world, {"crate"}, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->activeInHierarchy());
    // Instantiating must finish the component's creation before it returns, as no frame is stepped
    // here.
    EXPECT_TRUE(o->getComponent<Probe>()->created());
    EXPECT_EQ(o->getComponent<Probe>()->target.get(), o->child("Lid"));
}

TEST_F(SceneLoad, LoadingASceneThatCannotBeReadKeepsTheCurrentOne) {
    engine::SceneFiles files;
    world.setSceneLoader(&files);
    ASSERT_TRUE(load(kGood).empty());
    // load() builds objects without making the scene active, so the name is set by hand to show
    // that the failed load leaves it alone.
    world.setActiveSceneName("T");
    EXPECT_FALSE(world.loadSceneNow("/nonexistent/Nowhere.json"));
    EXPECT_NE(world.findPath("Manager"), nullptr);
    EXPECT_EQ(world.activeSceneName(), "T");
    EXPECT_NE(engine::Log::lines().back().find("the current scene stays"), std::string::npos);
}

// Follows one world through an immediate load, a queued one, an asynchronous one and a reload.
// Each stage starts from the scene the previous one left, so their order matters.
TEST_F(SceneLoad, LoadsHappenAtTheEndOfTheFrameAndKeptObjectsSurvive) {
    const auto dir = std::filesystem::temp_directory_path() / ("hunt-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Writes a scene whose single object has the same name as the scene, so finding that object
    // tells which scene is loaded.
    auto write = [&](const char* name, const char* objectName) {
        std::ofstream(dir / name) << R"({"name": ")" << objectName << R"(", "objects": [{"name": ")" << objectName
                                  << R"(", "components": [{"type": "Probe"}]}]})";
        return (dir / name).string();
    };
    const std::string first = write("First.json", "First");
    const std::string second = write("Second.json", "Second");
    engine::SceneFiles files;
    world.setSceneLoader(&files);
    ASSERT_TRUE(world.loadSceneNow(first));
    EXPECT_EQ(world.activeSceneName(), "First");
    // Belongs to neither scene file, so it can still be found later only because it was marked to
    // be kept.
    auto* keeper = world.createObject("Keeper");
    world.keepAcrossLoads(keeper);
    world.loadScene(second);
    EXPECT_NE(world.findPath("First"), nullptr);  // not before the frame ends
    // The queued load takes effect within this single step.
    world.step(1.0 / 60);
    EXPECT_EQ(world.findPath("First"), nullptr);
    EXPECT_NE(world.findPath("Second"), nullptr);
    EXPECT_EQ(world.findPath("Keeper"), keeper);
    EXPECT_EQ(world.activeSceneName(), "Second");
    // An async load lets the current scene run until the new one is read, then takes over.
    world.loadSceneAsync(first);
    // The file is read on a worker thread: frames go on (bounded) until it is in.
    for (int i = 0; i < 5000 && world.activeSceneName() != "First"; ++i) {
        // The loop's condition has just shown that the new scene has not taken over, so the old
        // one must still be whole.
        EXPECT_NE(world.findPath("Second"), nullptr);
        world.step(1.0 / 60);
        // Gives the worker time to read. With 5000 passes of at least a millisecond each, a load
        // that never arrives fails the check below after some seconds instead of hanging.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(world.activeSceneName(), "First");
    EXPECT_EQ(world.findPath("Second"), nullptr);
    // A reload builds the active scene anew.
    engine::Handle<engine::SceneObject> before(world.findPath("First"));
    world.reloadActiveScene();
    world.step(1.0 / 60);
    EXPECT_NE(world.findPath("First"), nullptr);
    // A handle turns false once its object is destroyed, which tells the old First from the new
    // one of the same name; a path lookup could not.
    EXPECT_FALSE(before);  // the old object went with the old scene
    EXPECT_EQ(world.findPath("Keeper"), keeper);
    std::filesystem::remove_all(dir);
}

struct BadCase {
    const char* name;
    const char* objects;
    const char* expect;              // part of the message
    // Cases whose fault lies inside a template override this with "template" and the template's
    // name.
    const char* file = "test.json";  // the file the message names
};

class SceneLoadErrors : public SceneLoad, public ::testing::WithParamInterface<BadCase> {};

// Puts a valid Canvas with a Score child ahead of each faulty object. The count must not change at
// all, so one bad object has to keep the valid ones out of the world too.
TEST_P(SceneLoadErrors, NameWhatWasWrongAndCreateNothing) {
    const BadCase& c = GetParam();
    const size_t before = world.objectCount();
    auto errors =
        load(std::string(R"({"name": "T", "objects": [{"name": "Canvas", "children": [{"name": "Score"}]},)") +
             c.objects + "]}");
    ASSERT_FALSE(errors.empty());
    // Only the first error is compared, so a case may yield more, but the expected one has to come
    // first.
    EXPECT_NE(errors[0].text().find(c.expect), std::string::npos) << errors[0].text();
    EXPECT_EQ(errors[0].file, c.file);
    EXPECT_EQ(world.objectCount(), before);
}

// Each row gives faulty JSON and a part of the message it must produce. The enum rows probe both
// edges: Mood has two members, so 2 and -1 are refused while 0 and 1 are the valid numbers. In
// WrongComponent the Score object exists but has no Text, unlike in kGood. In TemplateCycle the
// blame falls on pong, since its child is what leads back to ping. The lambda turns the row's name
// into the test's name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoadErrors,
    ::testing::Values(
        BadCase{"UnknownType", R"({"name": "M", "components": [{"type": "Nope"}]})",
                "object 'M', component Nope: unknown component type"},
        BadCase{"UnknownField", R"({"name": "M", "components": [{"type": "Probe", "fields": {"cuont": 1}}]})",
                "component Probe, field cuont: unknown field"},
        BadCase{"WrongType", R"({"name": "M", "components": [{"type": "Probe", "fields": {"count": "3"}}]})",
                "field count: expected a whole number"},
        BadCase{"FractionForInt", R"({"name": "M", "components": [{"type": "Probe", "fields": {"count": 1.5}}]})",
                "field count: expected a whole number"},
        BadCase{"DanglingRef",
                R"({"name": "M", "components": [{"type": "Probe", "fields": {"target": {"ref": "Canvas/Gone"}}}]})",
                "reference 'Canvas/Gone' resolves to nothing"},
        BadCase{
            "WrongComponent",
            R"({"name": "M", "components": [{"type": "Probe", "fields": {"display": {"ref": "Canvas/Score", "component": "Text"}}}]})",
            "has no Text"},
        BadCase{"MissingTemplate",
                R"({"name": "M", "components": [{"type": "Probe", "fields": {"spawn": {"template": "ghost"}}}]})",
                "template 'ghost' not found"},
        BadCase{"TemplatePathEscape",
                R"({"name": "M", "components": [{"type": "Probe", "fields": {"spawn": {"template": "../x"}}}]})",
                "not a plain name"},
        BadCase{
            "BadOperation",
            R"({"name": "M", "components": [{"type": "Button", "fields": {"onClick": [{"target": "M", "component": "Button", "call": "Explode"}]}}]})",
            "Button has no operation Explode"},
        BadCase{
            "BadOperationArg",
            R"({"name": "M", "components": [{"type": "Probe"}, {"type": "Button", "fields": {"onClick": [{"target": "M", "component": "Probe", "call": "Add", "arg": "lots"}]}}]})",
            "Probe.Add: expected int"},
        BadCase{"UnknownKey", R"({"name": "M", "actve": false})", "unknown key \"actve\""},
        BadCase{"BadLayer", R"({"name": "M", "layer": 40})", "field layer: expected a layer from 0 to 31"},
        BadCase{"BadEnum", R"({"name": "M", "components": [{"type": "Probe", "fields": {"mood": "Sleepy"}}]})",
                "unknown member 'Sleepy' (one of Calm, Angry)"},
        BadCase{"EnumNumberPastItsMembers",
                R"({"name": "M", "components": [{"type": "Probe", "fields": {"mood": 2}}]})",
                "field mood: unknown member 2 (0 to 1)"},
        BadCase{"NegativeEnumNumber", R"({"name": "M", "components": [{"type": "Probe", "fields": {"mood": -1}}]})",
                "field mood: unknown member -1"},
        BadCase{"UnknownIcon",
                R"({"name": "M", "components": [{"type": "Image", "fields": {"sprite": "coin", "icon": "Sparkle"}}]})",
                "object 'M', component Image, field icon: unknown member 'Sparkle'"},
        BadCase{"TemplateIncludingItself", R"({"template": "loop", "name": "L"})",
                "template 'loop' includes itself (loop -> loop)", "template loop"},
        BadCase{"TemplateCycle", R"({"name": "M", "children": [{"template": "ping"}]})",
                "template 'ping' includes itself (ping -> pong -> ping)", "template pong"},
        BadCase{"TemplateChildrenNotAList", R"({"template": "badkids", "children": [{"name": "X"}]})",
                "\"children\" must be a list", "template badkids"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneLoad, NestingBeyondTheLimitIsAnErrorNotAStackOverflow) {
    // Objects nested in code, below the text limit: the builder stops at its own depth.
    json deepest = {{"name", "Leaf"}};
    // Each pass wraps the previous object as the only child of a new one, so the leaf ends up
    // kMaxObjectDepth + 5 levels below the outermost. json::array is spelled out to make the
    // one-element list an array for certain.
    for (int i = 0; i < engine::SceneBuilder::kMaxObjectDepth + 5; ++i)
        deepest = {{"name", "N" + std::to_string(i)}, {"children", json::array({deepest})}};
    const size_t before = world.objectCount();
    std::string name;
    // The scene goes in as a ready JSON value, so no parser sees it and only the builder's own
    // limit can stop it.
    auto errors = engine::SceneFiles::buildInto(world, {{"objects", json::array({deepest})}}, "deep.json", name);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].text().find("nested deeper than"), std::string::npos) << errors[0].text();
    EXPECT_EQ(world.objectCount(), before);
}

TEST_F(SceneLoad, FilesThatCannotBeParsedSafelyNameTheFileAndTheCause) {
    // The other test that writes scene files uses the same directory name. They do not clash,
    // since tests in one process run one after another and each removes the directory at its end.
    const auto dir = std::filesystem::temp_directory_path() / ("hunt-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* name;
        std::string text;
        const char* expect;
    };
    // 1e999 is valid JSON but too large for a double, whose limit is about 1.8e308. The second
    // text opens 20000 arrays inside each other, so the depth must be caught while reading, before
    // any builder runs.
    const Case cases[] = {
        {"huge_number", R"({"name": "T", "objects": [{"name": "M", "layer": 1e999}]})", "number overflow"},
        {"deep", "{\"name\": \"T\", \"objects\": [" + std::string(20000, '[') + std::string(20000, ']') + "]}",
         "nested deeper than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = (dir / (std::string(c.name) + ".json")).string();
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before it is read.
        std::ofstream(file) << c.text;
        std::string error;
        const json scene = engine::SceneFiles::read(file, error);
        // A failed read hands back a null value and puts the reason in the error string, which
        // must hold the full path, a colon and the cause.
        EXPECT_TRUE(scene.is_null());
        EXPECT_NE(error.find(file + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
