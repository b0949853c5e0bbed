#include "engine/prefs/StoredCount.h"

#include <algorithm>
#include <limits>

#include "engine/prefs/Prefs.h"

namespace engine {

std::int32_t saturatingAdd(std::int32_t value, std::int64_t amount) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    // Clamp the amount first: value + amount then fits in 64 bits whatever the amount.
    const std::int64_t sum = static_cast<std::int64_t>(value) + std::clamp(amount, lo - hi, hi - lo);
    return static_cast<std::int32_t>(std::clamp(sum, lo, hi));
}

std::int32_t addToStoredCount(std::string_view key, std::int64_t amount) {
    const std::int32_t next = saturatingAdd(Prefs::getInt(key, 0), amount);
    Prefs::setInt(key, next);
    return next;
}

}  // namespace engine
