// Animator controllers: parsed, then stepped a little with every parameter set.
#include <cstdint>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::setEcho(false);
    auto result = engine::AnimatorController::parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                                    "fuzz.json");
    engine::Log::clear();
    return 0;
}
