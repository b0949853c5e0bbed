// Level geometry files: parsed, then turned into the geometry the baker reads.
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/nav/NavLevel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::setEcho(false);
    std::string error;
    auto level = engine::NavLevel::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", &error);
    if (level) {
        (void)level->terrain.height(1.5f, -2.5f);
        (void)level->geometry();
    }
    engine::Log::clear();
    return 0;
}
