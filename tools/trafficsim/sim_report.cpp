/*
 * Writes the state of the traffic as JSON, one object per line, to standard output or a file.
 * open() must succeed first, because it sets the stream that the writers use. Period lines and the
 * summary both end in writeLine(), whose false result tells the caller that the output failed.
 */
#include "tools/trafficsim/sim_report.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>

#include "traffic/ai_car_handler.h"
#include "traffic/traffic_lane_manager.h"

namespace trafficsim {

namespace {

// Dividing by the whole scale gives the double nearest the short decimal, so the line shows "0.25".
double rounded(double value, double scale) {
    return std::round(value * scale) / scale;
}

}  // namespace

bool SimReport::open(const std::string& path, std::string& error) {
    if (path.empty()) {
        out_ = &std::cout;
        return true;
    }
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_) {
        error = std::string("cannot write the report to '") + path + "': " + std::strerror(errno);
        return false;
    }
    // The stream pointer now refers to a member, so the report must stay at the same address from
    // here on.
    out_ = &file_;
    return true;
}

bool SimReport::writeLine(const std::string& line) {
    if (!out_) return false;
    *out_ << line << '\n';
    // Flushing each line lets a reader follow the run and makes a write error show in this call's
    // result.
    out_->flush();
    return static_cast<bool>(*out_);
}

bool SimReport::writePeriod(double seconds, const traffic::TrafficLaneManager& manager, int honks) {
    using json = nlohmann::ordered_json;
    int laneSum = 0, onRoad = 0, offRoad = 0, destroyed = 0, stopped = 0, moving = 0;
    double speedSum = 0;
    json vehicles = json::array();
    if (const traffic::MapTrafficData* map = manager.ActiveMapTrafficData) {
        for (std::size_t r = 0; r < map->RoadData.size(); ++r) {
            const traffic::TrafficRoadData& road = map->RoadData[r];
            for (std::size_t l = 0; l < road.Lanes.size(); ++l) {
                const traffic::TrafficLaneData& lane = road.Lanes[l];
                // This adds up the lanes' own counters, while "total" is the manager's figure, so
                // the report lets the two be compared.
                laneSum += lane.TotalActiveAIVehicles;
                for (const traffic::AIVehicleLaneData& e : lane.ActiveAIVehicles) {
                    const auto id = static_cast<std::size_t>(e.VehicleID);
                    // A negative ID becomes a huge index in the cast, fails the size check and is
                    // reported as not on the road.
                    const bool on = id < manager.CarObjects.size() && manager.CarObjects[id]->IsOnRoad;
                    if (on) {
                        speedSum += e.VehicleSpeed;
                        // Standing vehicles are counted here too: speeds of 0, 10 and 20 give a
                        // mean of 10 with one stopped.
                        ++moving;
                        if (e.VehicleSpeed <= 0) ++stopped;
                    }
                    // The entry is a plain array, so readers depend on this order of values.
                    vehicles.push_back({e.VehicleID, r, l, rounded(e.VehicleProgress, 1e4),
                                        rounded(e.VehicleSpeed, 1e4), e.CalculationMode, on});
                }
            }
        }
    }
    // This pass covers every car, including those in no lane list, so onRoad and offRoad add up to
    // the size of CarObjects.
    for (const auto& vehicle : manager.CarObjects) {
        (vehicle->IsOnRoad ? onRoad : offRoad) += 1;
        const traffic::AICarHandler* handler = vehicle->CarHandler.get();
        if (handler && handler->IsDestroyed) ++destroyed;
    }
    // The ordered JSON type keeps the keys as listed. With no vehicle on the road the mean is
    // written as 0, which avoids dividing by zero.
    const json line{
        {"t", rounded(seconds, 1e6)},
        {"total", manager.TotalAIVehicles},
        {"laneSum", laneSum},
        {"modes",
         {manager.CalcMode0Count, manager.CalcMode1Count, manager.CalcMode2Count, manager.CalcMode3Count}},
        {"onRoad", onRoad},
        {"offRoad", offRoad},
        {"destroyed", destroyed},
        {"meanSpeed", moving > 0 ? rounded(speedSum / moving, 1e4) : 0.0},
        {"stopped", stopped},
        {"honks", honks},
        {"vehicles", std::move(vehicles)}};
    return writeLine(line.dump());
}

bool SimReport::writeSummary(const RunSummary& s) {
    // The single outer key tells this line apart from the period lines, which begin with "t".
    const nlohmann::ordered_json line{{"summary",
                                       {{"spawned", s.spawned},
                                        {"fruitlessAttempts", s.fruitlessAttempts},
                                        {"knocked", s.knocked},
                                        {"returned", s.returned},
                                        {"frames", s.frames},
                                        {"msPerFrame", rounded(s.msPerFrame, 1e4)}}}};
    return writeLine(line.dump());
}

}  // namespace trafficsim
