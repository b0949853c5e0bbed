// Template files, including ones that name themselves or other templates.
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/TemplateLibrary.h"

// Parses the input as one template and, if that succeeds, registers it as "fuzz" and builds it
// into a world shared by all inputs of the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::World* world = [] {
        engine::Log::setEcho(false);
        return new engine::World();
    }();
    // Templates outlive a call, so without this an input could refer to one left by an earlier
    // input.
    engine::TemplateLibrary::clear();
    nlohmann::json object;
    std::string error;
    if (engine::TemplateLibrary::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", object,
                                       error)) {
        engine::TemplateLibrary::add("fuzz", std::move(object));
        engine::SceneBuilder builder(*world, "fuzz.json");
        builder.addTemplate("fuzz");
        builder.check();
    }
    engine::Log::clear();
    return 0;
}
