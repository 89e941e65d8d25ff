/*
 * Gives argument lists to a CommandLine and reads back the values, the usage text or the refusal.
 * parse answers with a bool and leaves the reason in error(), which the tests search for a telling
 * part. A flag outside the built-in set has to be registered with addFlag before parse takes it.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/app/command_line.h"

namespace engine {
namespace {

TEST(CommandLine, ReadsTheCoreFlags) {
    CommandLine flags;
    // Covers both spellings of a value, as the next argument and after '='. The assert ends the
    // test before any value is read from a failed parse.
    ASSERT_TRUE(flags.parse({"--headless", "--data-dir", "/tmp/d", "--seed=42", "--script", "s.txt"}))
        << flags.error();
    EXPECT_TRUE(flags.headless());
    EXPECT_FALSE(flags.console());
    EXPECT_EQ(flags.dataDir(), "/tmp/d");
    EXPECT_EQ(flags.seed(), 42u);
    EXPECT_EQ(flags.script(), "s.txt");
}

TEST(CommandLine, RefusesBadInputWithAClearError) {
    struct Row {
        std::vector<std::string> args;
        const char* error;
    };
    // The size is written out, so a new row needs 11 raised too; raised without a row, the spare
    // entry's null error would reach find.
    const std::array<Row, 11> rows = {{
        {{"--fly"}, "unknown flag '--fly'"},
        {{"--data-dir", "--headless"}, "flag '--data-dir' needs a value DIR, got the flag '--headless'"},
        {{"--data-dir", ""}, "flag '--data-dir' needs a value DIR, got an empty one"},
        {{"--data-dir="}, "flag '--data-dir' needs a value DIR, got an empty one"},
        {{"--script=--console"}, "flag '--script' needs a value FILE, got the flag '--console'"},
        {{"headless"}, "unknown flag 'headless'"},
        {{"--data-dir"}, "needs a value DIR"},
        {{"--seed", "abc"}, "--seed needs a whole number"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--headless", "--headless"}, "given twice"},
        {{"--console", "--script", "x"}, "give one of them"},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        CommandLine flags;
        EXPECT_FALSE(flags.parse(row.args));
        EXPECT_NE(flags.error().find(row.error), std::string::npos) << flags.error();
    }
}

TEST(CommandLine, LayersAddTheirOwnFlags) {
    CommandLine flags;
    // The same arguments are parsed twice on one object, so only the registration in between can
    // change the result.
    EXPECT_FALSE(flags.parse({"--tier", "0"}));
    flags.addFlag({"--tier", "N", "graphics tier"});
    ASSERT_TRUE(flags.parse({"--tier", "0"}));
    EXPECT_EQ(flags.value("--tier"), "0");
    EXPECT_NE(flags.usage("rideout").find("--tier N"), std::string::npos);
}

}  // namespace
}  // namespace engine
