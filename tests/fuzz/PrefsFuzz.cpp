// The preference file loader: any bytes give either values or a short reason, never a crash.
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t keys = 0;
    const std::string problem = engine::PrefStore::checkText(text, &keys);
    if (!problem.empty() && problem.size() > 300) __builtin_trap();  // messages quote short prefixes only
    return 0;
}
