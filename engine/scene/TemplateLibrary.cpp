#include "engine/scene/TemplateLibrary.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {
namespace {
struct Entry {
    nlohmann::json object;
    std::string file;
    std::string error;
};
std::map<std::string, Entry>& cache() {
    static std::map<std::string, Entry> c;
    return c;
}
bool validName(const std::string& name) {
    // Names come from scene files: keep them inside the templates folder.
    if (name.empty() || name.size() > 100) return false;
    for (char ch : name) {
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-')) return false;
    }
    return true;
}
}  // namespace

const nlohmann::json* TemplateLibrary::get(const std::string& name, std::string& error, std::string* file) {
    auto& c = cache();
    auto it = c.find(name);
    if (it == c.end()) {
        Entry e;
        if (!validName(name)) {
            e.error = fmt::format("template name '{}' is not a plain name", name);
        } else {
            const auto path = Assets::templatePath(name);
            e.file = path.string();
            std::ifstream in(path);
            std::stringstream text;
            if (in) text << in.rdbuf();
            if (!in) e.error = fmt::format("template '{}' not found ({})", name, e.file);
            else parse(text.str(), e.file, e.object, e.error);
        }
        it = c.emplace(name, std::move(e)).first;
    }
    if (!it->second.error.empty()) {
        error = it->second.error;
        return nullptr;
    }
    if (file) *file = it->second.file;
    return &it->second.object;
}

bool TemplateLibrary::parse(const std::string& text, const std::string& file, nlohmann::json& object,
                            std::string& error) {
    if (jsonDepth(text) > kMaxJsonDepth) {
        error = fmt::format("{}: nested deeper than {} levels", file, kMaxJsonDepth);
        return false;
    }
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = file + ": not valid JSON";
        return false;
    }
    if (!j.is_object() || !j.contains("object") || !j["object"].is_object()) {
        error = file + ": a template file is {\"name\": ..., \"object\": {...}}";
        return false;
    }
    object = std::move(j["object"]);
    return true;
}

void TemplateLibrary::add(const std::string& name, nlohmann::json object) {
    cache()[name] = Entry{std::move(object), "template " + name, ""};
}

void TemplateLibrary::clear() { cache().clear(); }

SceneObject* TemplateLibrary::instantiate(World& world, const TemplateRef& ref, glm::vec3 position, glm::quat rotation,
                                          SceneObject* parent) {
    SceneBuilder builder(world, "template " + ref.name);
    SceneObject* root = builder.addTemplate(ref.name, parent);
    if (root) {
        root->transform().localPosition = position;
        root->transform().localRotation = rotation;
        if (parent) {
            root->setPosition(position);
            root->setRotation(rotation);
        }
    }
    if (!builder.commit()) {
        for (const auto& e : builder.errors()) Log::error(e.text());
        return nullptr;
    }
    return root;
}

}  // namespace engine
