/*
 * Checks three free functions that turn browser data into engine values: a key code into a Key,
 * orientation angles into a gravity vector, and a link into a page address. Each test walks a
 * table of inputs and expected results and adds the input to the failure message, so a broken row
 * can be told from the others. No scene or shared state is involved, so the tests do not depend on
 * their order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/app/web_page.h"
#include "engine/input/key.h"
#include "engine/input/web_input.h"

namespace engine {
namespace {

TEST(WebInput, KeysByTheirPhysicalCode) {
    struct Case {
        const char* code;
        std::optional<Key> key;
    };
    // A code has to match whole and in its exact case: "KeyA" is a key, "Keyw" and "KeyAA" are
    // not. Function keys stop at F12. Different codes may share a Key, as Numpad5 does with the
    // digit row and BrowserBack with Escape.
    const Case cases[] = {
        {"KeyW", Key::W},
        {"KeyA", Key::A},
        {"KeyZ", Key::Z},
        {"Digit0", Key::Digit0},
        {"Digit9", Key::Digit9},
        {"Numpad5", Key::Digit5},
        {"ArrowLeft", Key::Left},
        {"ArrowUp", Key::Up},
        {"Escape", Key::Escape},
        {"Space", Key::Space},
        {"ShiftLeft", Key::LeftShift},
        {"Enter", Key::Return},
        {"F1", Key::F1},
        {"F9", Key::F9},
        {"F12", Key::F12},
        {"BrowserBack", Key::Escape},
        {"", std::nullopt},
        {"Key", std::nullopt},
        {"Keyw", std::nullopt},
        {"KeyAA", std::nullopt},
        {"F13", std::nullopt},
        {"F0", std::nullopt},
        {"Digit10", std::nullopt},
        {"MetaLeft", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(keyForCode(c.code), c.key) << "'" << c.code << "'";
}

TEST(WebInput, TiltIsGravityInTheScreensAxes) {
    struct Case {
        double beta, gamma, screenAngle;
        Vec3 g;
    };
    // With gamma -30 the x part is sin(-30) = -0.5 and the z part is -cos(30) = -0.866. A screen
    // angle then turns x and y only: gamma 90 gives (1, 0, 0) at angle 0 and (0, 1, 0) at angle
    // 90.
    const Case cases[] = {
        {0, 0, 0, {0, 0, -1}},   // flat on its back
        {90, 0, 0, {0, -1, 0}},  // upright, portrait: gravity down the screen
        {0, 90, 0, {1, 0, 0}},   // its right edge down
        {0, -30, 0, {-0.5f, 0, -0.8660254f}},
        {0, 90, 90, {0, 1, 0}},  // held sideways, turned left: the right edge is the screen's top
        {0, 90, -90, {0, -1, 0}},
        {0, -90, 90, {0, -1, 0}},  // turned left with its left edge (the screen's bottom) down
    };
    for (const Case& c : cases) {
        const Vec3 g = tiltFromOrientation(c.beta, c.gamma, c.screenAngle);
        EXPECT_NEAR(g.x, c.g.x, 1e-5) << c.beta << " " << c.gamma << " " << c.screenAngle;
        EXPECT_NEAR(g.y, c.g.y, 1e-5) << c.beta << " " << c.gamma << " " << c.screenAngle;
        EXPECT_NEAR(g.z, c.g.z, 1e-5) << c.beta << " " << c.gamma << " " << c.screenAngle;
        EXPECT_NEAR(std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z), 1, 1e-5) << "one g";
    }
}

TEST(WebPage, LinksOpenAsWebPagesOnly) {
    // The details page comes first and the search page second. A market link keeps its query and
    // swaps what stands before it for one of these.
    const WebPageSettings store{"https://store.example/apps/details", "https://store.example/search"};
    struct Case {
        const char* url;
        std::string page;
    };
    const Case cases[] = {
        {"https://example.org/a?b=1", "https://example.org/a?b=1"},
        {"http://example.org/", "http://example.org/"},
        {"market://details?id=com.quillmoth.rideout",
         "https://store.example/apps/details?id=com.quillmoth.rideout"},
        {"market://search?q=pub:Quillmoth", "https://store.example/search?q=pub:Quillmoth"},
        {"market://other?x", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"HTTPS://example.org/", "HTTPS://example.org/"},  // schemes in any case
        {"Market://details?id=x", "https://store.example/apps/details?id=x"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(webUrlFor(c.url, store), c.page) << c.url;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(webUrlFor("market://details?id=x", {}).rfind("https://", 0), 0u)
        << "the default store page is https";
}

}  // namespace
}  // namespace engine
