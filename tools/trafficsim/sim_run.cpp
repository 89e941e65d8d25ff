/*
 * Runs the traffic simulation from set-up to exit code. The SimRun constructor opens the report,
 * builds and fills the city and takes the first reading of which vehicles are on their lanes;
 * frame() then advances it by one fixed step and finish() writes the summary. The status set
 * during construction decides how far the later calls may go, because a failed set-up leaves
 * several members empty.
 */
#include "tools/trafficsim/sim_run.h"

#include <chrono>
#include <cmath>
#include <vector>

#include "city/city_builder.h"
#include "engine/audio/null_sound_backend.h"
#include "engine/audio/sound_mixer.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/graphics_tier.h"
#include "tools/trafficsim/knocker.h"
#include "tools/trafficsim/monitor_motion.h"
#include "tools/trafficsim/sim_report.h"
#include "traffic/traffic_lane_manager.h"

namespace trafficsim {

namespace {
constexpr const char* kProgram = "rideout-trafficsim: ";
}  // namespace

// Counts the log's lines and keeps the first few errors, for the end of the run.
class LogTally {
  public:
    // The listener holds `this`, so the tally must stay at one address until the destructor
    // removes it; that is why copying is deleted. Every level other than Info counts as an error.
    LogTally() {
        engine::Log::setEcho(false);
        listener_ = engine::Log::addListener([this](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Info) {
                ++info_;
                return;
            }
            if (errors_.size() < kKept) errors_.push_back(line.text);
            ++error_;
        });
    }
    ~LogTally() { engine::Log::removeListener(listener_); }
    LogTally(const LogTally&) = delete;
    LogTally& operator=(const LogTally&) = delete;

    void print(std::ostream& out) const {
        out << kProgram << "log: " << info_ << " info lines, " << error_ << " error lines\n";
        for (const std::string& line : errors_) out << kProgram << "error: " << line << '\n';
    }

  private:
    static constexpr std::size_t kKept = 10;
    int listener_ = 0;
    long long info_ = 0, error_ = 0;
    std::vector<std::string> errors_;
};

namespace {

// Fills the traffic the way the game does: one random spawn after another until the count is reached,
// giving up after a bounded number of spawns that add nothing.
void fill(traffic::TrafficLaneManager& manager, int target, RunSummary& summary, std::ostream& errors) {
    // The limit covers the whole fill, not a run of failures in a row: for 150 vehicles it is 1000
    // + 7500 = 8500 spawns without effect.
    const long long bound = 1000 + 50LL * target;
    while (manager.TotalAIVehicles < target && summary.fruitlessAttempts < bound) {
        const int before = manager.TotalAIVehicles;
        manager.SpawnRandomTrafficVehicle(-1, -1);
        // Success is read from the vehicle total before and after the call.
        if (manager.TotalAIVehicles > before) {
            ++summary.spawned;
        } else {
            ++summary.fruitlessAttempts;
        }
    }
    if (manager.TotalAIVehicles < target) {
        errors << kProgram << "gave up filling the traffic after " << summary.fruitlessAttempts
               << " spawns that added nothing, at " << manager.TotalAIVehicles << " of " << target
               << " vehicles\n";
    }
}

int countHorns(engine::NullSoundBackend& sound) {
    int horns = 0;
    for (const engine::PlayedSound& played : sound.takePlayed()) {
        if (!played.oneShot && played.clip == "horn") ++horns;
    }
    return horns;
}

}  // namespace

// Notes every change of a vehicle between its lane and free physics.
class RailWatch {
  public:
    // Compares each vehicle with its state at the last call. One seen for the first time is
    // entered with its present state and so counts as no change, and a vehicle that leaves and
    // returns between two calls goes unnoticed.
    void update(const traffic::TrafficLaneManager& manager, RunSummary& summary) {
        const auto& cars = manager.CarObjects;
        if (onRoad_.size() > cars.size()) onRoad_.clear();  // the traffic was despawned
        while (onRoad_.size() < cars.size()) onRoad_.push_back(cars[onRoad_.size()]->IsOnRoad);
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const bool now = cars[i]->IsOnRoad;
            if (onRoad_[i] && !now) ++summary.knocked;
            if (!onRoad_[i] && now) ++summary.returned;
            onRoad_[i] = now;
        }
    }

  private:
    std::vector<bool> onRoad_;
};

SimRun::SimRun(const SimOptions& o, std::ostream& errors) : options_(o), errors_(errors) {
    std::string why;
    if (!report_.open(o.report, why)) {
        errors << kProgram << why << '\n';
        status_ = 2;
        return;
    }
    // Set up before the city is built, so that lines logged while building and filling are counted
    // too.
    tally_ = std::make_unique<LogTally>();
    engine::Random::seed(o.seed);
    engine::GraphicsTier::set(o.tier);
    sound_ = &engine::SoundMixer::useNullBackend();

    scene_ = std::make_unique<engine::Scene>();
    city::CityOptions city;
    city.junctionsX = city.junctionsZ = o.grid;
    city.seed = o.seed;
    const city::City built = city::buildCity(*scene_, city);
    if (!built.built()) {
        status_ = 1;
        return;
    }
    manager_ = built.manager.get();
    manager_->TrafficActionWhenHit = o.hit;
    manager_->TrafficActionWhenFar = o.far;
    manager_->SetActiveMap(0);
    point_ = &built.monitoredPoint->transform();
    // Without a monitored point the transform is only left unregistered; frame() still uses its
    // position to choose which vehicles to knock.
    if (o.monitor != MonitorMode::None) manager_->AddMonitoredTransform(*point_);
    motion_ = std::make_unique<MonitorMotion>(o.monitor, *built.loop, *point_);
    motion_->moveTo(0);
    knocker_ = std::make_unique<Knocker>(*scene_, *manager_, o.seed);

    fill(*manager_, o.vehicles, summary_, errors);
    rails_ = std::make_unique<RailWatch>();
    // This first call only records the state after the fill, so the summary counts changes from
    // the first frame on.
    rails_->update(*manager_, summary_);
    // Rounded, not cut off, because a quotient such as 60 / (1/60) may land just under 3600 and
    // lose a frame.
    plannedFrames_ = static_cast<long long>(std::llround(o.seconds / o.dt));
    nextReport_ = o.every;
}

// Defined here, where the classes the header only declares are complete, as unique_ptr needs in
// order to delete them.
SimRun::~SimRun() = default;

bool SimRun::frame() {
    if (status_ != 0 || !written_) return false;
    const SimOptions& o = options_;
    engine::Scene& scene = *scene_;
    // The time at the end of the coming frame, so the point is already in place when the scene
    // steps.
    const double now = scene.clock().gameTime() + o.dt;
    motion_->moveTo(now);
    // The small margin makes up for rounding in the summed time. One step of a second per frame is
    // enough, as a frame lasts at most 1/3 s.
    if (o.knock > 0 && now + 1e-9 >= nextKnock_) {
        knocker_->knock(point_->position(), o.knock);
        nextKnock_ += 1;
    }
    // Only the scene's own frame is timed; moving the point, knocking and reporting stay out of
    // the average.
    const auto start = std::chrono::steady_clock::now();
    scene.runFrame(o.dt);
    busy_ += std::chrono::steady_clock::now() - start;
    ++summary_.frames;
    honks_ += countHorns(*sound_);
    rails_->update(*manager_, summary_);
    if (scene.clock().gameTime() + 1e-9 >= nextReport_) {
        written_ = report_.writePeriod(scene.clock().gameTime(), *manager_, honks_);
        honks_ = 0;
        // A period shorter than a frame reports once a frame.
        while (nextReport_ <= scene.clock().gameTime() + 1e-9) nextReport_ += o.every;
    }
    return written_;
}

int SimRun::finish() {
    // With an unusable report file the tally was never made, so this return must come before any
    // use of it.
    if (status_ == 2) return 2;
    if (status_ != 0) {
        tally_->print(errors_);
        return status_;
    }
    summary_.msPerFrame = summary_.frames > 0 ? std::chrono::duration<double, std::milli>(busy_).count() /
                                                    static_cast<double>(summary_.frames)
                                              : 0;
    // After a failed period no summary is tried, and the earlier failure still leads to exit code
    // 1.
    written_ = written_ && report_.writeSummary(summary_);
    tally_->print(errors_);
    if (!written_) {
        errors_ << kProgram << "the report could not be written to the end\n";
        return 1;
    }
    return 0;
}

int runSimulation(const SimOptions& o, std::ostream& errors) {
    SimRun run(o, errors);
    if (run.status() != 0) return run.finish();
    // Stops early when frame() returns false; finish() then turns the failed write into the exit
    // code.
    for (long long f = 0; f < run.plannedFrames() && run.frame(); ++f) {
    }
    return run.finish();
}

}  // namespace trafficsim
