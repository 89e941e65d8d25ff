/*
 * Checks a text reveal that grows by a count of visible characters while the label keeps the whole
 * string. setText fills the label, play() sets the count to 0, and each scene frame raises it by
 * the time passed until the reveal ends.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/ui/text_label.h"
#include "kits/animated_text.h"

namespace kits::testing {
namespace {

TEST(AnimatedText, TheLabelHoldsTheWholeTextWhileTheRevealGrows) {
    engine::Scene scene;
    engine::SceneObject& o = scene.createObject("MissionsDescriptionText");
    auto& label = o.add<engine::TextLabel>();
    auto& text = o.add<AnimatedText>();
    text.charactersPerSecond = 10;
    const std::string message = "Look in minimap to find the locations";
    text.setText(message);
    text.play();
    EXPECT_EQ(label.text(), message);
    EXPECT_EQ(text.text(), message);
    EXPECT_EQ(label.visibleCharacters(), 0u);
    std::size_t shown = 0;
    for (int i = 0; i < 50; ++i) {  // one second
        scene.runFrame(0.02);
        EXPECT_EQ(label.text(), message);
        EXPECT_GE(label.visibleCharacters(), shown);
        shown = label.visibleCharacters();
    }
    // 50 frames of 0.02 seconds at 10 characters a second make 10.
    EXPECT_EQ(shown, 10u);
    EXPECT_TRUE(text.playing());
    // The message has 37 characters and needs 3.7 seconds, so four more seconds are enough to
    // finish it.
    for (int i = 0; i < 200; ++i) scene.runFrame(0.02);
    EXPECT_FALSE(text.playing());
    EXPECT_EQ(label.visibleCharacters(), engine::TextLabel::kAllCharacters);

    // A new text, even halfway through a reveal, shows in full at once until played again.
    text.play();
    scene.runFrame(0.02);
    ASSERT_TRUE(text.playing());
    text.setText("Now go to the destination and deliver the package");
    EXPECT_EQ(label.text(), "Now go to the destination and deliver the package");
    EXPECT_EQ(label.visibleCharacters(), engine::TextLabel::kAllCharacters);
}

TEST(AnimatedText, CountsCharactersNotBytes) {
    engine::Scene scene;
    engine::SceneObject& o = scene.createObject("Text");
    auto& label = o.add<engine::TextLabel>();
    auto& text = o.add<AnimatedText>();
    text.charactersPerSecond = 50;      // one a frame
    text.setText("\xC3\xA9t\xC3\xA9");  // three characters, five bytes
    text.play();
    scene.runFrame(0.02);
    scene.runFrame(0.02);
    // Two frames show two characters. Counted in bytes, that would be just the first letter.
    EXPECT_EQ(label.visibleCharacters(), 2u);
    scene.runFrame(0.02);
    // The third character completes the text, and the count turns into kAllCharacters instead of
    // staying at 3.
    EXPECT_EQ(label.visibleCharacters(), engine::TextLabel::kAllCharacters);
}

}  // namespace
}  // namespace kits::testing
