#pragma once
// What the game asks of the application: quit, open a URL with the system, keep the screen awake.
// Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Application {
  public:
    static void quit();
    static bool quitRequested();
    static void resetQuit();  // a fresh run (tests)

    // Opens an http, https or store (market:) URL with the system's handler. Anything else, or a URL
    // with spaces or control characters, is refused with an error log line. The URL travels as one
    // argument of the launcher's argument vector; it never reaches a shell.
    static bool openUrl(std::string_view url);
    static bool isOpenableUrl(std::string_view url);
    // The launcher that hands an accepted URL to the system; headless runs and tests replace it.
    using UrlLauncher = std::function<bool(const std::string& url)>;
    static void setUrlLauncher(UrlLauncher launcher);
    static UrlLauncher systemLauncher();  // xdg-open through posix_spawnp

    static void setKeepAwake(bool on);
    static bool keepAwake();
};

}  // namespace engine
