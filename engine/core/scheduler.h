#pragma once
// Delayed and repeating calls by operation name, owned by a component, in game time. A call due "N
// seconds from now" runs in the first frame whose game time is at or past that moment; a repeating call
// runs first after its delay and then every period, catching up if a frame spans several periods.
#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class Clock;

class Scheduler {
  public:
    explicit Scheduler(const Clock& clock) : clock_(clock) {}

    void schedule(HandleId owner, std::string name, double delaySeconds, double periodSeconds,
                  std::function<void()> call);  // periodSeconds 0: once
    void cancel(HandleId owner, std::string_view name);
    void cancelAll(HandleId owner);
    bool isScheduled(HandleId owner, std::string_view name) const;

    // Frame phase: runs every call due by now; calls of destroyed owners are dropped.
    void runDue();

  private:
    struct Entry {
        HandleId owner;
        std::string name;
        double due = 0;     // game time, seconds
        double period = 0;  // seconds; 0 for a single call
        std::function<void()> call;
    };
    struct Due {
        double at;
        std::uint64_t id;  // also the order of scheduling, for calls due at the same moment
        bool operator>(const Due& other) const { return at != other.at ? at > other.at : id > other.id; }
    };

    const Clock& clock_;
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::priority_queue<Due, std::vector<Due>, std::greater<Due>> queue_;
};

}  // namespace engine
