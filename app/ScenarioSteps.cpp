/*
 * Holds what each scenario step does and the table that ties a step's key to its function. The
 * runner matches a step against stepTable() first, so the functions read required keys and their
 * types without checking them again and test only ranges, combinations and names. They report
 * failure by throwing StepError. Game frames are advanced by `frames`, `seconds`, `drag` and
 * `until`; the others act between frames, so a scenario that needs the game to react must run some
 * afterwards. Preferences, clock and reachability are set outside the session object.
 */
#include "app/ScenarioSteps.h"

#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "app/GameSession.h"
#include "app/Report.h"
#include "app/ScenarioExpectations.h"
#include "engine/core/Clock.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/PointerEvent.h"
#include "engine/core/ScriptedGui.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"

namespace app {
using nlohmann::json;

namespace {

constexpr uint64_t kMaxFrames = 100'000'000;  // about 19 days at 60 frames a second
// Bounds game time for both `seconds` and the `timeout` of `until`; it is about 115 days.
constexpr double kMaxSeconds = 1e7;
constexpr double kMaxRealTimeout = 600.0;

// Turns object paths in an operation's argument or a field's new value into objects of the current
// world. It keeps a reference to the world, so it must not outlive it; here it lives for one step.
class WorldRefs : public engine::RefResolver {
public:
    explicit WorldRefs(engine::World& w) : world_(w) {}
    engine::SceneObject* object(const std::string& path, std::string& error) override {
        auto* o = world_.findPath(path);
        if (!o) error = fmt::format("no object '{}' in the scene", path);
        return o;
    }
    // Accepts every template name, so this resolver reports only unknown object paths.
    bool templateExists(const std::string&, std::string&) override { return true; }

private:
    engine::World& world_;
};

// For steps that cannot go on without the object: a missing path ends the step here, and callers
// need no null check.
engine::SceneObject& objectAt(engine::World& world, const std::string& path) {
    auto* o = world.findPath(path);
    if (!o) throw StepError("no object '" + path + "'");
    return *o;
}

// With "on", only that object is searched and a missing component is an error. Without it a live
// component wins, and the second search, which takes hidden ones too, runs only when the first
// finds none.
engine::Component* componentFor(engine::World& world, const std::string& typeName, const json& step) {
    if (step.contains("on")) {
        const auto path = step["on"].get<std::string>();
        auto* c = objectAt(world, path).getComponent(typeName);
        if (!c) throw StepError(fmt::format("'{}' has no {}", path, typeName));
        return c;
    }
    auto* c = world.findComponent(typeName, false);
    if (!c) c = world.findComponent(typeName, true);
    if (!c) throw StepError("no " + typeName + " in the scene");
    return c;
}

// "Type.member" -> the registered type and the member's name.
std::pair<const engine::TypeInfo*, std::string> member(const std::string& s) {
    // Splits at the first dot, so "Door.open" gives the type Door and "open". Whether the member
    // exists is left to the caller, which knows if it wants an operation or a field.
    const auto dot = s.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == s.size())
        throw StepError("expected Type.member, got '" + s + "'");
    const std::string typeName = s.substr(0, dot);
    const engine::TypeInfo* type = engine::TypeRegistry::find(typeName);
    if (!type) throw StepError("unknown component type " + typeName);
    return {type, s.substr(dot + 1)};
}

void load(StepContext& c, const json& step) {
    auto& world = c.session.world();
    std::string scene = step["load"].get<std::string>();
    // A slash or a .json ending marks a file path; other text goes to the world unchanged as a
    // scene name. With baseDir "tests", "maps/a.json" becomes "tests/maps/a.json", while
    // "/maps/a.json" and "MainMenu" stay as they are. front() is reached only when isPath holds,
    // which an empty text cannot satisfy.
    const bool isPath = scene.find('/') != std::string::npos || scene.ends_with(".json");
    if (isPath && !c.baseDir.empty() && scene.front() != '/') scene = c.baseDir + "/" + scene;
    // This load replaces any the game asked for before it (a button pressed in the same frame).
    world.cancelPendingLoad();
    if (world.loadSceneNow(scene)) return;
    std::string why = "the scene did not load";
    // The load reports only true or false, so the reason is taken from the log: the newest line
    // that starts with "error: ", without those seven characters.
    for (auto it = engine::Log::lines().rbegin(); it != engine::Log::lines().rend(); ++it) {
        if (it->rfind("error: ", 0) == 0) {
            why += ": " + it->substr(7);
            break;
        }
    }
    throw StepError(why);
}

void frames(StepContext& c, const json& step) {
    // Read at full width: 4294967296 once wrapped to 0 frames.
    const auto n = step["frames"].get<uint64_t>();
    // Checked before the loop, so a number that is too large runs no frame at all.
    if (n > kMaxFrames) throw StepError(fmt::format("\"frames\" takes a whole number from 0 to {}", kMaxFrames));
    for (uint64_t i = 0; i < n; ++i) c.session.step();
}

void seconds(StepContext& c, const json& step) {
    const double s = step["seconds"].get<double>();
    // Written as a negation so that NaN, for which every comparison is false, is refused as well.
    if (!(s >= 0) || s > kMaxSeconds)
        throw StepError(fmt::format("\"seconds\" takes a number from 0 to {:g}", kMaxSeconds));
    c.session.stepFor(s);
}

void press(StepContext& c, const json& step) {
    auto& world = c.session.world();
    const auto path = step["press"].get<std::string>();
    auto* o = world.findPath(path);
    // A missing object and an object without a Button end in the same error.
    auto* b = o ? o->getComponent<engine::Button>() : nullptr;
    if (!b) throw StepError("no button at " + path);
    // A shown button that a person could not click (off screen, under another panel) is pressed
    // all the same, with a warning; "expect": {"button": ...} makes it a failure.
    if (b->canPress() && !buttonsReport(world).contains(path))
        engine::Log::warn("press " + path +
                          ": shown but off screen or under another element; a player could not press it");
    // A press that does nothing is logged but does not fail the step, so a scenario that depends
    // on it needs an expectation afterwards.
    if (!b->press()) engine::Log::info("press " + path + ": hidden or not interactable, nothing happens");
}

void guiPress(StepContext& c, const json& step) {
    const auto label = step["gui_press"].get<std::string>();
    engine::ScriptedGui gui;
    // The label must be set before the pass, because the buttons are drawn, and the match is made,
    // while runGui() runs. This is an extra GUI pass, not a frame of the game.
    gui.pressNext(label);
    gui.beginPass();
    c.session.world().runGui(gui);
    if (!gui.pressed()) throw StepError("no GUI button labelled '" + label + "' is drawn");
}

void call(StepContext& c, const json& step) {
    auto& world = c.session.world();
    const auto [type, opName] = member(step["call"].get<std::string>());
    const engine::OpInfo* op = type->op(opName);
    if (!op) throw StepError(fmt::format("{} has no operation {}", type->name, opName));
    engine::OpArg arg;
    std::string err;
    WorldRefs refs(world);
    // Without "arg" the conversion gets a JSON null, and the operation's declared argument type
    // decides whether that will do. A bad argument throws before the operation is called.
    if (!engine::TypeRegistry::convertArg(step.value("arg", json()), op->arg, arg, &refs, err)) throw StepError(err);
    op->call(*componentFor(world, type->name, step), arg);
}

void set(StepContext& c, const json& step) {
    auto& world = c.session.world();
    const auto [type, fieldName] = member(step["set"].get<std::string>());
    const engine::FieldInfo* field = type->field(fieldName);
    if (!field) throw StepError(fmt::format("{} has no field {}", type->name, fieldName));
    WorldRefs refs(world);
    // The field does its own conversion and returns an error text, empty when the value was taken.
    auto err = field->set(*componentFor(world, type->name, step), step["value"], refs);
    if (!err.empty()) throw StepError(err);
}

// Sends Begin at the object's position, then one Move and one frame for each step, then End. From
// (100, 0) to (200, 0) with the default 5 moves, the pointer goes to 120, 140, 160, 180 and 200,
// each with a delta of (20, 0). No frame runs after End.
void drag(StepContext& c, const json& step) {
    auto& world = c.session.world();
    const auto path = step["drag"].get<std::string>();
    auto& o = objectAt(world, path);
    glm::vec2 to{0.f};
    engine::NoRefs none;
    if (!engine::FieldCodec<glm::vec2>::read(step["to"], to, none).empty()) throw StepError("\"to\" takes [x, y]");
    const auto moves = step.value("steps", uint64_t{5});
    if (moves > kMaxFrames) throw StepError(fmt::format("\"steps\" takes a whole number from 0 to {}", kMaxFrames));
    const glm::vec2 from = glm::vec2(o.position());
    engine::PointerEvent ev;
    ev.phase = engine::PointerEvent::Phase::Begin;
    ev.position = from;
    // The pointer is set before each event it belongs to, so code that reads Input instead of the
    // event sees the same point.
    engine::Input::setPointerPosition(from);
    world.sendDrag(&o, ev);
    glm::vec2 last = from;
    // Counts from 1 so that the last move lands on `to`. With "steps" 0 the loop is skipped, which
    // also avoids the division by zero, and End comes at the starting point.
    for (uint64_t i = 1; i <= moves; ++i) {
        const glm::vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves));
        engine::Input::setPointerPosition(p);
        ev.phase = engine::PointerEvent::Phase::Move;
        ev.position = p;
        ev.delta = p - last;
        last = p;
        // The object is looked up by path each time, since an event or a frame may have removed or
        // replaced it; `o` is not used after Begin.
        world.sendDrag(world.findPath(path), ev);
        c.session.step();
    }
    ev.phase = engine::PointerEvent::Phase::End;
    // The last Move already covered the way, so a delta left in place would count that movement
    // twice.
    ev.delta = {0.f, 0.f};
    world.sendDrag(world.findPath(path), ev);
}

void place(StepContext& c, const json& step) {
    // Moves an object (the player, a marker) to a point or next to another object.
    auto& world = c.session.world();
    auto& o = objectAt(world, step["place"].get<std::string>());
    // Equal means both keys or neither, and both cases are refused. The key table cannot express
    // this choice, as it only knows required and optional keys.
    if (step.contains("at") == step.contains("near"))
        throw StepError("\"place\" needs \"at\": [x, y, z] or \"near\": path");
    glm::vec3 at{0.f}, offset{0.f};
    engine::NoRefs none;
    if (step.contains("near")) at = objectAt(world, step["near"].get<std::string>()).position();
    else if (!engine::FieldCodec<glm::vec3>::read(step["at"], at, none).empty())
        throw StepError("\"at\" takes [x, y, z]");
    if (step.contains("offset") && !engine::FieldCodec<glm::vec3>::read(step["offset"], offset, none).empty())
        throw StepError("\"offset\" takes [x, y, z]");
    // The offset applies to either form: near an object at (1, 0, 0) with offset (0, 2, 0) gives
    // (1, 2, 0). Without "offset" it is zero.
    o.setPosition(at + offset);
}

void setPref(StepContext&, const json& step) { setPrefs(step["set_pref"]); }

void online(StepContext&, const json& step) { engine::Platform::setReachableOverride(step["online"].get<bool>()); }

void bot(StepContext& c, const json& step) {
    // This text stands when no setBot function was supplied; otherwise the call may replace it
    // with its own reason. The order of the || test keeps an empty std::function from being
    // called.
    std::string err = "the bot is not part of this build";
    if (!c.setBot || !c.setBot(step["bot"].get<bool>(), step.value("skill", ""), err)) throw StepError(err);
}

void clock(StepContext&, const json& step) {
    const auto t = engine::Clock::parse(step["clock"].get<std::string>());
    if (!t) throw StepError("\"clock\" takes a local date-time like 2026-12-24T10:00:00");
    engine::Clock::set(*t);
}

void advanceClock(StepContext&, const json& step) {
    // advance() decides whether the move is allowed and returns false when it refuses; the message
    // states its limits.
    if (!engine::Clock::advance(step["advance_clock"].get<double>()))
        throw StepError(
            fmt::format("\"advance_clock\" takes seconds, at most {:g} either way, and keeps the "
                        "clock within the years 1 to 9999",
                        engine::Clock::kMaxAdvance));
}

void expect(StepContext& c, const json& step) {
    std::string why;
    // matchExpectation() throws on a badly written expectation, whereas holds() returns false with
    // a reason in `why` when the state differs, so the two kinds of failure read differently.
    if (!matchExpectation(step["expect"]).holds(c.session, step["expect"], why))
        throw StepError("expectation failed: " + why);
}

// Checks the condition before each frame, so one that already holds passes without running any.
// The expectation is matched once, up front, and a wrong key in it fails before time passes. `why`
// keeps the reason of the latest check for the timeout message.
void until(StepContext& c, const json& step) {
    const json& e = step["until"];
    const Expectation& expectation = matchExpectation(e);
    std::string why;
    if (step.contains("real_timeout")) {
        // For what arrives from outside the game (a fetch): frames run until the condition holds
        // or this much wall-clock time has passed.
        if (step.contains("timeout")) throw StepError("\"until\" takes \"timeout\" or \"real_timeout\", not both");
        const double limit = step["real_timeout"].get<double>();
        if (limit <= 0 || limit > kMaxRealTimeout)
            throw StepError(fmt::format("\"real_timeout\" takes seconds of real time, more than 0 and at most {:g}",
                                        kMaxRealTimeout));
        // steady_clock never goes back, and changes to the system time do not affect the limit.
        const auto started = std::chrono::steady_clock::now();
        while (!expectation.holds(c.session, e, why)) {
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() > limit)
                throw StepError(fmt::format("not reached within {} s of real time: {}", limit, why));
            c.session.step();
        }
        return;
    }
    const double timeout = step.value("timeout", 60.0);
    if (!(timeout >= 0.0 && timeout <= kMaxSeconds))
        throw StepError(fmt::format("\"timeout\" takes seconds from 0 to {:g}", kMaxSeconds));
    // Turns game seconds into frames at the session's rate: 1 second at 60 frames a second is 60.
    const long frames = std::lround(timeout * c.session.options().fps);
    // The <= gives one check more than the frame count, so the state after the last counted frame
    // is still seen: 60 frames make 61 checks, and a timeout of 0 makes one.
    for (long i = 0; i <= frames; ++i) {
        if (expectation.holds(c.session, e, why)) return;
        c.session.step();
    }
    throw StepError(fmt::format("not reached within {} s: {}", timeout, why));
}

}  // namespace

// Serves both the scenario's `prefs` and the set_pref step. The JSON form picks the stored type: 3
// becomes an int, 3.0 a float and "3" a string; true, null, lists and objects are refused.
void setPrefs(const json& prefs) {
    for (auto& [key, v] : prefs.items()) {
        if (v.is_number_integer()) {
            const auto n = v.get<int64_t>();
            // Unsigned values are compared at their own type, because 18446744073709551615 read as
            // int64_t would be -1 and pass the signed test.
            if (v.is_number_unsigned() ? v.get<uint64_t>() > INT32_MAX : n < INT32_MIN || n > INT32_MAX)
                throw StepError("pref " + key + " is out of 32-bit range");
            engine::Prefs::setInt(key, static_cast<int32_t>(n));
        } else if (v.is_number_float()) {
            engine::Prefs::setFloat(key, v.get<float>());
        } else if (v.is_string()) {
            engine::Prefs::setString(key, v.get<std::string>());
        } else {
            throw StepError("pref " + key + " must be a whole number, a number with a fraction or text");
        }
    }
}

const std::vector<Step>& stepTable() {
    using K = KeyType;
    // Entries keep bare pointers to their texts, so these must be literals or otherwise last as
    // long as the table.
    const char* onAbout = "the object path of the component to use instead";
    // Built on the first call and shared from then on. Each row pairs the declaration with the
    // function that runs it; the order here is also that of the reference and of the list in the
    // "unknown step" error. A new step needs only its function and a row.
    static const std::vector<Step> table = {
        {{"load",
          K::Text,
          "loads a scene by name, or a scene file by a path relative to the scenario file; it replaces any load the "
          "game asked for before it",
          {}},
         load},
        {{"frames", K::Count, "runs that many frames (at most 100,000,000)", {}}, frames},
        {{"seconds", K::Number, "runs frames for that many seconds of game time", {}}, seconds},
        {{"press",
          K::Text,
          "presses the button at that path; a shown one that a person could not click (off screen or covered) is "
          "pressed with a warning, a hidden one does nothing",
          {}},
         press},
        {{"gui_press",
          K::Text,
          "presses the immediate-mode GUI button drawn with that label, as a click would in the window",
          {}},
         guiPress},
        {{"call",
          K::Text,
          "calls `Type.operation` on the first live component of that type (a hidden one when none is live)",
          {{"arg", K::Any, "the operation's argument"}, {"on", K::Text, onAbout}}},
         call},
        {{"set",
          K::Text,
          "sets `Type.field` on the first live component of that type (a hidden one when none is live)",
          {{"value", K::Any, "the field's new value", true}, {"on", K::Text, onAbout}}},
         set},
        {{"drag",
          K::Text,
          "drags the object at that path as a finger would, one move a frame",
          {{"to", K::Point2, "where to, in reference-canvas pixels", true},
           {"steps", K::Count, "moves (5 by default)"}}},
         drag},
        {{"place",
          K::Text,
          "moves the object at that path",
          {{"at", K::Point3, "to this point"},
           {"near", K::Text, "or to this object"},
           {"offset", K::Point3, "added to either"}}},
         place},
        {{"set_pref", K::Object, "stores preferences, each typed by its JSON value (as the scenario's `prefs`)", {}},
         setPref},
        {{"online", K::Bool, "sets whether the internet is reachable", {}}, online},
        {{"bot", K::Bool, "turns the bot on or off", {{"skill", K::Text, "novice, average or expert"}}}, bot},
        {{"clock", K::Text, "sets the clock to a local date-time like 2026-12-24T10:00:00", {}}, clock},
        {{"advance_clock",
          K::Number,
          "moves the clock on by that many seconds (back when negative; at most 10^10)",
          {}},
         advanceClock},
        {{"expect", K::Expectation, "fails the step unless the expectation holds", {}}, expect},
        {{"until",
          K::Expectation,
          "runs frames until the expectation holds, or fails the step",
          {{"timeout", K::Number, "seconds of game time (60 by default)"},
           {"real_timeout", K::Number,
            "instead, seconds of wall-clock time (at most 600), for what arrives from outside the game, such as a fetch"}}},
         until},
    };
    return table;
}

}  // namespace app
