/*
 * Turns controller JSON into an AnimatorController and answers lookups on the finished object.
 * loadFile reads the text; parse checks its depth, builds the JSON tree and lets
 * AnimatorControllerParser fill a new controller in order: parameters, states, entry, transitions,
 * then the per-state index. Later stages resolve names to indices in the lists the earlier ones
 * built, so this order matters. The first error ends the parse and comes back as text, with no
 * controller. After that, the code here changes nothing in a controller but its record of warnings
 * already given.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::ordered_json;  // keeps states in file order, so indices follow the file

const char* paramTypeName(ParamType t) {
    switch (t) {
        case ParamType::Bool: return "bool";
        case ParamType::Trigger: return "trigger";
        case ParamType::Float: return "float";
        case ParamType::Int: return "int";
    }
    return "?";
}

namespace {

// A type of its own, so parse() can tell these messages, which already begin with the source, from
// the JSON library's, which need it added.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string describe(const Json& v) {
    std::string s = v.dump();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

bool finiteNumber(const Json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

// The float a JSON number becomes, refused when it does not fit.
bool toFloat(const Json& v, float& out) {
    if (!finiteNumber(v)) return false;
    const double d = v.get<double>();
    // 1e39 is finite as a double but above the largest float, about 3.4e38, so it is refused here
    // instead of being cast. On a refusal out is left alone.
    if (std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

bool toInt(const Json& v, std::int32_t& out) {
    // 3.0 is refused as well: the library stores a number written with a fraction as floating
    // point, not as an integer.
    if (!v.is_number_integer()) return false;
    // The library parses non-negative integers as unsigned 64-bit. Read as signed,
    // 18446744073709551615 would turn into -1 and pass the range test, so they get a check of
    // their own; 2147483647 is the largest accepted.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(u);
        return true;
    }
    const auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max()) return false;
    out = static_cast<std::int32_t>(i);
    return true;
}

struct ModeName {
    const char* name;
    ConditionMode mode;
};
// The match with these spellings is exact, so "If" is unknown. A new mode needs an entry here, a
// case in modeFits and a mention in modesFor and in the unknown-mode message.
constexpr ModeName modeNames[] = {
    {"if", ConditionMode::If},     {"ifnot", ConditionMode::IfNot},   {"greater", ConditionMode::Greater},
    {"less", ConditionMode::Less}, {"equals", ConditionMode::Equals}, {"notequals", ConditionMode::NotEquals},
};

// Floats get only the ordering modes, ints also get equality, and bools and triggers are just
// tested for being set or not. conditions() relies on this split when it decides from the type
// alone whether a threshold is needed.
bool modeFits(ConditionMode mode, ParamType type) {
    switch (mode) {
        case ConditionMode::If:
        case ConditionMode::IfNot: return type == ParamType::Bool || type == ParamType::Trigger;
        case ConditionMode::Greater:
        case ConditionMode::Less: return type == ParamType::Float || type == ParamType::Int;
        case ConditionMode::Equals:
        case ConditionMode::NotEquals: return type == ParamType::Int;
    }
    return false;
}

const char* modesFor(ParamType type) {
    switch (type) {
        case ParamType::Bool:
        case ParamType::Trigger: return "if or ifnot";
        case ParamType::Float: return "greater or less";
        case ParamType::Int: return "greater, less, equals or notequals";
    }
    return "";
}

}  // namespace

// Builds a controller from JSON; every error names the source, the element and the field.
class AnimatorControllerParser {
public:
    AnimatorControllerParser(std::string_view source, AnimatorController& c) : source_(source), c_(c) {}

    void run(const Json& root) {
        if (!root.is_object()) fail("", "the controller must be a JSON object");
        // Unknown keys are refused before anything is read, so a misspelt optional field such as
        // "transition" is an error and not a silently ignored list.
        onlyKeys(root, "", {"name", "parameters", "entry", "states", "transitions"});
        if (auto it = root.find("name"); it != root.end()) {
            if (!it->is_string() || it->get<std::string>().empty()) fail("\"name\"", "must be a non-empty string");
            c_.name_ = it->get<std::string>();
        } else {
            c_.name_ = std::string(source_);
        }
        if (auto it = root.find("parameters"); it != root.end()) parameters(*it);
        auto states = root.find("states");
        if (states == root.end()) fail("\"states\"", "missing");
        this->states(*states);
        auto entry = root.find("entry");
        if (entry == root.end()) fail("\"entry\"", "missing");
        if (!entry->is_string()) fail("\"entry\"", "must be a state name");
        // Resolved only now because stateIndex searches the list that states() has just filled. It
        // gives -1 for an unknown name, so entry_ is a valid index once the next test passes.
        c_.entry_ = c_.stateIndex(entry->get<std::string>());
        if (c_.entry_ < 0) fail("\"entry\"", fmt::format("unknown state \"{}\"", entry->get<std::string>()));
        if (auto it = root.find("transitions"); it != root.end()) transitions(*it);
        index();
    }

private:
    // Never returns, and the callers depend on that: they dereference an iterator or use an index
    // right after the check that calls fail().
    [[noreturn]] void fail(std::string_view where, std::string_view what) const {
        if (where.empty()) throw ParseError(fmt::format("{}: {}", source_, what));
        throw ParseError(fmt::format("{}: {}: {}", source_, where, what));
    }

    void onlyKeys(const Json& obj, const std::string& where, std::initializer_list<const char*> keys) const {
        for (const auto& item : obj.items()) {
            const std::string& key = item.key();
            bool known = std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
            if (!known)
                fail(where.empty() ? fmt::format("\"{}\"", key) : fmt::format("{}: \"{}\"", where, key),
                     "unknown field");
        }
    }

    void parameters(const Json& params) {
        if (!params.is_object()) fail("\"parameters\"", "must be an object of name: type");
        for (const auto& [name, decl] : params.items()) {
            const std::string where = fmt::format("parameter \"{}\"", name);
            if (name.empty()) fail("\"parameters\"", "a parameter name is empty");
            AnimatorParameter p;
            p.name = name;
            // A declaration is either a bare type, "hp": "int", or an object, "hp": {"type":
            // "int", "default": 3}. typeJson points at the type in both forms; def stays null when
            // no default is given, and defaultValue then keeps its initial value.
            const Json* typeJson = &decl;
            const Json* def = nullptr;
            if (decl.is_object()) {
                onlyKeys(decl, where, {"type", "default"});
                auto t = decl.find("type");
                if (t == decl.end()) fail(where + ": \"type\"", "missing");
                typeJson = &*t;
                if (auto d = decl.find("default"); d != decl.end()) def = &*d;
            }
            if (!typeJson->is_string()) fail(where, "the type must be \"bool\", \"trigger\", \"float\" or \"int\"");
            const std::string type = typeJson->get<std::string>();
            if (type == "bool") p.type = ParamType::Bool;
            else if (type == "trigger") p.type = ParamType::Trigger;
            else if (type == "float") p.type = ParamType::Float;
            else if (type == "int") p.type = ParamType::Int;
            else fail(where + ": \"type\"", fmt::format("unknown type \"{}\" (bool, trigger, float or int)", type));
            if (def) {
                const std::string dw = where + ": \"default\"";
                switch (p.type) {
                    case ParamType::Bool:
                        if (!def->is_boolean()) fail(dw, fmt::format("must be true or false, got {}", describe(*def)));
                        p.defaultValue.i = def->get<bool>() ? 1 : 0;
                        break;
                    case ParamType::Trigger: fail(dw, "a trigger has no default: it starts unset");
                    case ParamType::Float:
                        if (!toFloat(*def, p.defaultValue.f))
                            fail(dw, fmt::format("must be a number, got {}", describe(*def)));
                        break;
                    case ParamType::Int:
                        if (!toInt(*def, p.defaultValue.i))
                            fail(dw, fmt::format("must be a 32-bit whole number, got {}", describe(*def)));
                        break;
                }
            }
            c_.params_.push_back(std::move(p));
        }
    }

    void states(const Json& states) {
        if (!states.is_object() || states.empty()) fail("\"states\"", "must be a non-empty object of name: state");
        for (const auto& [name, decl] : states.items()) {
            const std::string where = fmt::format("state \"{}\"", name);
            if (name.empty()) fail("\"states\"", "a state name is empty");
            // transitions() takes the string "any" as the any-state marker before looking up
            // names, so a state called that could never be named as a single source.
            if (name == "any") fail(where, "\"any\" is reserved for any-state transitions");
            if (!decl.is_object()) fail(where, "must be an object");
            onlyKeys(decl, where, {"length", "loop", "speed", "events"});
            AnimatorStateDef s;
            s.name = name;
            auto length = decl.find("length");
            if (length == decl.end()) fail(where + ": \"length\"", "missing");
            // The test is on the converted float: 1e-50 is above 0 as a double but becomes 0 as a
            // float, so it is refused.
            if (!toFloat(*length, s.length) || !(s.length > 0.0f))
                fail(where + ": \"length\"",
                     fmt::format("must be a number of seconds above 0, got {}", describe(*length)));
            if (auto loop = decl.find("loop"); loop != decl.end()) {
                if (!loop->is_boolean())
                    fail(where + ": \"loop\"", fmt::format("must be true or false, got {}", describe(*loop)));
                s.loop = loop->get<bool>();
            }
            if (auto speed = decl.find("speed"); speed != decl.end()) {
                if (!toFloat(*speed, s.speed) || s.speed < 0.0f)
                    fail(where + ": \"speed\"", fmt::format("must be a number of 0 or more, got {}", describe(*speed)));
            }
            // Read after length and loop, since events() judges each time against both, whatever
            // order the file lists the fields in.
            if (auto events = decl.find("events"); events != decl.end()) this->events(*events, where, s);
            c_.states_.push_back(std::move(s));
        }
    }

    void events(const Json& events, const std::string& stateWhere, AnimatorStateDef& s) {
        if (!events.is_array()) fail(stateWhere + ": \"events\"", "must be an array of {\"time\", \"call\"}");
        for (size_t i = 0; i < events.size(); ++i) {
            const Json& e = events[i];
            const std::string where = fmt::format("{}: events[{}]", stateWhere, i);
            if (!e.is_object()) fail(where, "must be an object {\"time\", \"call\"}");
            onlyKeys(e, where, {"time", "call"});
            ClipEvent ev;
            auto time = e.find("time");
            if (time == e.end()) fail(where + ": \"time\"", "missing");
            if (!toFloat(*time, ev.time))
                fail(where + ": \"time\"", fmt::format("must be a number of seconds, got {}", describe(*time)));
            // In a looping clip the end is the next loop's start: such an event belongs at 0.
            const bool inside = ev.time >= 0.0f && (s.loop ? ev.time < s.length : ev.time <= s.length);
            // With a length of 2, an event at 2 passes in a clip that plays once and fails in a
            // looping one, where 1.99 is still fine. Negative times fail in both.
            if (!inside)
                fail(where + ": \"time\"", fmt::format("{} is outside the clip (0 to {} s{})", describe(*time),
                                                       s.length, s.loop ? ", end excluded in a looping clip" : ""));
            auto call = e.find("call");
            if (call == e.end()) fail(where + ": \"call\"", "missing");
            if (!call->is_string() || call->get<std::string>().empty())
                fail(where + ": \"call\"", "must be the name of an operation");
            ev.call = call->get<std::string>();
            s.events.push_back(std::move(ev));
        }
        // Puts the events in time order whatever the file order. The stable sort keeps events of
        // equal time as written: times 0.5, 0.2, 0.5 become 0.2, then the first 0.5, then the
        // second.
        std::stable_sort(s.events.begin(), s.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }

    int stateNamed(const Json& v, const std::string& where) const {
        if (!v.is_string()) fail(where, fmt::format("must be a state name, got {}", describe(v)));
        const int s = c_.stateIndex(v.get<std::string>());
        if (s < 0) fail(where, fmt::format("unknown state \"{}\"", v.get<std::string>()));
        return s;
    }

    void transitions(const Json& list) {
        if (!list.is_array()) fail("\"transitions\"", "must be an array");
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& t = list[i];
            const std::string where = fmt::format("transitions[{}]", i);
            if (!t.is_object()) fail(where, "must be an object");
            onlyKeys(t, where, {"from", "to", "when", "exitTime", "canTransitionToSelf"});

            AnimatorTransition base;
            auto to = t.find("to");
            if (to == t.end()) fail(where + ": \"to\"", "missing");
            base.to = stateNamed(*to, where + ": \"to\"");

            std::vector<int> froms;
            auto from = t.find("from");
            if (from == t.end()) fail(where + ": \"from\"", "missing");
            // Only the bare string has this meaning. Inside an array "any" goes through
            // stateNamed() and fails, as no state can have that name.
            if (from->is_string() && from->get<std::string>() == "any") {
                froms.push_back(AnimatorTransition::AnyState);
            } else if (from->is_array()) {
                // froms must hold at least one element, because froms.front() is read below.
                if (from->empty()) fail(where + ": \"from\"", "the list of states is empty");
                for (size_t k = 0; k < from->size(); ++k)
                    froms.push_back(stateNamed((*from)[k], fmt::format("{}: \"from\"[{}]", where, k)));
            } else {
                froms.push_back(stateNamed(*from, where + ": \"from\""));
            }

            if (auto when = t.find("when"); when != t.end()) base.conditions = conditions(*when, where);
            if (auto exit = t.find("exitTime"); exit != t.end()) {
                if (!toFloat(*exit, base.exitTime) || base.exitTime < 0.0f)
                    fail(where + ": \"exitTime\"",
                         fmt::format("must be a normalized time of 0 or more, got {}", describe(*exit)));
                // A separate flag is needed because 0 is a valid exit time and so can't mean that
                // none was given.
                base.hasExitTime = true;
            }
            if (base.conditions.empty() && !base.hasExitTime)
                fail(where, "needs conditions (\"when\") or an \"exitTime\"; without either it would fire every frame");
            if (auto self = t.find("canTransitionToSelf"); self != t.end()) {
                if (!self->is_boolean()) fail(where + ": \"canTransitionToSelf\"", "must be true or false");
                // Looking at the first source is enough: when the any-state marker is present, it
                // is the sole element of froms.
                if (froms.front() != AnimatorTransition::AnyState)
                    fail(where + ": \"canTransitionToSelf\"", "applies only to transitions from \"any\"");
                base.canTransitionToSelf = self->get<bool>();
            }
            for (int f : froms) {
                // A state that plays once ends at normalized time 1, so an exit time of 1 is
                // accepted and 1.5 refused; a looping state goes past 1 and may use either. The f
                // >= 0 test comes before the lookup in states_, as the any-state marker is no
                // index.
                if (base.hasExitTime && f >= 0 && !c_.states_[f].loop && base.exitTime > 1.0f)
                    fail(where + ": \"exitTime\"", fmt::format("{} is never reached: state \"{}\" does not loop",
                                                               base.exitTime, c_.states_[f].name));
                // One entry with "from": ["idle", "walk"] becomes two transitions that differ only
                // in from, placed next to each other in the order listed.
                AnimatorTransition tr = base;
                tr.from = f;
                c_.transitions_.push_back(std::move(tr));
            }
        }
    }

    std::vector<TransitionCondition> conditions(const Json& when, const std::string& transitionWhere) const {
        const std::string listWhere = transitionWhere + ": \"when\"";
        if (!when.is_array() || when.empty())
            fail(listWhere, "must be a non-empty array of [parameter, mode, threshold]");
        std::vector<TransitionCondition> out;
        for (size_t k = 0; k < when.size(); ++k) {
            const Json& c = when[k];
            const std::string where = fmt::format("{}[{}]", listWhere, k);
            if (!c.is_array() || c.size() < 2 || c.size() > 3 || !c[0].is_string() || !c[1].is_string())
                fail(where,
                     fmt::format("must be [parameter, mode] or [parameter, mode, threshold], got {}", describe(c)));
            TransitionCondition cond;
            const std::string param = c[0].get<std::string>();
            cond.param = c_.paramIndex(param);
            if (cond.param < 0) fail(where, fmt::format("unknown parameter \"{}\"", param));
            const ParamType type = c_.params_[cond.param].type;
            const std::string mode = c[1].get<std::string>();
            auto m = std::find_if(std::begin(modeNames), std::end(modeNames),
                                  [&](const ModeName& n) { return mode == n.name; });
            if (m == std::end(modeNames))
                fail(where, fmt::format("unknown mode \"{}\" (if, ifnot, greater, less, equals, notequals)", mode));
            cond.mode = m->mode;
            if (!modeFits(cond.mode, type))
                fail(where, fmt::format("mode \"{}\" does not fit {} parameter \"{}\" (use {})", mode,
                                        paramTypeName(type), param, modesFor(type)));
            // The type alone decides, because modeFits has already tied the mode to it. With a
            // float "pace", ["pace", "greater", 0.1] has the three elements needed; with a bool
            // "grounded", ["grounded", "if"] has its two. The size tests must stay ahead of the
            // reads of c[2], which are valid only when that element exists.
            const bool wantsThreshold = type == ParamType::Float || type == ParamType::Int;
            if (wantsThreshold && c.size() != 3) fail(where, fmt::format("mode \"{}\" needs a threshold", mode));
            if (!wantsThreshold && c.size() != 2) fail(where, fmt::format("mode \"{}\" takes no threshold", mode));
            if (type == ParamType::Float && !toFloat(c[2], cond.threshold))
                fail(where, fmt::format("the threshold must be a number, got {}", describe(c[2])));
            // Ints fill a field of their own, so a large threshold such as 16777217 stays exact; a
            // float would round it to 16777216.
            if (type == ParamType::Int && !toInt(c[2], cond.intThreshold))
                fail(where, fmt::format("the threshold of int parameter \"{}\" must be a whole number, got {}", param,
                                        describe(c[2])));
            out.push_back(cond);
        }
        return out;
    }

    // Per-state lists of transition indices, so an update looks only at the ones that apply.
    void index() {
        const int n = static_cast<int>(c_.states_.size());
        // One slot more than there are states, so state s owns the range from fromOffsets_[s] up
        // to fromOffsets_[s + 1], the last state included. Counts go one slot to the right so that
        // the running sum below turns them into starts. Sources 0, 2, any, 0 over three states
        // count to 0, 2, 0, 1 and sum to 0, 2, 2, 3; state 1 gets an empty range.
        c_.fromOffsets_.assign(static_cast<size_t>(n) + 1, 0);
        for (const auto& t : c_.transitions_)
            if (t.from >= 0) ++c_.fromOffsets_[static_cast<size_t>(t.from) + 1];
        for (int s = 0; s < n; ++s) c_.fromOffsets_[s + 1] += c_.fromOffsets_[s];
        c_.fromIndices_.assign(static_cast<size_t>(c_.fromOffsets_[n]), 0);
        // A moving write position per state, copied so that fromOffsets_ itself keeps the starts.
        std::vector<int> fill(c_.fromOffsets_.begin(), c_.fromOffsets_.end() - 1);
        // Walking in ascending order keeps file order inside each list. In the same example
        // fromIndices_ becomes 0, 3, 1 and anyTransitions_ holds 2.
        for (int i = 0; i < static_cast<int>(c_.transitions_.size()); ++i) {
            const int from = c_.transitions_[i].from;
            if (from < 0) c_.anyTransitions_.push_back(i);
            else c_.fromIndices_[fill[from]++] = i;
        }
    }

    std::string_view source_;
    AnimatorController& c_;
};

AnimatorController::ParseResult AnimatorController::parse(std::string_view jsonText, std::string_view source) {
    ParseResult result;
    // Measured on the raw text, before a tree is built; a depth equal to the limit still passes.
    if (jsonDepth(jsonText) > kMaxJsonDepth) {
        result.error = fmt::format("{}: nested deeper than {} levels", source, kMaxJsonDepth);
        return result;
    }
    Json root;
    try {
        root = Json::parse(jsonText);
    } catch (const Json::exception& e) {
        // Syntax errors and numbers out of range (1e999) alike.
        result.error = fmt::format("{}: not valid JSON: {}", source, e.what());
        return result;
    }
    std::shared_ptr<AnimatorController> c(new AnimatorController());
    c->source_ = std::string(source);
    try {
        // A throw leaves *c half filled, but result.controller is set only after this call
        // succeeds, so the partial object is dropped on return.
        AnimatorControllerParser(source, *c).run(root);
    } catch (const ParseError& e) {
        result.error = e.what();
        return result;
    } catch (const Json::exception& e) {
        result.error = fmt::format("{}: {}", source, e.what());
        return result;
    }
    result.controller = std::move(c);
    return result;
}

AnimatorController::ParseResult AnimatorController::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ParseResult r;
        r.error = fmt::format("{}: cannot open the animator controller file", path);
        return r;
    }
    // An empty file gives empty text, which parse() reports as invalid JSON. The path serves as
    // the source, so it starts the error messages and stands in for a missing "name".
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path);
}

std::shared_ptr<const AnimatorController> AnimatorController::empty() {
    static const std::shared_ptr<const AnimatorController> none = [] {
        std::shared_ptr<AnimatorController> c(new AnimatorController());
        c->name_ = "(none)";
        c->source_ = "(none)";
        // Keeps the rule of one offset more than there are states: with no states, a single 0.
        c->fromOffsets_.assign(1, 0);
        return c;
    }();
    return none;
}

int AnimatorController::paramIndex(std::string_view name) const {
    for (size_t i = 0; i < params_.size(); ++i)
        if (params_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::stateIndex(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::span<const int> AnimatorController::transitionsFrom(int state) const {
    // An index outside the list, -1 included, yields an empty span, so the offsets are read only
    // for real states; state + 1 is then in range because of the extra slot.
    if (state < 0 || state >= static_cast<int>(states_.size())) return {};
    const auto begin = static_cast<size_t>(fromOffsets_[state]);
    const auto end = static_cast<size_t>(fromOffsets_[state + 1]);
    // The span refers to fromIndices_ and is good only while the controller lives. With offsets 0,
    // 2, 2, 3, state 0 gets two entries and state 1 none.
    return std::span<const int>(fromIndices_).subspan(begin, end - begin);
}

void AnimatorController::warnOnce(std::string_view key, std::string_view line) const {
    // Only the key is compared, so a second call with the same key is dropped even if its line
    // differs. The record sits in the controller, so its holders share it, and a newly parsed
    // controller warns afresh.
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.emplace_back(key);
    Log::warn(line);
}

}  // namespace engine
