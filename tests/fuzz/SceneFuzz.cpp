// Scene files: parsed and built into a scratch world without hooks, as `hunt validate` does.
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The world is made on the first input and reused for all later ones, so its set-up and the
    // silencing of the log happen once.
    static engine::World* world = [] {
        engine::Log::setEcho(false);
        return new engine::World();
    }();
    std::string error;
    const auto scene = engine::SceneFiles::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json",
                                                 error);
    // A failed parse is known by its error text; only a scene without one is built.
    if (error.empty()) {
        engine::SceneBuilder builder(*world, "fuzz.json");
        builder.addObjects(scene["objects"]);
        builder.check();
    }
    // Otherwise log lines would pile up from input to input.
    engine::Log::clear();
    return 0;
}
