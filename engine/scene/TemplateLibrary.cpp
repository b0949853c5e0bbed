/*
 * Finds object descriptions by name and builds live objects from them. A lookup tries the current
 * session's own templates first, then a process-wide cache that reads and parses a file when its
 * name is first asked for. Failures are cached too, so a lookup ends in a stored object or a
 * stored reason. Building goes through SceneBuilder, which gathers errors until the commit.
 */
#include "engine/scene/TemplateLibrary.h"

#include <cctype>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/core/Session.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {
namespace {
// A non-empty `error` marks a failed entry, whose `object` must not be used.
struct Entry {
    nlohmann::json object;
    std::string file;
    std::string error;
};
// Template files, read once for the process: an entry never changes once made, and sessions on
// other threads look them up at once.
struct FileCache {
    std::mutex mutex;
    std::map<std::string, Entry> entries;
};
FileCache& files() {
    static FileCache c;
    return c;
}
// Templates made in code, each session's own; they stand before the files of the same name.
struct MadeTemplates {
    std::map<std::string, Entry> entries;
};
bool validName(const std::string& name) {
    // Names come from scene files: keep them inside the templates folder.
    if (name.empty() || name.size() > 100) return false;
    for (char ch : name) {
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-')) return false;
    }
    return true;
}

// The lock is held while the file is read, so two threads asking for one new name read it once.
// The reference outlives the lock because a std::map does not move its nodes when others are
// added.
const Entry& fileEntry(const std::string& name) {
    FileCache& c = files();
    std::lock_guard lock(c.mutex);
    auto it = c.entries.find(name);
    if (it == c.entries.end()) {
        Entry e;
        // Checked before a path is made from the name: "../x" fails at its first dot and never
        // reaches templatePath.
        if (!validName(name)) {
            e.error = fmt::format("template name '{}' is not a plain name", name);
        } else {
            const auto path = Assets::templatePath(name);
            e.file = path.string();
            std::ifstream in(path);
            std::stringstream text;
            if (in) text << in.rdbuf();
            // Reading through rdbuf leaves the state of `in` alone, so this tests the opening. An
            // empty file goes on to parse and fails there as invalid JSON.
            if (!in) e.error = fmt::format("template '{}' not found ({})", name, e.file);
            else TemplateLibrary::parse(text.str(), e.file, e.object, e.error);
        }
        it = c.entries.emplace(name, std::move(e)).first;
    }
    return it->second;
}
}  // namespace

// `error` is written only on failure and `file` only on success. The pointer refers to the stored
// entry: for a made template, clear() ends it and another add() of that name changes what it
// shows.
const nlohmann::json* TemplateLibrary::get(const std::string& name, std::string& error, std::string* file) {
    const Entry* e = nullptr;
    if (auto* made = Session::current().findSlot<MadeTemplates>())
        if (auto it = made->entries.find(name); it != made->entries.end()) e = &it->second;
    if (!e) e = &fileEntry(name);
    if (!e->error.empty()) {
        error = e->error;
        return nullptr;
    }
    if (file) *file = e->file;
    return &e->object;
}

bool TemplateLibrary::parse(const std::string& text, const std::string& file, nlohmann::json& object,
                            std::string& error) {
    // Measured on the raw text, so that text nested too deep never reaches the parser.
    if (jsonDepth(text) > kMaxJsonDepth) {
        error = fmt::format("{}: nested deeper than {} levels", file, kMaxJsonDepth);
        return false;
    }
    // With exceptions turned off, bad text gives a discarded value instead of a throw.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = file + ": not valid JSON";
        return false;
    }
    // The order matters: on a non-const value, operator[] throws for an array and inserts a null
    // for an absent key.
    if (!j.is_object() || !j.contains("object") || !j["object"].is_object()) {
        error = file + ": a template file is {\"name\": ..., \"object\": {...}}";
        return false;
    }
    object = std::move(j["object"]);
    return true;
}

void TemplateLibrary::add(const std::string& name, nlohmann::json object) {
    Session::current().slot<MadeTemplates>().entries[name] = Entry{std::move(object), "template " + name, ""};
}

void TemplateLibrary::clear() { Session::current().slot<MadeTemplates>().entries.clear(); }

SceneObject* TemplateLibrary::instantiate(World& world, const TemplateRef& ref, glm::vec3 position, glm::quat rotation,
                                          SceneObject* parent) {
    SceneBuilder builder(world, "template " + ref.name);
    SceneObject* root = builder.addTemplate(ref.name, parent);
    // Placed before the commit, so that the commit already finds the object where it belongs.
    if (root) {
        root->transform().localPosition = position;
        root->transform().localRotation = rotation;
        if (parent) {
            root->setPosition(position);
            root->setRotation(rotation);
        }
    }
    // A failed commit returns null even when a root was made.
    if (!builder.commit()) {
        for (const auto& e : builder.errors()) Log::error(e.text());
        return nullptr;
    }
    return root;
}

}  // namespace engine
