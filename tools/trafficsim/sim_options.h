#pragma once
// The runner's command line: what city, how much traffic, how long, how the traffic is set, where the
// monitored point goes, how often vehicles are knocked off their lanes, and where the report goes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "traffic/traffic_records.h"

namespace trafficsim {

enum class MonitorMode { Loop, Static, None };

struct SimOptions {
    int grid = 7;            // junctions per side, 2..160
    int vehicles = 150;      // traffic to fill to, 0..100000
    double seconds = 60;     // game time to run, > 0
    double dt = 1.0 / 60;    // frame time, seconds, > 0 and at most 1/3
    std::uint64_t seed = 1;  // the city's and the game's random generator
    int tier = 1;            // graphics tier: 0 (lowest, shorter distances) or 1
    traffic::ActionWhenHit hit = traffic::ActionWhenHit::NothingIgnoreCollisions;
    traffic::ActionWhenFar far = traffic::ActionWhenFar::MoveInactiveUnderground;
    MonitorMode monitor = MonitorMode::Loop;
    int knock = 0;       // vehicles knocked off their lanes each second, 0..1000
    double every = 1;    // report period, seconds of game time, > 0
    std::string report;  // file for the report; empty: standard output
    bool help = false;
};

struct ParsedOptions {
    std::optional<SimOptions> options;  // empty on a bad command line
    std::string error;                  // what was wrong, for the user
};

ParsedOptions parseSimOptions(const std::vector<std::string>& arguments);
std::string simUsage();

}  // namespace trafficsim
