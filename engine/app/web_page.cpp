#include "engine/app/web_page.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cctype>
#include <deque>
#include <optional>
#include <utility>
#include <variant>

#include "engine/app/app_lifecycle.h"
#include "engine/app/application.h"
#include "engine/app/console.h"
#include "engine/app/runtime.h"
#include "engine/app/web_runner.h"
#include "engine/core/log.h"
#include "engine/core/text_prefix.h"
#include "engine/store/key_value_store.h"

namespace engine {
namespace {

// The console lines the page sent, answered in order.
class PageConsole {
  public:
    explicit PageConsole(Console& console) : console_(console) {}

    void receive(std::string line, int id) {
        lines_.push_back({std::move(line), id});
        if (!running_) startNext();
    }

    // After every animation frame.
    void afterFrame() {
        if (!shown_) {
            shown_ = true;
            EM_ASM({ Module.rideoutReady(); });
        }
        if (!running_) return;
        if (auto done = running_->pending.poll()) {
            const int id = running_->id;
            running_.reset();
            answer(id, *done);
            startNext();
        }
    }

  private:
    struct Line {
        std::string text;
        int id;
    };
    struct Running {
        Console::Pending pending;
        int id;
    };

    static void answer(int id, const std::string& text) {
        EM_ASM({ Module.rideoutAnswer($0, UTF8ToString($1)); }, id, text.c_str());
    }

    void startNext() {
        while (!running_ && !lines_.empty()) {
            Line line = std::move(lines_.front());
            lines_.pop_front();
            auto started = console_.begin(line.text);
            if (auto* now = std::get_if<std::optional<std::string>>(&started)) {
                answer(line.id, now->value_or(""));
                continue;
            }
            running_.emplace(Running{std::move(std::get<Console::Pending>(started)), line.id});
            afterFrame();  // a command with nothing left to do (frames 0) answers at once
        }
    }

    Console& console_;
    std::deque<Line> lines_;
    std::optional<Running> running_;
    bool shown_ = false;  // the first frame is drawn
};

PageConsole* g_console = nullptr;

void copyStoreOut() {
    EM_ASM({ Module.rideoutStore.copyOut(); });
}

// A hidden page is an app sent to the background: the game pauses its ride, the sound stops and the
// store is flushed (its commit copies it out to IndexedDB); the page's audio context rests too.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event->hidden) {
        AppLifecycle::enterBackground();
        EM_ASM({ Module.rideoutSound(false); });
    } else {
        EM_ASM({ Module.rideoutSound(true); });
        AppLifecycle::enterForeground();
    }
    return EM_FALSE;
}

}  // namespace

std::string webUrlFor(std::string_view url, const WebPageSettings& settings) {
    // Schemes are case-insensitive (RFC 3986).
    if (startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://")) return std::string(url);
    if (startsWithNoCase(url, "market://details?"))
        return settings.storeAppPage + std::string(url.substr(16));
    if (startsWithNoCase(url, "market://search?"))
        return settings.storeSearchPage + std::string(url.substr(15));
    return "";
}

void connectPage(Runtime& runtime, WebRunner& runner, const WebPageSettings& settings) {
    static PageConsole console(runtime.console());
    g_console = &console;
    runner.setAfterFrame([] { g_console->afterFrame(); });

    Application::setUrlLauncher([settings](const std::string& url) {
        const std::string page = webUrlFor(url, settings);
        if (page.empty()) {
            Log::error("app: a page opens only http and https links, not " + url.substr(0, 200));
            return false;
        }
        // A new tab that cannot reach back into the game's page.
        EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, page.c_str());
        return true;
    });

    KeyValueStore::setCommitListener(copyStoreOut);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
}

}  // namespace engine

// The page's console entry: window.rideout.console(line) calls it with the line and the id of the
// Promise the answer settles.
extern "C" EMSCRIPTEN_KEEPALIVE void rideout_console(const char* line, int id) {
    if (engine::g_console) engine::g_console->receive(line ? line : "", id);
}
