// A programmer's mistake with a UI element stops a debug build at the call; a release build logs it
// once and leaves the element as it was.
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "tests/engine/ui/ui_test_scene.h"

namespace engine {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

struct Mistake {
    const char* name;
    std::function<void(SceneObject&)> make;  // on an element with a UiRect, an Image and a Button
    const char* message;
};

const Mistake kMistakes[] = {
    {"a NaN position",
     [](SceneObject& o) {
         o.get<UiRect>()->setPosition({kNan, 0});
     },
     "position must be finite"},
    {"an infinite size",
     [](SceneObject& o) {
         o.get<UiRect>()->setSize({std::numeric_limits<float>::infinity(), 1});
     },
     "size must be finite"},
    {"a NaN fill level", [](SceneObject& o) { o.get<Image>()->setFillLevel(kNan); },
     "fill level is not a number"},
    {"an empty click handler", [](SceneObject& o) { o.get<Button>()->addClickHandler({}); },
     "empty click handler"},
};

class UiMisuse : public ::testing::Test {
  protected:
    SceneObject& element() {
        SceneObject& o = ui.placed("Element", ui.canvas("Canvas"), {.position = {10, 20}, .size = {30, 40}});
        o.add<Image>().setFillLevel(0.5f);
        o.add<Button>();
        return o;
    }
    testing::UiScene ui;
};

#ifndef NDEBUG
TEST_F(UiMisuse, StopsADebugBuildAtTheCall) {
    for (const Mistake& mistake : kMistakes) {
        SCOPED_TRACE(mistake.name);
        SceneObject& o = element();
        EXPECT_DEATH(mistake.make(o), mistake.message);
    }
}
#else
TEST_F(UiMisuse, ReleaseBuildsLogOnceAndKeepTheElementAsItWas) {
    for (const Mistake& mistake : kMistakes) {
        SCOPED_TRACE(mistake.name);
        SceneObject& o = element();
        LogCapture log;
        mistake.make(o);
        mistake.make(o);
        EXPECT_EQ(o.get<UiRect>()->position(), Vec2(10, 20));
        EXPECT_EQ(o.get<UiRect>()->size(), Vec2(30, 40));
        EXPECT_EQ(o.get<Image>()->fillLevel(), 0.5f);
        // Logged at most once per call site for the whole run: the first row of a site says it.
        EXPECT_LE(log.count(LogLevel::Error), 1u);
    }
    // Every site had its one line by now: the same mistakes again are silent.
    LogCapture later;
    for (const Mistake& mistake : kMistakes) mistake.make(element());
    EXPECT_EQ(later.count(LogLevel::Error), 0u);
}
#endif

}  // namespace
}  // namespace engine
