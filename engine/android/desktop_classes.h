#pragma once
// The Java classes the game calls, as the desktop backend provides them:
// - kPlayerClass with the static field "currentActivity" (the app's one activity);
// - kPackageListerClass, the package lister plug-in: "GetPackageList"(activity, prefix) answers the
//   installed package names from kInstalledPackagesFile in the data folder (one per line; none when the
//   file is absent) that start with the prefix, each followed by ","; "GetDensity"(activity) the screen
//   density; "DisplayToast"(activity, text, duration) and "ForceEndToast"() write log lines.
#include <memory>
#include <vector>

#include "engine/android/java_bridge.h"

namespace engine {

inline constexpr const char* kPlayerClass = "com.rideout.engine.GameActivity";
inline constexpr const char* kPackageListerClass = "com.velk.PackageLister.PackageLister";
inline constexpr const char* kInstalledPackagesFile = "installed-packages.txt";

std::vector<std::shared_ptr<JavaClass>> makeDesktopClasses();

// The desktop package list: the names in the data folder's kInstalledPackagesFile starting with prefix,
// each followed by ",". Blank lines and surrounding white space are ignored.
std::string desktopPackageList(std::string_view prefix);

}  // namespace engine
