#pragma once
// Stored counts (coins, health packs, grenades, rewards) change by addition; a sum past the
// 32-bit limits stops at the limit instead of wrapping, so a rich player never turns poor.

#include <cstdint>
#include <string_view>

namespace engine {

// value + amount, held within the 32-bit range.
std::int32_t saturatingAdd(std::int32_t value, std::int64_t amount);
// Adds `amount` (negative takes away) to the integer at `key` in the installed store, saturating;
// returns the new value.
std::int32_t addToStoredCount(std::string_view key, std::int64_t amount);

}  // namespace engine
