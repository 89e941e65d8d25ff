/*
 * Tests the JSON reader against a folder of conformance files and against small documents written
 * in place. Parsing returns a result that is either a value or an error. Values are then read by
 * key, index or text, where a missing step gives an absent value instead of a failure. The last
 * test bounds how deep a document may nest.
 */
#include "engine/json/json_value.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/files/file_io.h"

namespace engine {
namespace {

// JSONTestSuite: y_ must parse, n_ must be refused, i_ may go either way but must not crash.
TEST(JsonValue, JsonTestSuite) {
    const std::filesystem::path suite = std::string(RIDEOUT_SHARED_TESTDATA) + "/json-test-suite";
    ASSERT_TRUE(std::filesystem::is_directory(suite)) << suite;
    int cases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(suite)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(name);
        auto text = readFileText(entry.path());
        ASSERT_TRUE(text.ok());
        const auto parsed = JsonValue::parse(*text);
        ++cases;
        if (name[0] == 'y') {
            EXPECT_TRUE(parsed.ok()) << parsed.detail();
        } else if (name[0] == 'n') {
            EXPECT_FALSE(parsed.ok());
        }
        if (parsed.ok()) (void)parsed->dump();  // any string content dumps without throwing
    }
    // Guards against a folder that is nearly empty, where the loop would pass after checking next
    // to nothing.
    EXPECT_GT(cases, 250);
}

TEST(JsonValue, IndexEnumerateAndReadAsText) {
    const auto parsed =
        JsonValue::parse(R"({"slots":[{"slotid":"1a","n":12,"ok":true,"x":null,"o":{}},[1]],"s":"t"})");
    ASSERT_TRUE(parsed.ok()) << parsed.detail();
    const JsonValue& root = *parsed;
    EXPECT_TRUE(root.isObject());
    EXPECT_EQ(root.size(), 2u);
    const JsonValue slots = root["slots"];
    ASSERT_TRUE(slots.isArray());
    ASSERT_EQ(slots.items().size(), 2u);
    const JsonValue slot = slots.at(0);
    EXPECT_EQ(slot["slotid"].text(), "1a");
    EXPECT_EQ(slot["n"].text(), "12");
    EXPECT_EQ(slot["ok"].text(), "true");
    // Text exists for strings, numbers and booleans, but not for null or objects. A null member
    // still differs from a missing one: it exists and isNull is true.
    EXPECT_FALSE(slot["x"].text());
    EXPECT_TRUE(slot["x"].isNull());
    EXPECT_FALSE(slot["o"].text());
    EXPECT_FALSE(slot["missing"].exists());
    EXPECT_FALSE(slot["missing"]["deeper"].exists());  // absent all the way down, no failure
    EXPECT_FALSE(slots.at(7).exists());
    EXPECT_FALSE(root["s"]["k"].exists());
    EXPECT_EQ(slots.at(1).dump(), "[1]");
    // Asking a string for its items gives an empty list, so callers can loop without checking the
    // type first.
    EXPECT_EQ(root["s"].items().size(), 0u);

    // Values keep the document alive after the root is gone.
    JsonValue kept;
    {
        // The parsed result dies at the end of this block, so the kept value must share ownership
        // of the document and not point into it.
        auto other = JsonValue::parse(R"({"a":{"b":"c"}})");
        kept = (*other)["a"];
    }
    EXPECT_EQ(kept["b"].text(), "c");
}

TEST(JsonValue, RefusesDeepNestingAndObjectsWithoutCommas) {
    // Nesting this deep could exhaust the stack of a recursive parser, so it must be refused with
    // an error. The limit has to lie somewhere from 100, accepted below, up to 100000.
    EXPECT_FALSE(JsonValue::parse(std::string(100000, '[') + std::string(100000, ']')).ok());
    EXPECT_FALSE(JsonValue::parse(R"({"slots":[{"a":1}{"b":2}]})").ok());
    EXPECT_TRUE(JsonValue::parse(std::string(100, '[') + std::string(100, ']')).ok());
}

}  // namespace
}  // namespace engine
