/*
 * Calls static methods of a Java class for the package list, the display density and toasts. Each
 * of these calls starts with GetInstance(), which makes the scene object if none is live and looks
 * up the Java class and the current activity. ScriptReady tells whether a live object exists, and
 * live_ marks the one object that owns that flag. The Java references are static, so they outlast
 * the scene object.
 */
#include "promo/jar_loader.h"

#include <cmath>

#include "engine/android/desktop_classes.h"
#include "engine/android/screen_density.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace promo {

bool JarLoader::LoggingEnabled = false;
bool JarLoader::ScriptReady = false;
std::shared_ptr<engine::JavaObject> JarLoader::ActivityContext;
std::shared_ptr<engine::JavaClass> JarLoader::JavaClass;

void JarLoader::DebugLog(std::string_view Message) {
    if (LoggingEnabled) engine::Log::info(Message);
}

void JarLoader::onCreate() {
    if (live_) return;  // made by GetInstance, whose creation hook may come later (inside a copy)
    // Another object already owns the flag, so this one goes. Its live_ stays false, which keeps
    // its onDestroyed() from clearing the flag of the one that remains.
    if (ScriptReady) {
        scene().destroy(object());
        DebugLog("Destroyed duplicate JarLoader!");
        return;
    }
    ScriptReady = true;
    live_ = true;
}

void JarLoader::onDestroyed() {
    // A scene load takes the object with it; the next use builds a new one.
    if (live_) ScriptReady = false;
}

void JarLoader::GetInstance(engine::Scene& scene) {
    DebugLog("Running GetInstance..");
    if (!ScriptReady) {
        // Works whenever the creation hook runs: inside add(), onCreate() finds ScriptReady false
        // and claims it; later, it finds live_ set and returns.
        scene.createObject("JarLoaderObj").add<JarLoader>().live_ = true;
        ScriptReady = true;
        DebugLog("JarLoader was created");
    }
    // Once both are found, later calls skip the lookup, also after a scene load has led to a new
    // object. While either is null, each call tries again.
    if (!ActivityContext || !JavaClass) {
        if (engine::AndroidBridge::attachCurrentThread() < 0) {
            DebugLog("Failed to attach current thread to Java (Dalvik) VM");
            return;
        }
        if (auto player = engine::AndroidBridge::loadClass(engine::kPlayerClass)) {
            ActivityContext = engine::AndroidBridge::staticObjectField(*player, "currentActivity");
        }
        JavaClass = engine::AndroidBridge::loadClass(engine::kPackageListerClass);
    }
}

std::string JarLoader::GetPackageList(engine::Scene& scene, std::string_view searchString) {
    GetInstance(scene);
    DebugLog("Getting package list..");
    // Stays empty when the class or the activity is absent, so the return value alone does not
    // tell that from an empty answer.
    std::string answer;
    if (JavaClass && ActivityContext) {
        DebugLog("About to get package list, here we go!");
        answer = engine::AndroidBridge::callStaticText(*JavaClass, "GetPackageList",
                                                       {ActivityContext, std::string(searchString)});
    } else {
        DebugLog("The Java class or ActivityContext wasn't ready when getting package list!");
    }
    DebugLog("Getting package list..");
    // The text is put together even with logging off, as DebugLog() tests the flag itself.
    DebugLog(answer.empty() ? std::string("Output was null or empty!") : "Output: " + answer);
    return answer;
}

int JarLoader::GetDensity(engine::Scene& scene) {
    GetInstance(scene);
    DebugLog("Getting display density..");
    if (JavaClass && ActivityContext) {
        return engine::AndroidBridge::callStaticInt(*JavaClass, "GetDensity", {ActivityContext});
    }
    DebugLog("Failed to get display density!");
    // Without the Java side the engine's own dots per inch stand in, rounded to the nearest
    // integer: 159.6 gives 160.
    return static_cast<int>(std::lround(engine::screenDotsPerInch()));
}

void JarLoader::DisplayToastMessage(engine::Scene& scene, const std::string& inString) {
    GetInstance(scene);
    if (JavaClass) {
        engine::AndroidBridge::callStaticVoid(*JavaClass, "DisplayToast", {ActivityContext, inString, 5});
        DebugLog("Toast has been popped!");
    } else {
        DebugLog("The Java class wasn't ready when displaying a toast!");
    }
}

void JarLoader::CancelToastMessage(engine::Scene& scene) {
    GetInstance(scene);
    if (JavaClass) {
        // This call passes no arguments, so the class alone is enough and the activity is not
        // checked.
        engine::AndroidBridge::callStaticVoid(*JavaClass, "ForceEndToast", {});
        DebugLog("Toast has been cancelled!");
    } else {
        DebugLog("The Java class wasn't ready when cancelling a toast!");
    }
}

}  // namespace promo
