#pragma once
// The local calendar date and time of day. Game logic reads "now" only through localNow(), whose source
// can be replaced so a recorded or scripted run sees the same dates again. Main thread only.
#include <chrono>
#include <filesystem>
#include <functional>
#include <utility>

namespace engine {

struct CalendarTime {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..60 (60 only on a leap second)

    bool operator==(const CalendarTime&) const = default;
};

using CalendarTimeSource = std::function<CalendarTime()>;

// The time point in the machine's local time zone.
CalendarTime toLocalCalendarTime(std::chrono::system_clock::time_point time);
// The machine's clock in local time; the source localNow() uses unless replaced.
CalendarTime systemLocalTime();

// The instant a local calendar time names (daylight saving resolved by the C library).
std::chrono::system_clock::time_point fromLocalCalendarTime(const CalendarTime& time);
// The calendar time on a clock without a zone (its fields read as if in UTC), so that the difference of
// two is what the clock on the wall shows: noon 30 days ago and noon today are 30 days apart even when
// summer time began in between.
std::chrono::sys_seconds wallClockTime(const CalendarTime& time);

// The same instant on the clock file write times use, and back.
std::filesystem::file_time_type toFileTime(std::chrono::system_clock::time_point time);
std::chrono::system_clock::time_point fromFileTime(std::filesystem::file_time_type time);

// The current local date and time from the active source.
CalendarTime localNow();
// Makes localNow() ask source from now on; an empty source restores systemLocalTime. Returns the previous
// source (empty when it was the system clock) so the caller can put it back.
CalendarTimeSource setLocalTimeSource(CalendarTimeSource source);

}  // namespace engine
