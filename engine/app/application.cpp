/*
 * Holds process-wide application flags and opens links in outside programs. Quit and keep-awake
 * are plain flags set and read here; acting on them is up to the callers. A link goes through
 * isOpenableUrl first and then to the launcher in the shared state, which starts as the system
 * launcher and can be replaced.
 */
#include "engine/app/application.h"

#ifndef __EMSCRIPTEN__
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/core/text_prefix.h"

#ifndef __EMSCRIPTEN__
// POSIX leaves this declaration to the program; it passes the current environment to the child.
extern char** environ;
#endif

namespace engine {
namespace {

struct AppState {
    bool quit = false;
    bool keepAwake = false;
    Application::UrlLauncher launcher = Application::systemLauncher();
};

AppState& state() {
    static AppState s;
    return s;
}

}  // namespace

void Application::quit() {
    state().quit = true;
}
bool Application::quitRequested() {
    return state().quit;
}
void Application::resetQuit() {
    state().quit = false;
}

bool Application::isOpenableUrl(std::string_view url) {
    const bool schemeOk = (startsWithNoCase(url, "http://") && url.size() > 7) ||
                          (startsWithNoCase(url, "https://") && url.size() > 8) ||
                          (startsWithNoCase(url, "market://") && url.size() > 9);
    const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        // Without the cast, a UTF-8 byte such as 0xC3 would be negative where char is signed and
        // count as a control character.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
    return schemeOk && clean;
}

bool Application::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        // Logs at most the first 200 characters, which keeps a huge URL from flooding the log.
        Log::error("app: refused to open '" + std::string(url.substr(0, 200)) +
                   "': only http, https and market: URLs without spaces or control characters are opened");
        return false;
    }
    const AppState& s = state();
    // An empty launcher counts as success: the URL is checked, nothing is opened and the result is
    // true.
    return !s.launcher || s.launcher(std::string(url));
}

void Application::setUrlLauncher(UrlLauncher launcher) {
    state().launcher = std::move(launcher);
}

Application::UrlLauncher Application::systemLauncher() {
#ifdef __EMSCRIPTEN__
    // A page has no system to hand links to; it opens them itself (engine/app/web_page.h).
    return [](const std::string&) {
        Log::error("app: no launcher for links in this page");
        return false;
    };
#else
    return [](const std::string& url) {
        std::string program = "xdg-open";
        // The URL is one argument of its own and no shell reads it, so characters such as & and ;
        // have no special meaning. The list must end with a null pointer.
        std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
        // Reap handlers started earlier that have ended since (no SIGCHLD handler: it would steal
        // other waits in the process).
        static std::vector<pid_t> children;
        // With WNOHANG, waitpid gives 0 while the child runs, so it stays listed. Its pid (ended)
        // or -1 (nothing to wait for) removes it.
        std::erase_if(children, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
        pid_t pid = 0;
        // Returns an error number rather than -1, hence the test against 0. Success means that the
        // program was started, not that the link was opened.
        if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            Log::error("app: could not start xdg-open to open a URL; is xdg-utils installed?");
            return false;
        }
        children.push_back(pid);  // not waited for: the handler may keep running
        return true;
    };
#endif
}

void Application::setKeepAwake(bool on) {
    state().keepAwake = on;
}
bool Application::keepAwake() {
    return state().keepAwake;
}

}  // namespace engine
