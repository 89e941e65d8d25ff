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
    if (::localtime_r(&seconds, &parts) == nullptr) return {};  // out of the C library's range
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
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
    activeSource() = std::move(source);
    return previous;
}

}  // namespace engine
