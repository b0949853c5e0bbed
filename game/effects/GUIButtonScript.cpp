/*
 * Draws the buttons anew on each GUI pass and runs the bindings of a pressed one, in list order.
 * The codec at the end converts a button between scene data and memory, so the registered
 * `buttons` field can hold labels with their actions.
 */
#include "game/effects/GUIButtonScript.h"

#include "engine/core/Gui.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace game {

// With position (10, 20) and scale (100, 30), button 2 starts at y = 20 + 30 * 2 = 80.
engine::GuiRect GUIButtonScript::rectOf(int i) const {
    return {position.x, position.y + scale.y * static_cast<float>(i), scale.x, scale.y};
}

void GUIButtonScript::onGui(engine::Gui& gui) {
    // The count is read again each round, so the index stays in range if an action shortens the
    // list.
    for (int i = 0; i < NumButtons(); ++i) {
        // Copy first: an action may change the list it was drawn from.
        const Button b = buttons[static_cast<size_t>(i)];
        if (gui.button(rectOf(i), b.label))
            for (const auto& binding : b.action) binding.invoke();
    }
}

void GUIButtonScript::LogMsg(std::string msg) { engine::Log::debug(msg); }

namespace {
const engine::Registration<GUIButtonScript> reg("GUIButtonScript", [](auto& t) {
    t.field("scale", &GUIButtonScript::scale)
        .field("position", &GUIButtonScript::position)
        .field("buttons", &GUIButtonScript::buttons)
        .op("LogMsg", &GUIButtonScript::LogMsg);
});
}

}  // namespace game

namespace engine {

// Returns an error text, or an empty string on success. The result is built in `out` and moved to
// `v` last, so a failed read leaves `v` as it was.
std::string FieldCodec<game::GUIButtonScript::Button>::read(const nlohmann::json& j, game::GUIButtonScript::Button& v,
                                                            RefResolver& r) {
    if (!j.is_object() || !j.contains("label") || !j["label"].is_string())
        return "expected {\"label\": \"text\", \"action\": [...]}, got " + jsonKind(j);
    game::GUIButtonScript::Button out;
    out.label = j["label"].get<std::string>();
    if (j.contains("action")) {
        const auto& a = j["action"];
        std::string err = a.is_array() ? FieldCodec<std::vector<OpBinding>>::read(a, out.action, r)
                                       : FieldCodec<OpBinding>::read(a, out.action.emplace_back(), r);
        if (!err.empty()) return "action: " + err;
    }
    // A misspelt key is reported instead of being silently dropped.
    for (const auto& [key, _] : j.items())
        if (key != "label" && key != "action") return "unknown key '" + key + "'";
    v = std::move(out);
    return {};
}

// Writes the action as a list, so a single binding that was read comes back as a list of one.
nlohmann::json FieldCodec<game::GUIButtonScript::Button>::write(const game::GUIButtonScript::Button& v) {
    return {{"label", v.label}, {"action", FieldCodec<std::vector<OpBinding>>::write(v.action)}};
}

}  // namespace engine
