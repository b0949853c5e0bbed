#include "app/ScenarioRunner.h"

#include <chrono>
#include <cmath>
#include <set>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "app/Report.h"
#include "engine/core/Clock.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptedGui.h"
#include "engine/core/PointerEvent.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/progress/GameSetup.h"

namespace app {
using nlohmann::json;

namespace {

constexpr uint64_t kMaxFrames = 100'000'000;  // about 19 days at 60 frames a second
constexpr double kMaxSeconds = 1e7;

struct StepError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class WorldRefs : public engine::RefResolver {
public:
    explicit WorldRefs(engine::World& w) : world_(w) {}
    engine::SceneObject* object(const std::string& path, std::string& error) override {
        auto* o = world_.findPath(path);
        if (!o) error = fmt::format("no object '{}' in the scene", path);
        return o;
    }
    bool templateExists(const std::string&, std::string&) override { return true; }

private:
    engine::World& world_;
};

const std::set<std::string> kTopKeys = {"prefs", "online", "remote_config", "ads", "steps", "report",
                                        "seed", "fps", "clock", "description"};

std::string brief(const json& j) {
    std::string s = j.dump();
    return s.size() > 120 ? s.substr(0, 117) + "..." : s;
}

engine::Component* componentFor(engine::World& world, const std::string& typeName, const json& step) {
    if (step.contains("on")) {
        const auto path = step["on"].get<std::string>();
        auto* o = world.findPath(path);
        if (!o) throw StepError("no object '" + path + "'");
        auto* c = o->getComponent(typeName);
        if (!c) throw StepError(fmt::format("'{}' has no {}", path, typeName));
        return c;
    }
    auto* c = world.findComponent(typeName, false);
    if (!c) c = world.findComponent(typeName, true);
    if (!c) throw StepError("no " + typeName + " in the scene");
    return c;
}

std::pair<std::string, std::string> splitMember(const std::string& s) {
    const auto dot = s.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == s.size())
        throw StepError("expected Type.member, got '" + s + "'");
    return {s.substr(0, dot), s.substr(dot + 1)};
}

}  // namespace

void ScenarioRunner::setPrefs(const json& prefs) {
    if (!prefs.is_object()) throw StepError("prefs must be an object of key: value");
    for (auto& [key, v] : prefs.items()) {
        if (v.is_number_integer()) {
            const auto n = v.get<int64_t>();
            if (n < INT32_MIN || n > INT32_MAX) throw StepError("pref " + key + " is out of 32-bit range");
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

void ScenarioRunner::applyTop(const json& s) {
    for (auto& [key, v] : s.items())
        if (!kTopKeys.count(key)) throw StepError("unknown scenario key \"" + key + "\"");
    if (s.contains("prefs")) setPrefs(s["prefs"]);
    if (s.contains("online")) {
        if (!s["online"].is_boolean()) throw StepError("\"online\" must be true or false");
        engine::Platform::setReachableOverride(s["online"].get<bool>());
    }
    if (s.contains("clock")) {
        auto t = s["clock"].is_string() ? engine::Clock::parse(s["clock"].get<std::string>()) : std::nullopt;
        if (!t) throw StepError("\"clock\" must be a local date-time like 2026-12-24T10:00:00");
        engine::Clock::set(*t);
    }
    if (s.contains("remote_config")) {
        if (!s["remote_config"].is_object()) throw StepError("\"remote_config\" must be an object of key: text");
        engine::Settings::set("remoteConfig.values", s["remote_config"]);
        engine::Settings::set("remoteConfig.source", "scenario");
        session_.useRemoteDocument(s["remote_config"]);
    }
    if (s.contains("ads")) {
        if (!s["ads"].is_object()) throw StepError("\"ads\" must be an object");
        engine::Settings::set("ads.simulated", s["ads"]);
        std::string error;
        if (!session_.configureTestAds(s["ads"], error)) throw StepError(error);
    }
}

bool ScenarioRunner::check(const json& e, std::string& why) {
    auto& world = session_.world();
    auto compare = [&](const json& actual, const std::string& what) {
        if (e.contains("equals") && actual != e["equals"]) {
            why = fmt::format("{} is {}, expected {}", what, actual.dump(), e["equals"].dump());
            return false;
        }
        if (e.contains("min") && !(actual.is_number() && actual.get<double>() >= e["min"].get<double>())) {
            why = fmt::format("{} is {}, expected at least {}", what, actual.dump(), e["min"].dump());
            return false;
        }
        if (e.contains("max") && !(actual.is_number() && actual.get<double>() <= e["max"].get<double>())) {
            why = fmt::format("{} is {}, expected at most {}", what, actual.dump(), e["max"].dump());
            return false;
        }
        if (e.contains("equals_pref")) {
            const auto key = e["equals_pref"].get<std::string>();
            json stored = prefsReport(session_.store()).value(key, json::object()).value("value", json());
            const std::string text = stored.is_string() ? stored.get<std::string>() : stored.dump();
            const std::string have = actual.is_string() ? actual.get<std::string>() : actual.dump();
            if (have != text) {
                why = fmt::format("{} is {}, expected the stored {} ({})", what, actual.dump(), key, text);
                return false;
            }
        }
        return true;
    };
    if (e.contains("pref")) {
        const auto key = e["pref"].get<std::string>();
        const auto prefs = prefsReport(session_.store());
        const bool has = prefs.contains(key);
        if (e.contains("absent")) {
            if (has == e["absent"].get<bool>()) {
                why = fmt::format("pref {} is {}", key, has ? "present: " + prefs[key].dump() : "absent");
                return false;
            }
            return true;
        }
        if (!has) {
            why = "pref " + key + " is absent";
            return false;
        }
        if (e.contains("type") && prefs[key]["type"] != e["type"]) {
            why = fmt::format("pref {} has type {}", key, prefs[key]["type"].dump());
            return false;
        }
        return compare(prefs[key]["value"], "pref " + key);
    }
    if (e.contains("text")) {
        const auto path = e["text"].get<std::string>();
        auto* o = world.findPath(path);
        auto* t = o ? o->getComponent<engine::Text>() : nullptr;
        if (!t) {
            why = "no text at " + path;
            return false;
        }
        return compare(t->text, "text of " + path);
    }
    if (e.contains("field")) {
        json v;
        if (!readField(world, e["field"].get<std::string>(), e.value("on", ""), v, why)) return false;
        return compare(v, e["field"].get<std::string>());
    }
    if (e.contains("active") || e.contains("inactive")) {
        const bool wantActive = e.contains("active");
        const auto path = e[wantActive ? "active" : "inactive"].get<std::string>();
        auto* o = world.findPath(path);
        const bool active = o && o->activeInHierarchy();
        if (active != wantActive) {
            why = fmt::format("{} is {}", path, o ? (active ? "active" : "inactive") : "missing");
            return false;
        }
        return true;
    }
    if (e.contains("log")) {
        const auto line = e["log"].get<std::string>();
        const auto n = engine::Log::count(line);
        if (e.contains("count") ? n != e["count"].get<size_t>() : n == 0) {
            why = fmt::format("log line \"{}\" was written {} times", line, n);
            return false;
        }
        return true;
    }
    if (e.contains("no_log")) {
        const auto line = e["no_log"].get<std::string>();
        if (engine::Log::contains(line)) {
            why = fmt::format("log line \"{}\" was written", line);
            return false;
        }
        return true;
    }
    if (e.contains("result")) {
        if (game::levelResult() != e["result"].get<std::string>()) {
            why = "result is " + game::levelResult();
            return false;
        }
        return true;
    }
    if (e.contains("tagged")) {
        const auto tag = e["tagged"].get<std::string>();
        return compare(json(world.findAllWithTag(tag).size()), "objects tagged " + tag);
    }
    if (e.contains("near")) {
        const auto path = e["near"].get<std::string>();
        auto* o = world.findPath(path);
        auto* to = e.contains("to") ? world.findPath(e["to"].get<std::string>()) : nullptr;
        if (!o || !to) {
            why = "no object " + (o ? e["to"].get<std::string>() : path);
            return false;
        }
        glm::vec3 a = o->position(), b = to->position();
        if (e.value("horizontal", false)) a.y = b.y = 0.f;  // ground height aside
        const float d = glm::distance(a, b);
        if (d > e.value("within", 1.0f)) {
            why = fmt::format("{} is {:.2f} from {}", path, d, e["to"].get<std::string>());
            return false;
        }
        return true;
    }
    if (e.contains("button")) {
        // Shown, on the canvas and on top where a person would click it.
        const auto path = e["button"].get<std::string>();
        if (!buttonsReport(world).contains(path)) {
            auto* o = world.findPath(path);
            why = fmt::format("{} cannot be clicked ({})", path,
                              !o ? "missing" : !o->activeInHierarchy() ? "hidden" : "off screen, covered or not interactable");
            return false;
        }
        return true;
    }
    if (e.contains("scene")) {
        if (world.activeSceneName() != e["scene"].get<std::string>()) {
            why = "scene is " + world.activeSceneName();
            return false;
        }
        return true;
    }
    if (e.contains("timeScale")) {
        if (std::abs(engine::Time::timeScale() - e["timeScale"].get<float>()) > 1e-6f) {
            why = fmt::format("timeScale is {}", engine::Time::timeScale());
            return false;
        }
        return true;
    }
    throw StepError("an expectation names one of pref, text, field, active, inactive, button, log, no_log, result, scene, timeScale, tagged, near");
}

void ScenarioRunner::runStep(const json& step) {
    auto& world = session_.world();
    if (!step.is_object() || step.empty()) throw StepError("a step is an object such as {\"frames\": 2}");
    if (step.contains("load")) {
        if (!step["load"].is_string()) throw StepError("\"load\" takes a scene name or a path");
        std::string scene = step["load"].get<std::string>();
        const bool isPath = scene.find('/') != std::string::npos || scene.ends_with(".json");
        if (isPath && !baseDir.empty() && scene.front() != '/') scene = baseDir + "/" + scene;
        // This load replaces any the game asked for before it (a button pressed in the same frame).
        world.cancelPendingLoad();
        if (!world.loadSceneNow(scene)) {
            std::string why = "the scene did not load";
            for (auto it = engine::Log::lines().rbegin(); it != engine::Log::lines().rend(); ++it) {
                if (it->rfind("error: ", 0) == 0) {
                    why += ": " + it->substr(7);
                    break;
                }
            }
            throw StepError(why);
        }
    } else if (step.contains("frames")) {
        // Read at full width: 4294967296 once wrapped to 0 frames.
        const auto& n = step["frames"];
        const bool ok = n.is_number_unsigned() ? n.get<uint64_t>() <= kMaxFrames
                                               : n.is_number_integer() && n.get<int64_t>() == 0;
        if (!ok)
            throw StepError(fmt::format("\"frames\" takes a whole number from 0 to {}", kMaxFrames));
        const auto frames = n.get<uint64_t>();
        for (uint64_t i = 0; i < frames; ++i) session_.step();
    } else if (step.contains("seconds")) {
        const auto& n = step["seconds"];
        if (!n.is_number() || !(n.get<double>() >= 0) || n.get<double>() > kMaxSeconds)
            throw StepError(fmt::format("\"seconds\" takes a number from 0 to {:g}", kMaxSeconds));
        session_.stepFor(n.get<double>());
    } else if (step.contains("press")) {
        const auto path = step["press"].get<std::string>();
        auto* o = world.findPath(path);
        auto* b = o ? o->getComponent<engine::Button>() : nullptr;
        if (!b) throw StepError("no button at " + path);
        // A shown button that a person could not click (off screen, under another panel) is
        // pressed all the same, with a warning; "expect": {"button": ...} makes it a failure.
        if (b->canPress() && !buttonsReport(world).contains(path))
            engine::Log::warn("press " + path + ": shown but off screen or under another element; a player could not press it");
        if (!b->press()) engine::Log::info("press " + path + ": hidden or not interactable, nothing happens");
    } else if (step.contains("gui_press")) {
        if (!step["gui_press"].is_string()) throw StepError("\"gui_press\" takes a button label");
        const auto label = step["gui_press"].get<std::string>();
        engine::ScriptedGui gui;
        gui.pressNext(label);
        gui.beginPass();
        world.runGui(gui);
        if (!gui.pressed()) throw StepError("no GUI button labelled '" + label + "' is drawn");
    } else if (step.contains("call")) {
        auto [typeName, opName] = splitMember(step["call"].get<std::string>());
        const engine::TypeInfo* type = engine::TypeRegistry::find(typeName);
        if (!type) throw StepError("unknown component type " + typeName);
        const engine::OpInfo* op = type->op(opName);
        if (!op) throw StepError(fmt::format("{} has no operation {}", typeName, opName));
        engine::OpArg arg;
        std::string err;
        WorldRefs refs(world);
        if (!engine::TypeRegistry::convertArg(step.value("arg", json()), op->arg, arg, &refs, err)) throw StepError(err);
        op->call(*componentFor(world, typeName, step), arg);
    } else if (step.contains("set")) {
        auto [typeName, fieldName] = splitMember(step["set"].get<std::string>());
        const engine::TypeInfo* type = engine::TypeRegistry::find(typeName);
        if (!type) throw StepError("unknown component type " + typeName);
        const engine::FieldInfo* field = type->field(fieldName);
        if (!field) throw StepError(fmt::format("{} has no field {}", typeName, fieldName));
        if (!step.contains("value")) throw StepError("\"set\" needs a \"value\"");
        WorldRefs refs(world);
        auto err = field->set(*componentFor(world, typeName, step), step["value"], refs);
        if (!err.empty()) throw StepError(err);
    } else if (step.contains("drag")) {
        const auto path = step["drag"].get<std::string>();
        auto* o = world.findPath(path);
        if (!o) throw StepError("no object '" + path + "'");
        glm::vec2 to;
        engine::NoRefs none;
        if (!step.contains("to") || !engine::FieldCodec<glm::vec2>::read(step["to"], to, none).empty())
            throw StepError("\"drag\" needs \"to\": [x, y]");
        const int moves = step.value("steps", 5);
        const glm::vec2 from = glm::vec2(o->position());
        engine::PointerEvent ev;
        ev.phase = engine::PointerEvent::Phase::Begin;
        ev.position = from;
        engine::Input::setPointerPosition(from);
        world.sendDrag(o, ev);
        glm::vec2 last = from;
        for (int i = 1; i <= moves; ++i) {
            const glm::vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves));
            engine::Input::setPointerPosition(p);
            ev.phase = engine::PointerEvent::Phase::Move;
            ev.position = p;
            ev.delta = p - last;
            last = p;
            world.sendDrag(world.findPath(path), ev);
            session_.step();
        }
        ev.phase = engine::PointerEvent::Phase::End;
        ev.delta = {0.f, 0.f};
        world.sendDrag(world.findPath(path), ev);
    } else if (step.contains("place")) {
        // Moves an object (the player, a marker) to a point or next to another object.
        const auto path = step["place"].get<std::string>();
        auto* o = world.findPath(path);
        if (!o) throw StepError("no object '" + path + "'");
        glm::vec3 at{0.f}, offset{0.f};
        engine::NoRefs none;
        if (step.contains("near")) {
            auto* other = world.findPath(step["near"].get<std::string>());
            if (!other) throw StepError("no object '" + step["near"].get<std::string>() + "'");
            at = other->position();
        } else if (!step.contains("at") || !engine::FieldCodec<glm::vec3>::read(step["at"], at, none).empty()) {
            throw StepError("\"place\" needs \"at\": [x, y, z] or \"near\": path");
        }
        if (step.contains("offset") && !engine::FieldCodec<glm::vec3>::read(step["offset"], offset, none).empty())
            throw StepError("\"offset\" takes [x, y, z]");
        o->setPosition(at + offset);
    } else if (step.contains("set_pref")) {
        setPrefs(step["set_pref"]);
    } else if (step.contains("online")) {
        if (!step["online"].is_boolean()) throw StepError("\"online\" takes true or false");
        engine::Platform::setReachableOverride(step["online"].get<bool>());
    } else if (step.contains("bot")) {
        if (!step["bot"].is_boolean()) throw StepError("\"bot\" takes true or false");
        if (step.contains("skill") && !step["skill"].is_string())
            throw StepError("\"skill\" takes novice, average or expert");
        std::string err = "the bot is not part of this build";
        if (!setBot || !setBot(step["bot"].get<bool>(), step.value("skill", ""), err)) throw StepError(err);
    } else if (step.contains("clock")) {
        auto t = step["clock"].is_string() ? engine::Clock::parse(step["clock"].get<std::string>()) : std::nullopt;
        if (!t) throw StepError("\"clock\" takes a local date-time like 2026-12-24T10:00:00");
        engine::Clock::set(*t);
    } else if (step.contains("advance_clock")) {
        const auto& n = step["advance_clock"];
        if (!n.is_number() || !engine::Clock::advance(n.get<double>()))
            throw StepError(fmt::format("\"advance_clock\" takes seconds, at most {:g} either way, and keeps the "
                                        "clock within the years 1 to 9999",
                                        engine::Clock::kMaxAdvance));
    } else if (step.contains("expect")) {
        std::string why;
        if (!check(step["expect"], why)) throw StepError("expectation failed: " + why);
    } else if (step.contains("until") && step.contains("real_timeout")) {
        // For what arrives from outside the game (a fetch): frames run until the condition holds
        // or this much wall-clock time has passed.
        if (!step["real_timeout"].is_number() || step["real_timeout"].get<double>() <= 0 ||
            step["real_timeout"].get<double>() > 600)
            throw StepError("\"real_timeout\" takes seconds of real time, more than 0 and at most 600");
        const double limit = step["real_timeout"].get<double>();
        const auto started = std::chrono::steady_clock::now();
        std::string why;
        while (!check(step["until"], why)) {
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() > limit)
                throw StepError(fmt::format("not reached within {} s of real time: {}", limit, why));
            session_.step();
        }
    } else if (step.contains("until")) {
        const double timeout = step.value("timeout", 60.0);
        if (!(timeout >= 0.0 && timeout <= kMaxSeconds))
            throw StepError(fmt::format("\"timeout\" takes seconds from 0 to {:g}", kMaxSeconds));
        const long frames = std::lround(timeout * session_.options().fps);
        std::string why;
        for (long i = 0; i <= frames; ++i) {
            if (check(step["until"], why)) return;
            session_.step();
        }
        throw StepError(fmt::format("not reached within {} s: {}", timeout, why));
    } else {
        throw StepError("unknown step");
    }
}

bool ScenarioRunner::run(const json& scenario, std::string& error) {
    if (!scenario.is_object() || !scenario.contains("steps") || !scenario["steps"].is_array()) {
        error = "a scenario is {\"steps\": [...]} with optional prefs, online, remote_config, ads, report";
        return false;
    }
    std::vector<std::string> fields;
    try {
        applyTop(scenario);
        if (scenario.contains("report")) {
            for (const auto& f : scenario["report"]) {
                if (!f.is_string()) throw StepError("\"report\" lists Type.field names and object paths");
                const std::string name = f.get<std::string>();
                const auto dot = name.find('.');
                // An entry without a dot is an object path; one with a dot must name a field, or it
                // would only ever report null.
                if (dot != std::string::npos) {
                    if (dot == 0 || dot + 1 == name.size())
                        throw StepError("\"report\" entry \"" + name + "\" is not Type.field");
                    const engine::TypeInfo* type = engine::TypeRegistry::find(name.substr(0, dot));
                    if (!type) throw StepError("\"report\" entry \"" + name + "\": unknown component type " + name.substr(0, dot));
                    if (!type->field(name.substr(dot + 1)))
                        throw StepError(fmt::format("\"report\" entry \"{}\": {} has no field {}", name, type->name, name.substr(dot + 1)));
                }
                fields.push_back(name);
            }
        }
    } catch (const StepError& e) {
        error = e.what();
        return false;
    } catch (const json::exception& e) {
        error = e.what();
        return false;
    }
    const auto& steps = scenario["steps"];
    for (size_t i = 0; i < steps.size(); ++i) {
        try {
            runStep(steps[i]);
        } catch (const StepError& e) {
            error = fmt::format("step {} {}: {}", i + 1, brief(steps[i]), e.what());
            report_ = buildReport(session_.world(), session_.store(), fields);
            return false;
        } catch (const std::exception& e) {  // JSON values of the wrong kind, the frame limit
            error = fmt::format("step {} {}: {}", i + 1, brief(steps[i]), e.what());
            report_ = buildReport(session_.world(), session_.store(), fields);
            return false;
        }
    }
    report_ = buildReport(session_.world(), session_.store(), fields);
    return true;
}

}  // namespace app
