/*
 * Checks the replaceable source of local time and the conversion between UTC instants, local
 * calendar times and file times. Both the source and the TZ variable are shared by the whole
 * process, so the fixtures put them back after each test. Conversions use fixed zones with
 * whole-hour offsets, so the results do not depend on where the machine stands.
 */
#include "engine/files/local_time.h"

#include <array>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace engine {
namespace {

using namespace std::chrono;

class LocalTimeSourceTest : public ::testing::Test {
  protected:
    void TearDown() override { setLocalTimeSource({}); }
};

TEST_F(LocalTimeSourceTest, ReplacedSourceIsWhatNowReturnsAndCanBePutBack) {
    const CalendarTime leapNight{2024, 2, 29, 23, 59, 58};
    const CalendarTime newYear{2025, 1, 1, 0, 0, 0};
    // The call returns the source it replaces, and an empty one stands for the system clock. The
    // lambda refers to a local, so the source may only be called while this test body runs.
    EXPECT_FALSE(setLocalTimeSource([&] { return leapNight; }));  // the system clock was active
    EXPECT_EQ(localNow(), leapNight);

    CalendarTimeSource previous = setLocalTimeSource([&] { return newYear; });
    EXPECT_EQ(localNow(), newYear);
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous(), leapNight);

    setLocalTimeSource(previous);
    EXPECT_EQ(localNow(), leapNight);
}

TEST_F(LocalTimeSourceTest, EmptySourceGoesBackToTheSystemClock) {
    setLocalTimeSource([] { return CalendarTime{1999, 12, 31, 23, 59, 59}; });
    setLocalTimeSource({});
    // The replaced source would give 1999, so a lower bound is enough to tell it from the real
    // clock.
    EXPECT_GE(localNow().year, 2024);
}

// Sets TZ for one test and restores it after.
class LocalTimeZoneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Copied at once, since a later setenv may invalidate the pointer that getenv returned.
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    void TearDown() override {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // tzset makes the C library read TZ again; changing the variable alone may leave the old zone
    // in use.
    static void useZone(const char* tz) {
        ::setenv("TZ", tz, 1);
        ::tzset();
    }

  private:
    // Empty means TZ was not set at all, which is restored by unsetting it and not by an empty
    // value.
    std::optional<std::string> saved_;
};

TEST_F(LocalTimeZoneTest, ConvertsToTheLocalCalendar) {
    struct Row {
        const char* tz;  // POSIX form: "XYZ-2" is two hours ahead of UTC
        CalendarTime expected;
    };
    // 23:59:58 UTC on 29 February. Two hours ahead gives 01:59:58 on 1 March; twelve hours behind
    // gives 11:59:58 on the same day.
    const sys_seconds instant = sys_days{year{2024} / February / 29} + hours{23} + minutes{59} + seconds{58};
    const std::array<Row, 3> rows{{
        {"UTC0", {2024, 2, 29, 23, 59, 58}},
        {"XYZ-2", {2024, 3, 1, 1, 59, 58}},     // across a month end
        {"XYZ+12", {2024, 2, 29, 11, 59, 58}},  // behind UTC
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tz);
        useZone(row.tz);
        EXPECT_EQ(toLocalCalendarTime(instant), row.expected);
    }
    useZone("XYZ-1");
    EXPECT_EQ(toLocalCalendarTime(sys_days{year{2024} / December / 31} + hours{23} + seconds{5}),
              (CalendarTime{2025, 1, 1, 0, 0, 5}));  // across a year end
}

TEST_F(LocalTimeZoneTest, CalendarTimesAndFileTimesNameTheSameInstant) {
    useZone("XYZ-2");
    const sys_seconds instant = sys_days{year{2024} / March / 1} + hours{1} + minutes{59} + seconds{58};
    EXPECT_EQ(toLocalCalendarTime(instant), (CalendarTime{2024, 3, 1, 3, 59, 58}));
    // The way back: 03:59:58 less the two hours of the zone is 01:59:58 UTC again.
    EXPECT_EQ(fromLocalCalendarTime({2024, 3, 1, 3, 59, 58}), instant);
    EXPECT_EQ(fromFileTime(toFileTime(instant)), instant);
}

}  // namespace
}  // namespace engine
