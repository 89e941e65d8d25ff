/*
 * Runs the simulated ads on a clock that moves only in advance(), which also runs the scheduled
 * actions that have come due. Beside that queue it holds one slot for the full-screen ad on show
 * and a list of watchers told when the slot changes. Owners are bare addresses, compared but never
 * dereferenced, so cancel, clearShowing and unwatch are how an owner withdraws what it left here.
 */
#include "engine/mobile_ads/ad_simulation.h"

#include <algorithm>

#include "engine/core/random_draw.h"

namespace engine {

AdSimulation& AdSimulation::get() {
    static AdSimulation simulation;
    return simulation;
}

void AdSimulation::reset() {
    // The clock, the order counter, the random generator and the watchers carry on, and no watcher
    // is notified.
    settings_ = {};
    pending_.clear();
    showingOwner_ = nullptr;
    endShowing_ = nullptr;
    // Live ad objects stay enlisted: they belong to their owners, not to the settings.
}

void AdSimulation::after(const void* owner, double seconds, std::function<void()> action) {
    pending_.push_back({owner, now_ + std::max(seconds, 0.0), nextOrder_++, std::move(action)});
}

void AdSimulation::cancel(const void* owner) {
    std::erase_if(pending_, [owner](const Pending& p) { return p.owner == owner; });
}

bool AdSimulation::hasPending(const void* owner) const {
    return std::any_of(pending_.begin(), pending_.end(),
                       [owner](const Pending& p) { return p.owner == owner; });
}

void AdSimulation::advance(double unscaledSeconds) {
    now_ += std::max(unscaledSeconds, 0.0);
    // Take out what is due before running any: actions schedule and cancel others.
    for (;;) {
        // Earliest due time first, then scheduling order. The search restarts each round because
        // the last action may have changed the list; one posted with no delay runs in this same
        // call.
        auto due = std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
            return a.dueAt != b.dueAt ? a.dueAt < b.dueAt : a.order < b.order;
        });
        // The margin absorbs rounding: ten steps of 0.1 add up to slightly less than 1.
        if (due == pending_.end() || due->dueAt > now_ + 1e-9) return;
        // Moved out and erased before the call, since the action may itself grow or shrink the
        // list.
        std::function<void()> action = std::move(due->action);
        pending_.erase(due);
        action();
    }
}

bool AdSimulation::isTestAdUnit(std::string_view adUnitId) {
    return adUnitId.rfind("ca-app-pub-3940256099942544", 0) == 0;
}

bool AdSimulation::fills(std::string_view adUnitId) {
    switch (settings_.fill) {
        case AdFill::Always:
            return true;
        case AdFill::Never:
            return false;
        case AdFill::Normal:
            break;
    }
    if (isTestAdUnit(adUnitId)) return true;
    // A closed draw: a fill rate of 1 must fill even when it comes out exactly 1.
    return settings_.fillRate >= 1 || drawUnit(random_) < settings_.fillRate;
}

void AdSimulation::setShowing(const void* owner, ShowingAd kind, double seconds, EndShowing end) {
    showingOwner_ = owner;
    showingKind_ = kind;
    // Feeds the countdown only; reaching it ends nothing here.
    showingEndsAt_ = now_ + std::max(seconds, 0.0);
    endShowing_ = std::move(end);
    changed();
}

double AdSimulation::showingSecondsLeft() const {
    return showingOwner_ ? std::max(showingEndsAt_ - now_, 0.0) : 0.0;
}

void AdSimulation::clearShowing(const void* owner) {
    // Keeps one ad from clearing another's.
    if (showingOwner_ != owner) return;
    showingOwner_ = nullptr;
    endShowing_ = nullptr;
    changed();
}

bool AdSimulation::endShowing(bool watchedToTheEnd) {
    if (!showingOwner_) return false;
    // The slot is emptied before the callback runs, so the callback can show a new ad without it
    // being wiped afterwards.
    EndShowing end = std::move(endShowing_);
    showingOwner_ = nullptr;
    if (end) end(watchedToTheEnd);
    changed();
    return true;
}

void AdSimulation::watch(const void* owner, std::function<void()> onChange) {
    watchers_.push_back({owner, std::move(onChange)});
}

void AdSimulation::unwatch(const void* owner) {
    std::erase_if(watchers_, [owner](const Watcher& w) { return w.owner == owner; });
}

void AdSimulation::changed() {
    // A copy: a watcher may watch or unwatch while it hears of the change.
    const std::vector<Watcher> watchers = watchers_;
    for (const Watcher& w : watchers) {
        if (w.onChange) w.onChange();
    }
}

}  // namespace engine
