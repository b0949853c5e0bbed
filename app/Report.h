#pragma once
// The JSON report of a headless run: scene, frame, time, time scale, every stored key with its
// type, the log, active objects, texts, the buttons on screen, chosen fields and the level's result.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class PrefStore;
class SceneObject;
class World;
}  // namespace engine

namespace app {

nlohmann::json prefsReport(const engine::PrefStore& store);
// Every button a person could click now: path -> [x, y, w, h], the lower-left corner and size in
// reference-canvas pixels (origin at the canvas's lower-left, as in "drag" steps).
// `hidden` are elements the window leaves undrawn (touch controls on a desktop).
nlohmann::json buttonsReport(const engine::World& world, const std::vector<const engine::SceneObject*>& hidden = {});
nlohmann::json buildReport(engine::World& world, const engine::PrefStore& store,
                           const std::vector<std::string>& fields);
// Writes a report to `path`; false, with a line on stderr naming the file and the cause, when it
// cannot be written.
bool writeReportFile(const std::string& path, const nlohmann::json& report);
// Where an object is in the world: {"position": [x, y, z], "euler": [pitch, yaw, roll]} in degrees,
// null when there is no object at `path`. Report entries without a dot name objects.
nlohmann::json objectReport(engine::World& world, const std::string& path);
// The value of "Type.field" on the first live component of that type (or on `onPath`).
bool readField(engine::World& world, const std::string& typeDotField, const std::string& onPath, nlohmann::json& out,
               std::string& error);

}  // namespace app
