/*
 * Converts between instants, local calendar fields and file write times, and answers what the time
 * is now through a replaceable source. localNow() calls the source kept in one function-local
 * static and, while that is empty, falls back to the system clock passed through
 * toLocalCalendarTime(). setLocalTimeSource() swaps that static without a lock. The conversions
 * never consult it, so a replaced source changes what "now" is but not how a given instant is
 * converted.
 */
#include "engine/files/local_time.h"

#include <ctime>

namespace engine {
namespace {

CalendarTimeSource& activeSource() {
    static CalendarTimeSource source;
    return source;
}

}  // namespace

CalendarTime toLocalCalendarTime(std::chrono::system_clock::time_point time) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    // The empty braces yield the struct's defaults, 1970-01-01 00:00:00, not zeroed fields.
    if (::localtime_r(&seconds, &parts) == nullptr) return {};  // out of the C library's range
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

std::chrono::system_clock::time_point fromLocalCalendarTime(const CalendarTime& time) {
    std::tm parts{};
    parts.tm_year = time.year - 1900;
    parts.tm_mon = time.month - 1;
    parts.tm_mday = time.day;
    parts.tm_hour = time.hour;
    parts.tm_min = time.minute;
    parts.tm_sec = time.second;
    // Negative makes mktime work out whether summer time applies. The zero left by the initialiser
    // would mean standard time, putting a summer noon one hour late.
    parts.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(::mktime(&parts));
}

std::chrono::sys_seconds wallClockTime(const CalendarTime& time) {
    using namespace std::chrono;
    // Oversized fields carry: 31 April counts as 1 May, and 23:59:60 as the next midnight.
    return sys_days{year{time.year} / time.month / time.day} + hours{time.hour} + minutes{time.minute} +
           seconds{time.second};
}

namespace {

// file_clock's conversions where the standard library has them. libc++ 13 (the web build) has none;
// its file clock counts from the system clock's epoch, so the time since the epoch carries over.
template <class FileClock = std::chrono::file_clock>
std::filesystem::file_time_type fileTimeOf(std::chrono::system_clock::time_point time) {
    // The clock is a template parameter so that a missing from_sys selects the other branch
    // instead of failing to compile.
    if constexpr (requires { FileClock::from_sys(time); }) {
        return FileClock::from_sys(time);
    } else {
        using Duration = std::filesystem::file_time_type::duration;
        return std::filesystem::file_time_type(std::chrono::duration_cast<Duration>(time.time_since_epoch()));
    }
}

template <class FileClock = std::chrono::file_clock>
std::chrono::system_clock::time_point systemTimeOf(std::filesystem::file_time_type time) {
    using std::chrono::system_clock;
    if constexpr (requires { FileClock::to_sys(time); }) {
        return std::chrono::time_point_cast<system_clock::duration>(FileClock::to_sys(time));
    } else {
        return system_clock::time_point(
            std::chrono::duration_cast<system_clock::duration>(time.time_since_epoch()));
    }
}

}  // namespace

std::filesystem::file_time_type toFileTime(std::chrono::system_clock::time_point time) {
    return fileTimeOf(time);
}

std::chrono::system_clock::time_point fromFileTime(std::filesystem::file_time_type time) {
    return systemTimeOf(time);
}

CalendarTime systemLocalTime() {
    return toLocalCalendarTime(std::chrono::system_clock::now());
}

CalendarTime localNow() {
    const CalendarTimeSource& source = activeSource();
    return source ? source() : systemLocalTime();
}

CalendarTimeSource setLocalTimeSource(CalendarTimeSource source) {
    // The moved-from source is unspecified until the next line assigns it, so nothing may read it
    // in between.
    CalendarTimeSource previous = std::move(activeSource());
    activeSource() = std::move(source);
    return previous;
}

}  // namespace engine
