// Level geometry files: parsed, turned into the geometry the baker reads, and baked when small.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/nav/NavLevel.h"
#include "engine/nav/NavMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::setEcho(false);
    std::string error;
    auto level = engine::NavLevel::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json",
                                         &error);
    if (level) {
        (void)level->terrain.height(1.5f, -2.5f);
        const engine::NavGeometry geometry = level->geometry();
        // Whatever the file holds reaches the baker; a level a few tiles wide bakes in milliseconds.
        if (std::max(level->terrain.size.x, level->terrain.size.y) <= 40.0f && geometry.vertices.size() <= 4000) {
            engine::NavBuildSettings settings = level->settings;
            settings.threads = 1;
            (void)engine::NavMesh::build(geometry, settings, &error);
        }
    }
    engine::Log::clear();
    return 0;
}
