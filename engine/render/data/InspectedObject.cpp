/*
 * Takes a snapshot of a scene object as plain text and numbers, so the result holds no pointer
 * back into the scene. The object's own state is copied first, then each component is looked up in
 * the type registry by name and its fields are read as JSON, turned into text and cut to length.
 */
#include "engine/render/data/InspectedObject.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Utf8.h"

namespace engine {
namespace {

// Whole characters only, so the panel never shows half of one.
std::string cutShort(std::string text, std::size_t maxChars) {
    // The limit counts bytes, not characters, and the dots come on top, so a cut text can be up to
    // maxChars + 3 bytes long.
    if (text.size() <= maxChars) return text;
    std::size_t end = 0;
    while (end < text.size()) {
        // Steps at least one byte, so a reported length of zero can't keep the loop from ending.
        const std::size_t n = std::max<std::size_t>(1, utf8::charLength(text, end));
        // With a limit of 5 and three two-byte characters, the third would end at byte 6, so the
        // cut falls at byte 4.
        if (end + n > maxChars) break;
        end += n;
    }
    return text.substr(0, end) + "...";
}

// JSON as a person reads it: floats (stored as 32-bit) in their shortest form, 0.4 rather than
// 0.4000000059604645; a text that is not UTF-8 with replacement characters, never thrown on.
std::string textOf(const nlohmann::json& v) {
    using nlohmann::json;
    // Comes before the container case, whose recursion brings nested floats, such as those in an
    // array, through here too.
    if (v.is_number_float()) return fmt::format("{}", static_cast<float>(v.get<double>()));
    const auto plain = [](const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); };
    if (v.is_array() || v.is_object()) {
        std::string out = v.is_array() ? "[" : "{";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            // Wrapping the key in a json value gives it quotes and escapes like any other string.
            if (v.is_object()) out += plain(json(it.key())) + ": ";
            out += textOf(*it);
        }
        return out + (v.is_array() ? "]" : "}");
    }
    return plain(v);
}

}  // namespace

InspectedObject InspectedObject::of(const SceneObject& object, std::size_t maxChars) {
    InspectedObject out;
    out.path = object.path();
    out.tag = object.tag();
    out.layer = object.layer();
    out.activeSelf = object.activeSelf();
    out.activeInHierarchy = object.activeInHierarchy();
    out.position = object.position();
    out.euler = toEulerDegrees(object.rotation());
    for (const auto& c : object.components()) {
        InspectedComponent shown;
        shown.type = c->typeName();
        shown.enabled = c->enabled();
        // A component whose type isn't registered is still listed, with its name and enabled flag
        // but no fields.
        if (const TypeInfo* type = TypeRegistry::find(shown.type)) {
            for (const FieldInfo& f : type->fields) {
                shown.fields.push_back({f.name, f.typeName, cutShort(textOf(f.get(*c)), maxChars)});
            }
        }
        out.components.push_back(std::move(shown));
    }
    return out;
}

}  // namespace engine
