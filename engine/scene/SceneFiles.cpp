/*
 * Reads scene files and builds them into a world through SceneBuilder. A scene can be read ahead:
 * prepare() parses it on another thread, ready() polls, and build() takes the result or reads the
 * file itself. Only reading and parsing run in the background; objects are made by the thread that
 * calls build(). validateAll() runs the same steps over a whole assets folder and discards what it
 * makes.
 */
#include "engine/scene/SceneFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/TemplateLibrary.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

std::string SceneFiles::fileFor(const std::string& nameOrPath) {
    // A slash or a .json ending marks a path: "forest.json" is used as it is, while "forest" is
    // looked up in the assets folders.
    const bool isPath = nameOrPath.find('/') != std::string::npos ||
                        (nameOrPath.size() > 5 && nameOrPath.substr(nameOrPath.size() - 5) == ".json");
    return isPath ? nameOrPath : Assets::scenePath(nameOrPath).string();
}

json SceneFiles::read(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot read the scene file";
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), file, error);
}

json SceneFiles::parse(const std::string& text, const std::string& file, std::string& error) {
    // Refused before parsing: building or printing a deeper document would overflow the stack.
    if (jsonDepth(text) > kMaxJsonDepth) {
        error = fmt::format("{}: nested deeper than {} levels", file, kMaxJsonDepth);
        return {};
    }
    try {
        json j = json::parse(text);
        // Callers index "objects" on a const value, which requires the key to exist. Whether it is
        // a list is left to addObjects().
        if (!j.is_object() || !j.contains("objects")) {
            error = file + ": a scene file is {\"name\": ..., \"objects\": [...]}";
            return {};
        }
        return j;
    } catch (const json::parse_error& e) {
        error = fmt::format("{}: not valid JSON (byte {}: {})", file, e.byte, e.what());
        return {};
    } catch (const json::exception& e) {
        error = fmt::format("{}: not valid JSON ({})", file, e.what());  // 1e999 and the like
        return {};
    }
}

std::vector<LoadError> SceneFiles::buildInto(World& world, const json& scene, const std::string& file,
                                             std::string& sceneName) {
    // Without a "name" the file's stem serves: scenes/forest.json becomes "forest".
    sceneName = scene.value("name", fs::path(file).stem().string());
    SceneBuilder builder(world, file);
    builder.addObjects(scene["objects"]);
    builder.commit();
    return builder.errors();
}

bool SceneFiles::build(World& world, const std::string& nameOrPath, std::string& sceneName) {
    const std::string file = fileFor(nameOrPath);
    json scene;
    std::string error;
    // The key is the text as given, so a scene prepared by name is not found by its path.
    if (auto it = prepared_.find(nameOrPath); it != prepared_.end()) {
        // Waits if the read is still running. The result is copied because erasing the entry may
        // destroy the shared one. Each prepared result serves one build, and the next reads the
        // file again.
        Parsed p = it->second.get();
        prepared_.erase(it);
        scene = std::move(p.scene);
        error = std::move(p.error);
    } else {
        scene = read(file, error);
    }
    if (!error.empty()) {
        Log::error(error);
        return false;
    }
    auto errors = buildInto(world, scene, file, sceneName);
    for (const auto& e : errors) Log::error(e.text());
    return errors.empty();
}

void SceneFiles::prepare(const std::string& nameOrPath) {
    if (prepared_.count(nameOrPath)) return;
    const std::string file = fileFor(nameOrPath);
    // The path is worked out beforehand and captured by value, so the worker touches neither the
    // assets list nor prepared_.
    prepared_[nameOrPath] = std::async(std::launch::async, [file] {
                                Parsed p;
                                p.scene = read(file, p.error);
                                return p;
                            }).share();
}

bool SceneFiles::available(const std::string& nameOrPath, std::string& error) {
    if (auto it = prepared_.find(nameOrPath); it != prepared_.end()) {
        // A prepared scene that is still loading makes this call wait for it.
        const Parsed& p = it->second.get();
        error = p.error;
        return p.error.empty();
    }
    // Parse it now and keep the result for build().
    Parsed p;
    p.scene = read(fileFor(nameOrPath), p.error);
    error = p.error;
    if (!p.error.empty()) return false;
    // A promise fulfilled on the spot gives the same kind of future as prepare(), so build() need
    // not tell them apart. A failed read is not stored, so the next call tries the file again.
    std::promise<Parsed> done;
    done.set_value(std::move(p));
    prepared_[nameOrPath] = done.get_future().share();
    return true;
}

bool SceneFiles::ready(const std::string& nameOrPath) {
    auto it = prepared_.find(nameOrPath);
    // Nothing is pending for a scene that was not prepared, so there is nothing to wait for;
    // build() will read it then.
    if (it == prepared_.end()) return true;
    return it->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::vector<std::string> SceneFiles::validateAll(const fs::path& root) {
    std::vector<std::string> problems;
    // One world serves all files, because check() discards the objects of each before the next is
    // built.
    World scratch;
    auto listJson = [](const fs::path& dir) {
        std::vector<fs::path> files;
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) return files;
        for (auto& e : fs::directory_iterator(dir, ec))
            if (e.path().extension() == ".json") files.push_back(e.path());
        // Directory order is unspecified; sorting keeps the report the same from run to run.
        std::sort(files.begin(), files.end());
        return files;
    };
    for (const auto& file : listJson(root / "scenes")) {
        std::string error;
        json scene = read(file.string(), error);
        if (!error.empty()) {
            problems.push_back(error);
            continue;
        }
        SceneBuilder builder(scratch, file.string());
        builder.addObjects(scene["objects"]);
        builder.check();
        for (const auto& e : builder.errors()) problems.push_back(e.text());
    }
    for (const auto& file : listJson(root / "templates")) {
        SceneBuilder builder(scratch, file.string());
        std::string error;
        // Asked for first, so that a template that cannot be loaded is reported once and not
        // built.
        if (!TemplateLibrary::get(file.stem().string(), error)) {
            problems.push_back(error);
            continue;
        }
        builder.addTemplate(file.stem().string());
        builder.check();
        for (const auto& e : builder.errors()) problems.push_back(e.text());
    }
    return problems;
}

}  // namespace engine
