/*
 * Checks that key names and the parser agree in both directions. Every key's own name must parse
 * back to that key, other spellings and aliases must reach the right one, and near misses must
 * fail with a message that quotes the input.
 */
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "engine/input/key.h"

namespace engine {
namespace {

TEST(KeyNames, EveryKeyParsesBackFromItsName) {
    // Walking by index relies on the key values running from 0 to kKeyCount - 1 without gaps. A
    // key added without a name the parser knows fails here.
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        const Key key = static_cast<Key>(i);
        SCOPED_TRACE(keyName(key));
        const Result<Key> parsed = parseKey(keyName(key));
        ASSERT_TRUE(parsed.ok()) << parsed.detail();
        EXPECT_EQ(*parsed, key);
    }
    EXPECT_EQ(keyName(Key::Count), "?");
}

TEST(KeyNames, ParsingIgnoresCaseAndKnowsTheAliases) {
    struct Row {
        std::string_view text;
        Key key;
    };
    constexpr std::array<Row, 12> rows = {{
        {"Escape", Key::Escape},
        {"escape", Key::Escape},
        {"ESCAPE", Key::Escape},
        {"back", Key::Escape},
        {"Enter", Key::Return},
        {"space", Key::Space},
        {"leftshift", Key::LeftShift},
        {"q", Key::Q},
        {"0", Key::Digit0},
        {"9", Key::Digit9},
        {"f1", Key::F1},
        {"F12", Key::F12},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Result<Key> parsed = parseKey(row.text);
        ASSERT_TRUE(parsed.ok()) << parsed.detail();
        EXPECT_EQ(*parsed, row.key);
        // A successful parse leaves no message behind, so a filled detail means failure.
        EXPECT_TRUE(parsed.detail().empty());
    }
    EXPECT_EQ(kBackKey, Key::Escape);
}

TEST(KeyNames, UnknownNamesGiveAnErrorNamingTheInput) {
    // Near misses: F13 is one past F12, "Esc" is not an alias, a leading space is not trimmed, and
    // "Left Shift" fails although "leftshift" parses.
    constexpr std::array<std::string_view, 7> bad = {"", "F13", "Esc", "AA", " A", "10", "Left Shift"};
    for (std::string_view text : bad) {
        SCOPED_TRACE(text);
        const Result<Key> parsed = parseKey(text);
        EXPECT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.detail().rfind("input: ", 0), 0u) << parsed.detail();
        // An empty name only has to give the "input: " prefix; the quoted text is checked for the
        // others.
        if (!text.empty()) {
            EXPECT_NE(parsed.detail().find("'" + std::string(text) + "'"), std::string::npos)
                << parsed.detail();
        }
    }
}

}  // namespace
}  // namespace engine
