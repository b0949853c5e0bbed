#pragma once
// The wall clock: local date and time for day-long cooldowns. Tests and scenarios set or move it,
// so that a day passes in a second. Once set, it runs on with the game's unscaled time. Each
// session has its own; a fresh one reads the system's local time.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using LocalTime = std::chrono::local_time<std::chrono::microseconds>;

class Clock {
public:
    static LocalTime now();
    static void set(LocalTime t);
    // Moves the clock forward (or back, when negative); false, and no change, for a step that is
    // not a number, larger than kMaxAdvance, or would take the clock out of the years 1 to 9999.
    static bool advance(double seconds);
    static constexpr double kMaxAdvance = 1e10;  // seconds: about 317 years
    // The clock keeps to the years that format() writes and parse() reads.
    static LocalTime earliest();  // 0001-01-01T00:00:00
    static LocalTime latest();    // 9999-12-31T23:59:59.999999

    // "YYYY-MM-DDTHH:MM:SS" (a space may stand for the T, fractions of a second are allowed), in
    // the years 1 to 9999.
    static std::optional<LocalTime> parse(std::string_view text);
    static std::string format(LocalTime t);  // "YYYY-MM-DDTHH:MM:SS"

    // 100-nanosecond ticks since 00:00 on 1 January of year 1 (proleptic Gregorian).
    static uint64_t ticks(LocalTime t);
    static LocalTime fromTicks(uint64_t ticks);
};

}  // namespace engine
