/*
 * Reads the state of a world and its store into JSON. buildReport puts the full report together
 * from the smaller functions, and the scenario expectations call prefsReport, buttonsReport and
 * readField on their own to check single values. What cannot be read does not end a report: a
 * missing field or object becomes null in it. writeReportFile then puts the finished JSON on disk.
 */
#include "app/Report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasBounds.h"
#include "engine/ui/Text.h"
#include "fpskit/PlayerCharacter.h"
#include "game/progress/GameSetup.h"

namespace app {
using nlohmann::json;

bool writeReportFile(const std::string& path, const json& report) {
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "hunt: cannot write the report %s (%s)\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const std::string text = report.dump(2) + "\n";
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fflush and fclose stand left of the && so that they run even after a failed write; otherwise
    // the file would stay open. Flushing here brings out errors, such as a full disk, that a
    // buffered fwrite does not show.
    ok = std::fflush(out) == 0 && ok;
    // Kept before fclose, which may overwrite errno.
    const int err = errno;
    ok = std::fclose(out) == 0 && ok;
    if (!ok) std::fprintf(stderr, "hunt: cannot write the report %s (%s)\n", path.c_str(), std::strerror(err));
    return ok;
}

// An int key Level holding 3 becomes "Level": {"type": "int", "value": 3}. The type is written out
// because a test may ask for it and the number alone is a weak sign of it.
json prefsReport(const engine::PrefStore& store) {
    json out = json::object();
    for (const auto& e : store.entries()) {
        json v;
        switch (e.type) {
            case engine::PrefStore::Type::Int: v = {{"type", "int"}, {"value", std::get<int32_t>(e.value)}}; break;
            case engine::PrefStore::Type::Float: v = {{"type", "float"}, {"value", std::get<float>(e.value)}}; break;
            case engine::PrefStore::Type::Text:
                v = {{"type", "text"}, {"value", std::get<std::string>(e.value)}};
                break;
        }
        out[e.key] = v;
    }
    return out;
}

// Splits at the first dot, so "A.b.c" asks type A for a field "b.c". `out` is set only on success;
// a failure leaves it alone and puts the reason in `error`.
bool readField(engine::World& world, const std::string& typeDotField, const std::string& onPath, json& out,
               std::string& error) {
    const auto dot = typeDotField.find('.');
    if (dot == std::string::npos) {
        error = "expected Type.field, got '" + typeDotField + "'";
        return false;
    }
    const std::string typeName = typeDotField.substr(0, dot);
    const std::string fieldName = typeDotField.substr(dot + 1);
    const engine::TypeInfo* type = engine::TypeRegistry::find(typeName);
    if (!type) {
        error = "unknown component type " + typeName;
        return false;
    }
    const engine::FieldInfo* field = type->field(fieldName);
    if (!field) {
        error = fmt::format("{} has no field {}", typeName, fieldName);
        return false;
    }
    engine::Component* c = nullptr;
    // With a path only that object is asked, and no other component of the type stands in for it.
    if (!onPath.empty()) {
        auto* o = world.findPath(onPath);
        c = o ? o->getComponent(typeName) : nullptr;
    } else {
        // The first live one; a hidden one only when no live one exists.
        c = world.findComponent(typeName, false);
        if (!c) c = world.findComponent(typeName, true);
    }
    if (!c) {
        error = fmt::format("no live {}{}", typeName, onPath.empty() ? "" : " on " + onPath);
        return false;
    }
    out = field->get(*c);
    return true;
}

json buttonsReport(const engine::World& world, const std::vector<const engine::SceneObject*>& hidden) {
    // The window draws the pain overlay apart from the UI tree; it never takes a click.
    std::vector<const engine::SceneObject*> ignore = hidden;
    // Left in, the overlay could count as covering the buttons beneath it.
    if (const auto* player = fpskit::PlayerCharacter::current.get())
        if (const auto* pain = player->painOverlay.get()) ignore.push_back(pain);
    json out = json::object();
    // Buttons that share a path share one entry, which holds the box of the last one.
    for (const auto& b : engine::CanvasBounds::pressable(world, ignore))
        out[b.button->object().path()] = {b.box.min.x, b.box.min.y, b.box.size.x, b.box.size.y};
    return out;
}

json objectReport(engine::World& world, const std::string& path) {
    auto* o = world.findPath(path);
    if (!o) return nullptr;
    const glm::vec3 p = o->position();
    const glm::vec3 e = engine::toEulerDegrees(o->rotation());
    return {{"position", {p.x, p.y, p.z}}, {"euler", {e.x, e.y, e.z}}};
}

json buildReport(engine::World& world, const engine::PrefStore& store, const std::vector<std::string>& fields) {
    json r;
    r["scene"] = world.activeSceneName();
    r["frame"] = engine::Time::frameCount();
    r["time"] = engine::Time::time();
    r["timeScale"] = engine::Time::timeScale();
    r["prefs"] = prefsReport(store);
    r["log"] = engine::Log::lines();
    // A long run keeps the latest lines only; say how many went.
    if (engine::Log::droppedLines() > 0) r["log_omitted"] = engine::Log::droppedLines();
    json active = json::array();
    json texts = json::object();
    world.forEachObject([&](engine::SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        const std::string path = o.path();
        active.push_back(path);
        // A disabled text on an active object is listed under "active" but not under "texts".
        if (auto* t = o.getComponent<engine::Text>(); t && t->isActiveAndEnabled()) texts[path] = t->text;
    });
    r["active"] = std::move(active);
    r["texts"] = std::move(texts);
    r["buttons"] = buttonsReport(world);
    json f = json::object();
    json objects = json::object();
    for (const auto& name : fields) {
        // The dot alone decides: "Player" is looked up as an object path, "Player.health" as a
        // field of a component type.
        if (name.find('.') == std::string::npos) {
            objects[name] = objectReport(world, name);
            continue;
        }
        json v;
        std::string err;
        // The reason in `err` is dropped; the reader of the report sees null.
        f[name] = readField(world, name, "", v, err) ? v : json(nullptr);
    }
    r["fields"] = std::move(f);
    // "objects" appears only when one was asked for, while "fields" is there even when empty.
    if (!objects.empty()) r["objects"] = std::move(objects);
    r["result"] = game::levelResult();
    return r;
}

}  // namespace app
