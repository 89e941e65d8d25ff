// The engine's one result type and its check for programmer mistakes.
#include "engine/core/result.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// Partial success counts as ok, so code that tests only ok() or the bool conversion carries on
// with it and has to ask partial() to notice what is left out.
TEST(Result, TheThreeOutcomesReadAsTheySay) {
    struct Row {
        const char* name;
        Status status;
        bool ok, partial, failed;
    };
    const Row rows[] = {
        {"success", Status::success(), true, false, false},
        {"partial", Status::partial("2 of 3 written"), true, true, false},
        {"failure", Status::failure("disk full"), false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.status.ok(), row.ok);
        EXPECT_EQ(static_cast<bool>(row.status), row.ok);
        EXPECT_EQ(row.status.partial(), row.partial);
        EXPECT_EQ(row.status.failed(), row.failed);
    }
    EXPECT_EQ(Status::partial("2 of 3 written").detail(), "2 of 3 written");
    EXPECT_TRUE(Status::success().detail().empty());
}

TEST(Result, AValueComesWithSuccessAndPartialSuccessOnly) {
    Result<std::vector<int>> whole = Result<std::vector<int>>::success({1, 2, 3});
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), 3u);

    auto some = Result<std::vector<int>>::partial({1}, "the rest timed out");
    ASSERT_TRUE(some.ok());
    EXPECT_TRUE(some.partial());
    EXPECT_EQ(some.value(), std::vector<int>{1});
    EXPECT_EQ(some.detail(), "the rest timed out");

    // The failure carries no string, yet it converts to a Result of one, so a function can return
    // another call's failure without repeating its detail.
    Result<std::string> none = Status::failure("missing");  // a failure passes through as it is
    EXPECT_FALSE(none);
    EXPECT_EQ(none.detail(), "missing");
    EXPECT_EQ(none.valueOr("fallback"), "fallback");
}

struct Sized {
    float size = 1;
    void set(float value) {
        // The check yields its condition as a bool, so where execution continues after a failure
        // the early return keeps the old size.
        if (!RIDEOUT_CHECK(value > 0, "size must be above 0")) return;
        size = value;
    }
};

#ifndef NDEBUG
// Each death assertion runs its statement in a child process, so the abort does not end the test
// run. The expected text is a regular expression, hence the escaped parentheses.
TEST(CheckDeathTest, DebugBuildsStopAtTheMistake) {
    Sized sized;
    EXPECT_DEATH(sized.set(-1), "size must be above 0");
    Result<int> failed = Status::failure("gone");
    EXPECT_DEATH((void)failed.value(), "value\\(\\) of a failed Result");
    EXPECT_DEATH(Result<int>(Status::success()), "must be a failure");
}
#else
TEST(Check, ReleaseBuildsLogOncePerSiteAndGoOnWithASafeValue) {
    LogCapture log;
    Sized sized;
    sized.set(-1);
    // Reaches the same check in set as the call before, so the error count below stays at 1
    // although both calls are refused.
    sized.set(-2);
    EXPECT_EQ(sized.size, 1);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "check failed: size must be above 0"));
    sized.set(3);
    EXPECT_EQ(sized.size, 3);

    const Result<int> failed = Status::failure("gone");
    // A failed Result hands out a value-initialised int, which is 0.
    EXPECT_EQ(failed.value(), 0);
    // A success status brings no value with it, so the Result built from it counts as failed.
    Result<int> empty(Status::success());
    EXPECT_TRUE(empty.failed());
}
#endif

}  // namespace
}  // namespace engine
