#include "engine/android/desktop_classes.h"

#include <cmath>

#include "engine/android/screen_density.h"
#include "engine/core/log.h"
#include "engine/files/data_folder.h"
#include "engine/files/file_io.h"

namespace engine {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    // Cannot fail once a first character was found. For "  a b\r", first is 2 and last is 4, so 3
    // characters remain.
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A missing argument and one of another type both give empty text, which the package query treats
// as a prefix matching every name.
std::string textArgument(const JavaArguments& arguments, std::size_t index) {
    if (index < arguments.size()) {
        if (auto* text = std::get_if<std::string>(&arguments[index])) return *text;
    }
    return {};
}

}  // namespace

std::string desktopPackageList(std::string_view prefix) {
    auto file = readFileText(DataFolder::path() / kInstalledPackagesFile);
    if (!file.ok()) return {};
    std::string answer;
    // A view into file's text, so file must outlive the loop.
    std::string_view rest = *file;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        // Without a final newline, end is npos and substr takes the whole remainder.
        std::string_view line = trimmed(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        // substr clamps to the line's length, so a name shorter than the prefix compares unequal.
        if (!line.empty() && line.substr(0, prefix.size()) == prefix) {
            answer += line;
            answer += ',';
        }
    }
    return answer;
}

std::vector<std::shared_ptr<JavaClass>> makeDesktopClasses() {
    auto player = std::make_shared<JavaClass>(kPlayerClass);
    player->setStaticField("currentActivity", std::make_shared<JavaObject>("android.app.Activity"));

    auto lister = std::make_shared<JavaClass>(kPackageListerClass);
    lister->addStaticMethod("GetPackageList", [](const JavaArguments& a) -> JavaValue {
        // Index 1, since the activity comes first.
        return desktopPackageList(textArgument(a, 1));
    });
    lister->addStaticMethod("GetDensity", [](const JavaArguments&) -> JavaValue {
        // Cast to int because callStaticInt accepts no other type.
        return static_cast<int>(std::lround(screenDotsPerInch()));
    });
    lister->addStaticMethod("DisplayToast", [](const JavaArguments& a) -> JavaValue {
        Log::info("android: toast: " + textArgument(a, 1));
        return {};
    });
    lister->addStaticMethod("ForceEndToast", [](const JavaArguments&) -> JavaValue {
        Log::info("android: toast cancelled");
        return {};
    });
    return {player, lister};
}

}  // namespace engine
