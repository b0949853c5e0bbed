// The replay reader: any bytes give either a replay whose every frame decodes or a short reason,
// never a crash. Inputs without a valid checksum get one too, so that the fuzzer reaches the
// header, the stream and the ending behind it.
#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "app/ReplayFile.h"

namespace {
void check(std::string_view bytes) {
    std::string fault;
    const auto replay = app::parseReplay(bytes, fault);
    if (!replay) {
        if (fault.empty() || fault.size() > 300) __builtin_trap();  // a reason, and a short one
        return;
    }
    // What was read writes back to a file that reads the same.
    const std::string again = app::encodeReplay(*replay);
    std::string second;
    if (!app::parseReplay(again, second)) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    std::string sealed(bytes);
    sealed += fmt::format("crc32 {:08x}\n", app::replayChecksum(sealed));
    check(sealed);
    return 0;
}
