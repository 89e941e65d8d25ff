/*
 * Checks that the table of defaults answers 0 for an unknown name, matches names whole and lets a
 * later registration replace an earlier one.
 */
#include "engine/store/store_defaults.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class StoreDefaultsTest : public ::testing::Test {
  protected:
    // The table is static and would carry its entries into the next test.
    void TearDown() override { StoreDefaults::clear(); }
};

TEST_F(StoreDefaultsTest, RegisteredValueElseZeroLastRegistrationWins) {
    EXPECT_EQ(StoreDefaults::defaultFor("volume"), 0);
    StoreDefaults::registerDefault("volume", 80);
    StoreDefaults::registerDefault("laps", -3);
    StoreDefaults::registerDefault("volume", 65);
    EXPECT_EQ(StoreDefaults::defaultFor("volume"), 65);
    EXPECT_EQ(StoreDefaults::defaultFor("laps"), -3);
    EXPECT_EQ(StoreDefaults::defaultFor("vol"), 0);  // no prefix matching

    StoreDefaults::clear();
    EXPECT_EQ(StoreDefaults::defaultFor("volume"), 0);
}

}  // namespace
}  // namespace engine
