/*
 * Converts between clock instants, local calendar fields and file times, and holds the replaceable
 * source behind localNow(). An empty source stands for the system clock, so nothing needs to be
 * installed at start.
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
    // The result is then the default CalendarTime, midnight on 1 January 1970.
    if (::localtime_r(&seconds, &parts) == nullptr) return {};  // out of the C library's range
    // The C library counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 is January
    // 2024.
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
    // Negative lets mktime work out daylight saving; the zero from parts{} would declare standard
    // time and shift summer times.
    parts.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(::mktime(&parts));
}

std::chrono::sys_seconds wallClockTime(const CalendarTime& time) {
    using namespace std::chrono;
    return sys_days{year{time.year} / time.month / time.day} + hours{time.hour} + minutes{time.minute} +
           seconds{time.second};
}

std::filesystem::file_time_type toFileTime(std::chrono::system_clock::time_point time) {
    return std::chrono::file_clock::from_sys(time);
}

std::chrono::system_clock::time_point fromFileTime(std::filesystem::file_time_type time) {
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(time));
}

CalendarTime systemLocalTime() {
    return toLocalCalendarTime(std::chrono::system_clock::now());
}

CalendarTime localNow() {
    const CalendarTimeSource& source = activeSource();
    return source ? source() : systemLocalTime();
}

CalendarTimeSource setLocalTimeSource(CalendarTimeSource source) {
    CalendarTimeSource previous = std::move(activeSource());
    // The move above leaves the stored function unspecified, so this assignment must follow even
    // when source is empty.
    activeSource() = std::move(source);
    return previous;
}

}  // namespace engine
