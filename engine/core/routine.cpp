/*
 * Runs coroutines that wait across frames. RoutineRunner::start gives a routine a record and
 * resumes it; a wait's await_suspend then files that record through suspend, and control returns
 * to resume. Later, resumeDue or resumeEndOfFrame picks the record up by id and resumes its leaf,
 * the innermost routine of a nest. The wait lists hold ids instead of pointers, so a record that
 * finished in the meantime is simply not found.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace engine {

// Hands control straight back to the awaiting routine within the same resume, and makes it the
// leaf again. A root has no continuation, so control returns to the runner, which sees root.done()
// and destroys the frame.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    promise_type& promise = finished.promise();
    if (promise.continuation) {
        if (promise.record) promise.record->leaf = promise.continuation;
        return promise.continuation;
    }
    return std::noop_coroutine();
}

// The exception stops here: a routine awaiting this one carries on as if it had ended normally.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("routine: uncaught exception '") + e.what() + "'; the routine ends");
    } catch (...) {
        Log::error("routine: uncaught exception; the routine ends");
    }
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& childPromise = child.promise();
    // The child shares its parent's record, so a wait inside it can reach the runner and a stop of
    // the root covers the whole nest.
    childPromise.record = parent.promise().record;
    childPromise.continuation = parent;
    if (childPromise.record) childPromise.record->leaf = child;
    return child;
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    // An awaited child is owned by a Routine object, so when that object lives in the parent's
    // frame, destroying the parent destroys the child too.
    if (handle_) handle_.destroy();
}

namespace {
// Valid for routines begun by RoutineRunner::start, or awaited from one; before that the record
// pointer is null.
RoutineRecord& recordOf(Routine::Handle h) {
    return *h.promise().record;
}
}  // namespace

void WaitSeconds::await_suspend(Routine::Handle h) const {
    RoutineRecord& r = recordOf(h);
    r.runner->suspend(r, h, RoutineWait::GameSeconds, seconds);
}
void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    RoutineRecord& r = recordOf(h);
    r.runner->suspend(r, h, RoutineWait::RealSeconds, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineRecord& r = recordOf(h);
    r.runner->suspend(r, h, RoutineWait::NextFrame, 0);
}
void EndOfFrame::await_suspend(Routine::Handle h) const {
    RoutineRecord& r = recordOf(h);
    r.runner->suspend(r, h, RoutineWait::EndOfFrame, 0);
}
void WaitUntil::await_suspend(Routine::Handle h) const {
    RoutineRecord& r = recordOf(h);
    r.runner->suspend(r, h, RoutineWait::Condition, 0, condition);
}

RoutineRunner::~RoutineRunner() {
    stopAll();
}

RoutineId RoutineRunner::start(Routine routine, HandleId owner, std::string name) {
    Routine::Handle handle = routine.release();
    if (!handle) return {};
    auto record = std::make_unique<RoutineRecord>();
    record->runner = this;
    record->id = RoutineId{nextId_++};
    record->owner = owner;
    record->name = std::move(name);
    record->root = handle;
    record->leaf = handle;
    // Must be set before the first resume, since the routine may reach a wait at once.
    handle.promise().record = record.get();
    RoutineRecord& r = *record;
    const RoutineId id = r.id;
    records_.emplace(id.value, std::move(record));
    byOwner_[owner].push_back(id.value);
    resume(r);
    // The routine may have ended in that first run and its record been freed, so this goes by the
    // copied id, not by r.
    return isRunning(id) ? id : RoutineId{};
}

void RoutineRunner::suspend(RoutineRecord& record, std::coroutine_handle<> leaf, RoutineWait wait,
                            double seconds, std::function<bool()> condition) {
    record.leaf = leaf;
    record.wait = wait;
    record.registeredFrame = clock_.frameNumber();
    record.condition = std::move(condition);
    // At game time 10, a wait of 0.5 seconds gets wakeAt 10.5.
    if (wait == RoutineWait::GameSeconds) record.wakeAt = clock_.gameTime() + seconds;
    if (wait == RoutineWait::RealSeconds) record.wakeAt = clock_.realTime() + seconds;
    (wait == RoutineWait::EndOfFrame ? endOfFrame_ : waiting_).push_back(record.id.value);
}

void RoutineRunner::resume(RoutineRecord& record) {
    const std::uint64_t id = record.id.value;
    // Cleared so that the check below can tell whether the routine filed a new wait. One that
    // suspended without doing so could never be woken, and is finished.
    record.wait = RoutineWait::None;
    record.condition = nullptr;
    record.running = true;
    record.leaf.resume();
    record.running = false;
    if (record.root.done() || record.stopRequested || record.wait == RoutineWait::None) finish(id);
}

RoutineRecord* RoutineRunner::find(std::uint64_t id) {
    auto it = records_.find(id);
    return it == records_.end() ? nullptr : it->second.get();
}

void RoutineRunner::finish(std::uint64_t id) {
    auto it = records_.find(id);
    if (it == records_.end()) return;
    // Out of the table before the frames go: their destructors may start or stop routines.
    std::unique_ptr<RoutineRecord> record = std::move(it->second);
    records_.erase(it);
    auto owned = byOwner_.find(record->owner);
    if (owned != byOwner_.end()) {
        auto& ids = owned->second;
        ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
        if (ids.empty()) byOwner_.erase(owned);
    }
    // Destroying the root last lets destructors in the frame call back into the runner with its
    // tables already consistent.
    record->root.destroy();
}

void RoutineRunner::stop(RoutineId id) {
    RoutineRecord* record = find(id.value);
    if (!record) return;
    // A coroutine may be destroyed only while suspended, so a running one is just marked, and
    // resume finishes it.
    if (record->running) {
        record->stopRequested = true;  // ends at its next wait, once control is back here
    } else {
        finish(id.value);
    }
}

void RoutineRunner::stopNamed(HandleId owner, std::string_view name) {
    auto owned = byOwner_.find(owner);
    if (owned == byOwner_.end()) return;
    // A copy, because finish edits this list and may erase it from byOwner_.
    const std::vector<std::uint64_t> ids = owned->second;
    for (std::uint64_t id : ids) {
        RoutineRecord* record = find(id);
        if (record && record->name == name) stop(record->id);
    }
}

void RoutineRunner::stopOwnedBy(HandleId owner) {
    auto owned = byOwner_.find(owner);
    if (owned == byOwner_.end()) return;
    const std::vector<std::uint64_t> ids = owned->second;
    for (std::uint64_t id : ids) stop(RoutineId{id});
}

void RoutineRunner::stopAll() {
    // Ids are gathered first because stopping erases from records_. One that is already gone by
    // its turn is ignored.
    std::vector<std::uint64_t> ids;
    ids.reserve(records_.size());
    for (const auto& [id, record] : records_) ids.push_back(id);
    for (std::uint64_t id : ids) stop(RoutineId{id});
}

bool RoutineRunner::isDue(const RoutineRecord& record) const {
    // A wait filed in frame 7 is first considered in frame 8, even a wait of 0 seconds.
    if (record.registeredFrame >= clock_.frameNumber()) return false;
    switch (record.wait) {
        case RoutineWait::GameSeconds:
            // The epsilon keeps rounding in the summed time from delaying the wake-up by a frame.
            return clock_.gameTime() + Clock::kEpsilon >= record.wakeAt;
        case RoutineWait::RealSeconds:
            return clock_.realTime() + Clock::kEpsilon >= record.wakeAt;
        case RoutineWait::NextFrame:
            return true;
        case RoutineWait::Condition:
            return !record.condition || record.condition();
        default:
            return false;
    }
}

void RoutineRunner::resumeDue() {
    // Swap the list out first: resumed routines queue new waits, which belong to later frames.
    std::vector<std::uint64_t> current;
    current.swap(waiting_);
    std::vector<std::uint64_t> kept;
    kept.reserve(current.size());
    for (std::uint64_t id : current) {
        RoutineRecord* record = find(id);
        // finish leaves ids in the wait lists, so those of ended routines are dropped here.
        if (!record || record->wait == RoutineWait::None || record->wait == RoutineWait::EndOfFrame) continue;
        if (isDue(*record)) {
            resume(*record);
        } else {
            kept.push_back(id);
        }
    }
    // Waits that are not yet due go ahead of those filed during this pass, which keeps the list in
    // the order they began.
    kept.insert(kept.end(), waiting_.begin(), waiting_.end());
    waiting_.swap(kept);
}

void RoutineRunner::resumeEndOfFrame() {
    std::vector<std::uint64_t> current;
    // A routine that awaits EndOfFrame again while resumed here lands in the emptied list and runs
    // at the next call, so this loop ends.
    current.swap(endOfFrame_);
    for (std::uint64_t id : current) {
        RoutineRecord* record = find(id);
        if (record && record->wait == RoutineWait::EndOfFrame) resume(*record);
    }
}

}  // namespace engine
