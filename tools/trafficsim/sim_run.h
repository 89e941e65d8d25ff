#pragma once
// One run of the city traffic, headless: builds the city, fills it with traffic as the game does,
// steps the scene with a fixed frame time while the monitored point rides and vehicles are knocked,
// and writes the report.
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>

#include "tools/trafficsim/sim_options.h"
#include "tools/trafficsim/sim_report.h"

namespace engine {
class NullSoundBackend;
class Scene;
}  // namespace engine
namespace traffic {
class TrafficLaneManager;
}

namespace trafficsim {

class Knocker;
class LogTally;
class MonitorMotion;
class RailWatch;

// The run taken apart for a benchmark: set-up in the constructor, then one frame as the runner does
// it at a time (everything the runner does per frame), then the summary.
class SimRun {
  public:
    // Opens the report, builds the city and fills it. Problems go to `errors`; see status().
    SimRun(const SimOptions& options, std::ostream& errors);
    ~SimRun();
    SimRun(const SimRun&) = delete;
    SimRun& operator=(const SimRun&) = delete;

    // 0 when the run can go on, 1 when the city could not be built, 2 for an unusable report file.
    int status() const { return status_; }
    // Frames the options ask for (seconds / frame time).
    long long plannedFrames() const { return plannedFrames_; }
    // One frame: moves the point, knocks, runs the scene's frame, notes what changed and writes a
    // period when one is due. False once the report can no longer be written.
    bool frame();
    // Writes the summary and the log's tally; the process exit code.
    int finish();

    engine::Scene& scene() { return *scene_; }
    traffic::TrafficLaneManager& manager() { return *manager_; }

  private:
    const SimOptions options_;
    std::ostream& errors_;
    int status_ = 0;
    long long plannedFrames_ = 0;
    SimReport report_;
    std::unique_ptr<LogTally> tally_;
    engine::NullSoundBackend* sound_ = nullptr;
    std::unique_ptr<engine::Scene> scene_;
    traffic::TrafficLaneManager* manager_ = nullptr;
    engine::Transform* point_ = nullptr;
    std::unique_ptr<MonitorMotion> motion_;
    std::unique_ptr<Knocker> knocker_;
    std::unique_ptr<RailWatch> rails_;
    RunSummary summary_;
    double nextReport_ = 0, nextKnock_ = 1;
    int honks_ = 0;
    std::chrono::steady_clock::duration busy_{};
    bool written_ = true;
};

// The process exit code: 0 for a finished run, 1 when the run failed, 2 for an unusable report file.
// Problems go to `errors`.
int runSimulation(const SimOptions& options, std::ostream& errors);

}  // namespace trafficsim
