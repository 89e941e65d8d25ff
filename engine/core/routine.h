#pragma once
// Routines: C++20 coroutines started on a component that wait across frames.
//
//     Routine Blink() {
//         co_await WaitSeconds{0.5};   // game time; stands still at game speed 0
//         co_await NextFrame{};
//         co_await EndOfFrame{};       // after every frame hook and routine of this frame
//         co_await Other();            // runs another routine to its end first
//     }
//     startRoutine(Blink());           // runs at once up to the first wait
//
// A routine belongs to its component: it stops (its frame is destroyed at the wait) when the
// component's object is destroyed or deactivated.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/handle.h"

namespace engine {

class Clock;
struct RoutineRecord;

struct RoutineId {
    std::uint64_t value = 0;  // 0: no routine
    explicit operator bool() const { return value != 0; }
    friend bool operator==(const RoutineId&, const RoutineId&) = default;
};

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineRecord* record = nullptr;       // the started routine this frame belongs to
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    // Awaiting a routine runs it inside the awaiting one until it ends.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    NestedAwaiter operator co_await() & noexcept { return {handle_}; }
    NestedAwaiter operator co_await() && noexcept { return {handle_}; }

  private:
    friend class RoutineRunner;
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle release() { return std::exchange(handle_, {}); }
    Handle handle_;
};

enum class RoutineWait { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Condition };

// Awaitables. Every wait but EndOfFrame resumes in a later frame, never the one it began in.
struct WaitSeconds {  // game time
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitRealSeconds {  // unscaled time: goes on at game speed 0
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// Resumes in the routine phase of the first frame in which the condition holds (at once when it
// already holds). For real I/O such as fetches.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct RoutineRecord {
    class RoutineRunner* runner = nullptr;
    RoutineId id;
    HandleId owner;  // the component; the routine dies with it
    std::string name;
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // innermost running routine of a nest
    RoutineWait wait = RoutineWait::None;
    double wakeAt = 0;                  // seconds, game or unscaled time by `wait`
    std::uint64_t registeredFrame = 0;  // a wait never resumes in the frame it began
    std::function<bool()> condition;
    bool running = false;
    bool stopRequested = false;
};

class RoutineRunner {
  public:
    explicit RoutineRunner(const Clock& clock) : clock_(clock) {}
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Takes the routine and runs it to its first wait. Returns an empty id when it ended already.
    RoutineId start(Routine routine, HandleId owner, std::string name);
    void stop(RoutineId id);
    void stopNamed(HandleId owner, std::string_view name);
    void stopOwnedBy(HandleId owner);
    void stopAll();
    bool isRunning(RoutineId id) const { return records_.count(id.value) != 0; }
    std::size_t count() const { return records_.size(); }

    // Frame phases (frame_loop.cpp).
    void resumeDue();  // waits that are over: seconds, next frame, conditions
    void resumeEndOfFrame();

    void suspend(RoutineRecord& record, std::coroutine_handle<> leaf, RoutineWait wait, double seconds,
                 std::function<bool()> condition = {});

  private:
    bool isDue(const RoutineRecord& record) const;
    void resume(RoutineRecord& record);
    void finish(std::uint64_t id);
    RoutineRecord* find(std::uint64_t id);

    const Clock& clock_;
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::uint64_t, std::unique_ptr<RoutineRecord>> records_;
    std::unordered_map<HandleId, std::vector<std::uint64_t>> byOwner_;
    std::vector<std::uint64_t> waiting_;  // every wait but end of frame, in the order they began
    std::vector<std::uint64_t> endOfFrame_;
};

}  // namespace engine
