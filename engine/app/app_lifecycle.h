#pragma once
// A phone's app life: sent to the background (the home screen, another app, a hidden browser tab, a
// minimised window) and brought back. The platform layer reports both; the game listens.
//
// Going to the background: the listeners run (the game pauses a ride), then every sound stops and the
// store is flushed to disk, all before enterBackground returns, since a phone may end a hidden app
// without another word. Coming back: sound goes on and the listeners run; nothing resumes by itself
// (a paused ride waits on its pause panel for the player). A report of the state already in is ignored.
// Main thread only, between frames.
#include <cstdint>
#include <functional>

namespace engine {

class AppLifecycle {
  public:
    using Handler = std::function<void()>;

    // Keeps a handler listening while it lives; moving passes the subscription on.
    class Listener {
      public:
        Listener() = default;
        ~Listener();
        Listener(Listener&& other) noexcept : id_(other.id_) { other.id_ = 0; }
        Listener& operator=(Listener&& other) noexcept;
        Listener(const Listener&) = delete;
        Listener& operator=(const Listener&) = delete;

      private:
        friend class AppLifecycle;
        explicit Listener(std::uint64_t id) : id_(id) {}
        std::uint64_t id_ = 0;
    };

    // Handlers run in the order they were added; one may drop its own or another's Listener.
    [[nodiscard]] static Listener onBackground(Handler handler);
    [[nodiscard]] static Listener onForeground(Handler handler);

    // The platform's reports (desktop: SDL's background events, window minimise and restore; browser:
    // the page's visibility).
    static void enterBackground();
    static void enterForeground();
    static bool inBackground();

    // Back in the foreground with no listeners (tests).
    static void reset();
};

}  // namespace engine
