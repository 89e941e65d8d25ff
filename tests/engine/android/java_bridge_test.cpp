/*
 * Checks how AndroidBridge answers Java-style calls on the desktop: a class is looked up by name,
 * and its static fields and methods are then reached through the handle that comes back.
 * Registered classes, the attach result and the data folder are static state, so the fixture
 * resets them around each test.
 */
#include "engine/android/java_bridge.h"

#include <gtest/gtest.h>

#include "engine/android/desktop_classes.h"
#include "engine/android/screen_density.h"
#include "engine/core/log.h"
#include "engine/files/data_folder.h"
#include "engine/files/file_io.h"
#include "tests/engine/files/temp_folder.h"

namespace engine {
namespace {

class JavaBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DataFolder::set(data.path());
        AndroidBridge::reset();
    }
    // Runs before the data member is destroyed, so DataFolder lets go of the path first.
    void TearDown() override {
        AndroidBridge::reset();
        DataFolder::set({});
    }
    // Reads currentActivity from the player class and passes it first, with the prefix second, the
    // order the fake lister below relies on. A failed class lookup answers a marker text, which
    // can't be mistaken for an empty list.
    std::string packageList(const std::string& prefix) {
        auto lister = AndroidBridge::loadClass(kPackageListerClass);
        auto player = AndroidBridge::loadClass(kPlayerClass);
        EXPECT_TRUE(lister && player);
        if (!lister || !player) return "<no class>";
        auto activity = AndroidBridge::staticObjectField(*player, "currentActivity");
        EXPECT_TRUE(activity);
        return AndroidBridge::callStaticText(*lister, "GetPackageList", {activity, prefix});
    }

    testing::TempFolder data;
};

TEST_F(JavaBridgeTest, DesktopPackageListerAnswersFromTheInstalledPackagesFile) {
    EXPECT_EQ(packageList("com.quillmoth."), "");  // no file: nothing installed
    // A blank line, stray spaces, a carriage return and a last line without a newline: the answers
    // must still hold bare names in file order, with a comma after the last one too.
    ASSERT_TRUE(
        writeFileText(data / kInstalledPackagesFile,
                      "com.quillmoth.harbourdash\n\n  com.tarnwick.canyonrally \r\ncom.quillmoth.skyline\n"
                      "org.other.app")
            .ok());
    EXPECT_EQ(packageList("com.quillmoth."), "com.quillmoth.harbourdash,com.quillmoth.skyline,");
    EXPECT_EQ(packageList("com.tarnwick."), "com.tarnwick.canyonrally,");
    EXPECT_EQ(packageList("net.none."), "");
}

TEST_F(JavaBridgeTest, DensityToastsAndStaticCalls) {
    auto lister = AndroidBridge::loadClass(kPackageListerClass);
    ASSERT_TRUE(lister);
    setScreenDotsPerInch(160.4f);
    EXPECT_EQ(AndroidBridge::callStaticInt(*lister, "GetDensity", {}), 160);
    LogCapture log;
    AndroidBridge::callStaticVoid(*lister, "DisplayToast", {JavaValue{}, std::string("Hello"), 5});
    AndroidBridge::callStaticVoid(*lister, "ForceEndToast", {});
    EXPECT_TRUE(log.contains(LogLevel::Info, "toast: Hello"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "toast cancelled"));

    // Mismatched kinds and missing members answer a safe value with an error line.
    EXPECT_EQ(AndroidBridge::callStaticText(*lister, "GetDensity", {}), "");
    EXPECT_EQ(AndroidBridge::callStaticInt(*lister, "NoSuchMethod", {}), 0);
    EXPECT_FALSE(AndroidBridge::staticObjectField(*lister, "nothing"));
    EXPECT_FALSE(AndroidBridge::loadClass("com.example.Missing"));
    // One error line for each of the four failed calls: wrong result kind, unknown method, unknown
    // field, unknown class.
    EXPECT_EQ(log.count(LogLevel::Error), 4u);
}

TEST_F(JavaBridgeTest, RegisteredClassesReplaceTheDesktopOnesAndAttachCanFail) {
    auto fake = std::make_shared<JavaClass>(kPackageListerClass);
    fake->addStaticMethod("GetPackageList", [](const JavaArguments& a) -> JavaValue {
        return std::get<std::string>(a.at(1)) + "fake,";
    });
    AndroidBridge::registerClass(fake);
    EXPECT_EQ(packageList("com.x."), "com.x.fake,");
    // Unregistering does not bring the desktop class back; that takes the reset below, which also
    // undoes the forced attach result.
    AndroidBridge::unregisterClass(kPackageListerClass);
    EXPECT_FALSE(AndroidBridge::loadClass(kPackageListerClass));

    EXPECT_GE(AndroidBridge::attachCurrentThread(), 0);
    AndroidBridge::setAttachResult(-1);
    EXPECT_LT(AndroidBridge::attachCurrentThread(), 0);
    AndroidBridge::reset();
    EXPECT_GE(AndroidBridge::attachCurrentThread(), 0);
    EXPECT_TRUE(AndroidBridge::loadClass(kPackageListerClass));
}

}  // namespace
}  // namespace engine
