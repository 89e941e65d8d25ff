/*
 * Keeps calls in a table by id and their due times in a separate queue, earliest first. Cancelling
 * removes just the table entry; runDue discards the queue item when its id is no longer found.
 */
#include "engine/core/scheduler.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace engine {

void Scheduler::schedule(HandleId owner, std::string name, double delaySeconds, double periodSeconds,
                         std::function<void()> call) {
    if (!call) return;
    // A NaN due time would break the queue's ordering.
    if (!std::isfinite(delaySeconds) || delaySeconds < 0) delaySeconds = 0;
    if (!std::isfinite(periodSeconds) || periodSeconds < 0) {
        Log::error("scheduler: repeating call '" + name + "' needs a period above 0; it runs once");
        periodSeconds = 0;
    }
    const std::uint64_t id = nextId_++;
    const double due = clock_.gameTime() + delaySeconds;
    entries_.emplace(id, Entry{owner, std::move(name), due, periodSeconds, std::move(call)});
    queue_.push({due, id});
}

void Scheduler::cancel(HandleId owner, std::string_view name) {
    std::erase_if(entries_,
                  [&](const auto& item) { return item.second.owner == owner && item.second.name == name; });
}

void Scheduler::cancelAll(HandleId owner) {
    std::erase_if(entries_, [&](const auto& item) { return item.second.owner == owner; });
}

bool Scheduler::isScheduled(HandleId owner, std::string_view name) const {
    for (const auto& [id, entry] : entries_) {
        if (entry.owner == owner && entry.name == name) return true;
    }
    return false;
}

void Scheduler::runDue() {
    const double now = clock_.gameTime() + Clock::kEpsilon;
    while (!queue_.empty() && queue_.top().at <= now) {
        const Due next = queue_.top();
        queue_.pop();
        auto it = entries_.find(next.id);
        if (it == entries_.end() || it->second.due != next.at) continue;  // cancelled
        if (!HandleTable::alive(it->second.owner)) {
            entries_.erase(it);
            continue;
        }
        // The call may cancel itself or schedule more: hold it outside the table while it runs.
        std::function<void()> call = std::move(it->second.call);
        const double period = it->second.period;
        // A single call leaves the table before it runs, so it can schedule itself again under the
        // same name. A repeating one stays, so that cancelling it from inside is noticed below.
        if (period <= 0) entries_.erase(it);
        call();
        if (period <= 0) continue;
        it = entries_.find(next.id);
        if (it == entries_.end()) continue;
        it->second.call = std::move(call);
        // Counts from the planned time, not from now, so no drift builds up. Due at 1.0 with
        // period 0.5, a frame at 2.1 runs it for 1.0, 1.5 and 2.0 and leaves 2.5.
        it->second.due = next.at + period;
        queue_.push({it->second.due, next.id});
    }
}

}  // namespace engine
