/*
 * Turns the platform's background and foreground reports into handler calls, sound suspension and
 * a store flush. One process-wide state holds the current side and a single list of subscriptions
 * for both reports. A Listener holds just an id into that list, and destroying it removes the
 * entry.
 */
#include "engine/app/app_lifecycle.h"

#include <vector>

#include "engine/audio/sound_mixer.h"
#include "engine/core/log.h"
#include "engine/store/key_value_store.h"

namespace engine {
namespace {

struct Subscription {
    std::uint64_t id;
    bool background;  // which report it listens to
    AppLifecycle::Handler handler;
};

struct LifecycleState {
    std::vector<Subscription> subscriptions;
    // Starts at 1 because id 0 marks a Listener that holds nothing.
    std::uint64_t nextId = 1;
    bool background = false;
};

LifecycleState& state() {
    static LifecycleState s;
    return s;
}

void runHandlers(bool background) {
    // Ids first: a handler may add or drop subscriptions while the others wait their turn.
    std::vector<std::uint64_t> ids;
    for (const Subscription& s : state().subscriptions) {
        if (s.background == background) ids.push_back(s.id);
    }
    for (std::uint64_t id : ids) {
        // Calls a copy, since a handler that drops its own Listener would otherwise destroy the
        // function while it runs. An id dropped earlier in the pass is not found and is skipped;
        // one added during the pass waits for the next report.
        AppLifecycle::Handler handler;
        for (const Subscription& s : state().subscriptions) {
            if (s.id == id) handler = s.handler;
        }
        if (handler) handler();
    }
}

// The id of a new subscription to one report; an empty handler gets an id and listens to nothing.
std::uint64_t subscribe(bool background, AppLifecycle::Handler handler) {
    const std::uint64_t id = state().nextId++;
    if (handler) state().subscriptions.push_back({id, background, std::move(handler)});
    return id;
}

}  // namespace

AppLifecycle::Listener::~Listener() {
    if (id_ == 0) return;
    std::erase_if(state().subscriptions, [this](const Subscription& s) { return s.id == id_; });
}

AppLifecycle::Listener& AppLifecycle::Listener::operator=(Listener&& other) noexcept {
    if (this != &other) {
        // Takes over the old id and erases its subscription at the end of this block.
        Listener gone(id_);  // drops the old subscription
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

AppLifecycle::Listener AppLifecycle::onBackground(Handler handler) {
    return Listener(subscribe(true, std::move(handler)));
}

AppLifecycle::Listener AppLifecycle::onForeground(Handler handler) {
    return Listener(subscribe(false, std::move(handler)));
}

void AppLifecycle::enterBackground() {
    if (state().background) return;
    // Set before the handlers run, so they see the new state and a repeated report from inside one
    // returns at once.
    state().background = true;
    Log::info("app: to the background");
    // Handlers come before the flush so that what they write to the store is included in it.
    runHandlers(true);
    SoundMixer::setSuspended(true);
    KeyValueStore::main().flush();
}

void AppLifecycle::enterForeground() {
    if (!state().background) return;
    state().background = false;
    Log::info("app: back in the foreground");
    SoundMixer::setSuspended(false);
    runHandlers(false);
}

bool AppLifecycle::inBackground() {
    return state().background;
}

void AppLifecycle::reset() {
    // nextId is not reset, so a Listener that outlives this call cannot erase a newer subscription
    // by a reused id.
    state().subscriptions.clear();
    if (state().background) SoundMixer::setSuspended(false);
    state().background = false;
}

}  // namespace engine
