#include "tools/trafficsim/sim_run.h"

#include <chrono>
#include <cmath>
#include <vector>

#include "engine/audio/null_sound_backend.h"
#include "engine/audio/sound_mixer.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/graphics_tier.h"
#include "scene/city_traffic.h"
#include "tools/trafficsim/knocker.h"
#include "tools/trafficsim/monitor_motion.h"
#include "tools/trafficsim/sim_report.h"
#include "traffic/traffic_lane_manager.h"

namespace trafficsim {

namespace {

constexpr const char* kProgram = "rideout-trafficsim: ";

// Counts the log's lines and keeps the first few errors, for the end of the run.
class LogTally {
  public:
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

// Fills the traffic the way the game does: one random spawn after another until the count is reached,
// giving up after a bounded number of spawns that add nothing.
void fill(traffic::TrafficLaneManager& manager, int target, RunSummary& summary, std::ostream& errors) {
    const long long bound = 1000 + 50LL * target;
    while (manager.TotalAIVehicles < target && summary.fruitlessAttempts < bound) {
        const int before = manager.TotalAIVehicles;
        manager.SpawnRandomTrafficVehicle(-1, -1);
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

// Notes every change of a vehicle between its lane and free physics.
class RailWatch {
  public:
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

}  // namespace

int runSimulation(const SimOptions& o, std::ostream& errors) {
    SimReport report;
    std::string why;
    if (!report.open(o.report, why)) {
        errors << kProgram << why << '\n';
        return 2;
    }
    LogTally tally;
    engine::Random::seed(o.seed);
    engine::GraphicsTier::set(o.tier);
    engine::NullSoundBackend& sound = engine::SoundMixer::useNullBackend();

    engine::Scene scene;
    scene::CityOptions city;
    city.junctionsX = city.junctionsZ = o.grid;
    city.seed = o.seed;
    const scene::CityTraffic built = scene::buildCityTraffic(scene, city);
    if (!built.built()) {
        tally.print(errors);
        return 1;
    }
    traffic::TrafficLaneManager& manager = *built.manager;
    manager.TrafficActionWhenHit = o.hit;
    manager.TrafficActionWhenFar = o.far;
    manager.SetActiveMap(0);
    engine::Transform& point = built.monitoredPoint->transform();
    if (o.monitor != MonitorMode::None) manager.AddMonitoredTransform(point);
    MonitorMotion motion(o.monitor, *built.loop, point);
    motion.moveTo(0);
    Knocker knocker(scene, manager, o.seed);

    RunSummary summary;
    fill(manager, o.vehicles, summary, errors);
    RailWatch rails;
    rails.update(manager, summary);

    const auto frames = static_cast<long long>(std::llround(o.seconds / o.dt));
    double nextReport = o.every, nextKnock = 1;
    int honks = 0;
    std::chrono::steady_clock::duration busy{};
    bool written = true;
    for (long long f = 0; f < frames && written; ++f) {
        const double now = scene.clock().gameTime() + o.dt;
        motion.moveTo(now);
        if (o.knock > 0 && now + 1e-9 >= nextKnock) {
            knocker.knock(point.position(), o.knock);
            nextKnock += 1;
        }
        const auto start = std::chrono::steady_clock::now();
        scene.runFrame(o.dt);
        busy += std::chrono::steady_clock::now() - start;
        ++summary.frames;
        honks += countHorns(sound);
        rails.update(manager, summary);
        if (scene.clock().gameTime() + 1e-9 >= nextReport) {
            written = report.writePeriod(scene.clock().gameTime(), manager, honks);
            honks = 0;
            // A period shorter than a frame reports once a frame.
            while (nextReport <= scene.clock().gameTime() + 1e-9) nextReport += o.every;
        }
    }
    summary.msPerFrame = summary.frames > 0 ? std::chrono::duration<double, std::milli>(busy).count() /
                                                  static_cast<double>(summary.frames)
                                            : 0;
    written = written && report.writeSummary(summary);
    tally.print(errors);
    if (!written) {
        errors << kProgram << "the report could not be written to the end\n";
        return 1;
    }
    return 0;
}

}  // namespace trafficsim
