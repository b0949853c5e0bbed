/*
 * Supplies local time that either follows the system clock or runs on from a moment that was set,
 * and converts it to and from text and tick counts. The state lives in the current Session: set()
 * fixes a base, advance() adds to an offset, and now() combines them with the elapsed
 * Time::realtime(). The conversions use none of that state.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

#include "engine/core/Session.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

using namespace std::chrono;

// Without a base, now() follows the system clock; the offset applies in both cases.
struct ClockState {
    std::optional<LocalTime> base;
    double realtimeAtSet = 0.0;
    microseconds offset{0};
};

ClockState& state() { return Session::current().slot<ClockState>(); }

LocalTime systemLocalNow() {
    const auto sys = system_clock::now();
    const std::time_t t = system_clock::to_time_t(sys);
    std::tm tm{};
    localtime_r(&t, &tm);
    const auto day = local_days{year{tm.tm_year + 1900} / month{static_cast<unsigned>(tm.tm_mon + 1)} /
                                std::chrono::day{static_cast<unsigned>(tm.tm_mday)}};
    // The calendar fields stop at whole seconds, so the microseconds come from the system time
    // itself.
    const auto sub = duration_cast<microseconds>(sys.time_since_epoch()) % seconds{1};
    return LocalTime{day.time_since_epoch() + hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec}} + sub;
}

// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr int64_t kDaysToUnixEpoch = 719162;

}  // namespace

LocalTime Clock::earliest() { return LocalTime{local_days{year{1} / January / 1}.time_since_epoch()}; }

// The last microsecond of year 9999, which keeps format() to four-digit years.
LocalTime Clock::latest() {
    return LocalTime{(local_days{year{10000} / January / 1} - microseconds{1}).time_since_epoch()};
}

LocalTime Clock::now() {
    auto& s = state();
    LocalTime t;
    if (s.base) {
        const auto run = duration_cast<microseconds>(duration<double>(Time::realtime() - s.realtimeAtSet));
        t = *s.base + run + s.offset;
    } else {
        t = systemLocalNow() + s.offset;
    }
    // A clock moved to the last moment and left running stops there rather than write year 10000.
    return std::clamp(t, earliest(), latest());
}

// Clears the offset, so earlier advances do not carry over into the new time.
void Clock::set(LocalTime t) {
    auto& s = state();
    s.base = t;
    s.realtimeAtSet = Time::realtime();
    s.offset = microseconds{0};
}

bool Clock::advance(double secs) {
    // Converting a huge or NaN double to microseconds is undefined behaviour.
    if (!(std::fabs(secs) <= kMaxAdvance)) return false;
    // Steps add up: bounding where the clock lands keeps the offset far from overflowing, however
    // many steps come.
    const auto step = duration_cast<microseconds>(duration<double>(secs));
    const LocalTime from = now();
    // Compares the step with the room left instead of adding first: with 10 seconds left before
    // latest(), a step of 15 is refused and nothing changes. Negative steps are measured against
    // earliest() in the same way.
    if (step > microseconds{0} ? latest() - from < step : from - earliest() < -step) return false;
    state().offset += step;
    return true;
}

std::optional<LocalTime> Clock::parse(std::string_view text) {
    int y, mo, d, h, mi;
    double sec;
    char sep;
    const std::string str(text);
    int used = 0;
    // %n is not counted among the 7 conversions; it stores how many characters were read, so
    // trailing text is refused. The widths are maxima, so "2024-1-5 7:03:09" is accepted too.
    if (std::sscanf(str.c_str(), "%4d-%2d-%2d%c%2d:%2d:%lf%n", &y, &mo, &d, &sep, &h, &mi, &sec, &used) != 7 ||
        used != static_cast<int>(str.size()) || (sep != 'T' && sep != ' ')) {
        return std::nullopt;
    }
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // ok() refuses dates that do not exist, such as 30 February.
    if (!ymd.ok() || y < 1 || h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec >= 60) return std::nullopt;
    return LocalTime{local_days{ymd}.time_since_epoch() + hours{h} + minutes{mi}} +
           duration_cast<microseconds>(duration<double>(sec));
}

std::string Clock::format(LocalTime t) {
    // floor rounds down before 1970 as well: one second before the epoch is day -1 at 23:59:59,
    // not a negative time of day. Fractions of a second are dropped.
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{floor<seconds>(t - day)};
    return fmt::format("{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), hms.hours().count(),
                       hms.minutes().count(), hms.seconds().count());
}

// Ticks are 100 ns counted from 0001-01-01, ten to a microsecond; earlier times give 0.
uint64_t Clock::ticks(LocalTime t) {
    const int64_t us = t.time_since_epoch().count();
    const int64_t ticksSinceUnix = us * 10;
    const int64_t epochTicks = kDaysToUnixEpoch * 86400LL * 10'000'000LL;
    const int64_t total = ticksSinceUnix + epochTicks;
    return total < 0 ? 0 : static_cast<uint64_t>(total);
}

LocalTime Clock::fromTicks(uint64_t ticks) {
    const int64_t epochTicks = kDaysToUnixEpoch * 86400LL * 10'000'000LL;
    const int64_t sinceUnix = static_cast<int64_t>(ticks) - epochTicks;
    // The division drops what is below a microsecond: 15 ticks past 1970 become 1 microsecond.
    return LocalTime{microseconds{sinceUnix / 10}};
}

}  // namespace engine
