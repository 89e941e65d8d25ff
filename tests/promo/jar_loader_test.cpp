/*
 * Calls the Android plug-in through a bridge object and checks its package lists, screen density
 * and toasts, including what comes back when the thread cannot attach. The bridge object is made
 * by the first call that needs it and its state is static, so tests have to watch what they leave
 * behind. The last test follows the package lists into the promo manager.
 */
#include "promo/jar_loader.h"

#include <cmath>

#include "engine/android/desktop_classes.h"
#include "engine/android/screen_density.h"
#include "tests/promo/promo_world.h"

namespace promo::testing {
namespace {

using engine::AndroidBridge;

TEST_F(PromoTest, PackageListCreatesTheBridgeObjectFirstAndAnswersFromThePlugIn) {
    install("com.quillmoth.harbourdash\ncom.tarnwick.canyonrally\n");
    start();
    // Starting the promo does not make the bridge object; the package request on the next line
    // does.
    EXPECT_FALSE(scene().find("JarLoaderObj"));
    // The prefix filters out the second package, and each name in the answer is followed by a
    // comma, the last one included.
    EXPECT_EQ(JarLoader::GetPackageList(scene(), "com.quillmoth."), "com.quillmoth.harbourdash,");
    ASSERT_TRUE(scene().find("JarLoaderObj"));
    EXPECT_TRUE(JarLoader::ScriptReady);
    EXPECT_TRUE(JarLoader::ActivityContext);

    // A second component removes its own object.
    engine::SceneObject& duplicate = scene().createObject("Another");
    duplicate.add<JarLoader>();
    frames(1);
    EXPECT_FALSE(scene().find("Another"));
    EXPECT_TRUE(scene().find("JarLoaderObj"));
}

// While a template is copied, creation hooks wait for the end of the copy; the bridge's own object must
// not then take itself for a duplicate.
TEST_F(PromoTest, TheBridgeObjectMadeDuringACopyStays) {
    start();
    scene().beginCreationBatch();
    (void)JarLoader::GetPackageList(scene(), "com.tarnwick.");
    scene().endCreationBatch();
    // A duplicate is gone only once a frame has run, so the frame has to pass before the object
    // can be said to have stayed.
    frames(1);
    EXPECT_TRUE(scene().find("JarLoaderObj"));
    EXPECT_TRUE(JarLoader::ScriptReady);
}

TEST_F(PromoTest, AFailedAttachAnswersNothingAndTheNextCallTriesAgain) {
    install("com.tarnwick.canyonrally\n");
    start();
    AndroidBridge::setAttachResult(-1);
    EXPECT_EQ(JarLoader::GetPackageList(scene(), "com.tarnwick."), "");
    // The class stays unset after the failure, which is what lets the next call try again instead
    // of repeating an empty answer.
    EXPECT_FALSE(JarLoader::JavaClass);
    // 120.6 rounds to 121, where cutting off the fraction would give 120. Both sources of the
    // density have to round the same way.
    engine::setScreenDotsPerInch(120.6f);
    EXPECT_EQ(JarLoader::GetDensity(scene()), 121);  // the engine's own density
    AndroidBridge::setAttachResult(0);
    EXPECT_EQ(JarLoader::GetPackageList(scene(), "com.tarnwick."), "com.tarnwick.canyonrally,");
    EXPECT_EQ(JarLoader::GetDensity(scene()), 121);  // now from the plug-in, the same display
}

TEST_F(PromoTest, ToastsGoThroughThePlugInAndMessagesOnlyWhenLoggingIsOn) {
    start();
    engine::LogCapture log;
    JarLoader::DisplayToastMessage(scene(), "Saved");
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "toast: Saved"));
    EXPECT_FALSE(log.contains(engine::LogLevel::Info, "Toast has been popped!"));
    JarLoader::LoggingEnabled = true;
    JarLoader::CancelToastMessage(scene());
    // The flag is static and would carry over into later tests if it stayed on.
    JarLoader::LoggingEnabled = false;
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Toast has been cancelled!"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Running GetInstance.."));
}

TEST_F(PromoTest, InstalledAppsComeFromBothPrefixesAtStartAndAfterEachSet) {
    install("com.quillmoth.a\ncom.tarnwick.b\norg.other.c\n");
    serveFeed({{"1a", "com.tarnwick.x"}, {"1b", "com.tarnwick.y"}, {"1c", "com.tarnwick.z"}});
    start();
    frames(1);
    EXPECT_EQ(manager().InstalledApps(), (std::vector<std::string>{"com.quillmoth.a", "com.tarnwick.b"}));
    // The installed list changes while the manager runs; it is read again by the time the sets are
    // ready, so the removed game disappears without a restart.
    install("com.tarnwick.b\n");
    ASSERT_TRUE(untilReady());
    EXPECT_EQ(manager().InstalledApps(), (std::vector<std::string>{"com.tarnwick.b"}));
}

}  // namespace
}  // namespace promo::testing
