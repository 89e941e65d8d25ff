#pragma once
// The bridge to the package lister plug-in on the Android side: which of the publisher's games are
// installed, the display density, toasts. Everything is static; a JarLoader component on "JarLoaderObj"
// marks that the bridge is set up. Its messages go to the log only when LoggingEnabled is on.
#include <memory>
#include <string>
#include <string_view>

#include "engine/android/java_bridge.h"
#include "engine/core/component.h"

namespace engine {
class Scene;
}

namespace promo {

class JarLoader : public engine::Component {
  public:
    static bool LoggingEnabled;                                  // off, and nothing turns it on
    static bool ScriptReady;                                     // a JarLoader component exists
    static std::shared_ptr<engine::JavaObject> ActivityContext;  // the app's current activity
    static std::shared_ptr<engine::JavaClass> JavaClass;         // the package lister plug-in

    // Creates "JarLoaderObj" in the scene when no JarLoader exists, then attaches to the Java VM and
    // takes the activity and the plug-in class if either is still missing.
    static void GetInstance(engine::Scene& scene);
    // The installed package names starting with searchString, each followed by ","; "" when none or
    // when the bridge is not ready.
    static std::string GetPackageList(engine::Scene& scene, std::string_view searchString);
    static int GetDensity(engine::Scene& scene);  // dots per inch
    static void DisplayToastMessage(engine::Scene& scene, const std::string& inString);
    static void CancelToastMessage(engine::Scene& scene);

    void onCreate() override;
    void onDestroyed() override;

  private:
    static void DebugLog(std::string_view Message);
    bool live_ = false;  // this one set ScriptReady
};

}  // namespace promo
