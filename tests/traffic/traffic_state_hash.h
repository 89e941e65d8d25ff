#pragma once
// One 64-bit value for a whole run's end state, for the golden tests. Floats go in as their exact bit
// patterns: the native and the web build do the same IEEE-754 single and double arithmetic (SSE2 on
// x86-64, wasm's own float instructions; neither contracts a*b+c into a fused multiply-add), so the
// same code gives bit-identical floats in both, and a difference in the last bit is a real difference.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/types.h"
#include "engine/physics/physics_body.h"
#include "traffic/ai_car_handler.h"
#include "traffic/traffic_lane_manager.h"

namespace traffic::testing {

// 64-bit FNV-1a over the exact bits of what it is fed.
class StateHash {
  public:
    void add(std::uint64_t value) {
        for (int byte = 0; byte < 8; ++byte) {
            hash_ ^= (value >> (8 * byte)) & 0xffu;
            hash_ *= 0x100000001b3u;
        }
    }
    void add(int value) { add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value))); }
    void add(bool value) { add(value ? 1 : 0); }
    void add(float value) {
        std::uint32_t bits = 0;  // std::bit_cast, which libc++ 13 (the web build) lacks
        std::memcpy(&bits, &value, sizeof bits);
        add(static_cast<std::uint64_t>(bits));
    }
    void add(double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        add(bits);
    }
    void add(engine::Vec3 v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    void add(engine::Quat q) {
        add(q.w);
        add(q.x);
        add(q.y);
        add(q.z);
    }
    std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 0xcbf29ce484222325u;
};

inline std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Every lane entry of the map, every vehicle's record and body, and the manager's counts.
inline void addTrafficState(StateHash& h, const TrafficLaneManager& manager, const MapTrafficData& map) {
    for (std::size_t r = 0; r < map.RoadData.size(); ++r) {
        for (std::size_t l = 0; l < map.RoadData[r].Lanes.size(); ++l) {
            const TrafficLaneData& lane = map.RoadData[r].Lanes[l];
            h.add(lane.TotalActiveAIVehicles);
            for (const AIVehicleLaneData& e : lane.ActiveAIVehicles) {
                h.add(static_cast<int>(r));
                h.add(static_cast<int>(l));
                h.add(e.VehicleID);
                h.add(e.VehicleProgress);
                h.add(e.VehicleSpeed);
                h.add(e.CalculationMode);
                h.add(e.TimeUntilNextProgressCheck);
                h.add(e.TimeUntilNextDistanceCheck);
                h.add(static_cast<int>(e.LastBlockageReason));
            }
        }
    }
    for (const auto& vehicle : manager.CarObjects) {
        h.add(vehicle->IsOnRoad);
        h.add(vehicle->IsChangingLane);
        h.add(vehicle->LastTargetPosition);
        if (const engine::PhysicsBody* body = vehicle->VehicleRigidbody.get())
            h.add(body->transform().position());
        if (const AICarHandler* handler = vehicle->CarHandler.get()) {
            h.add(handler->VehicleHealth);
            h.add(handler->PathData.HasPathGenerated);
            h.add(static_cast<int>(handler->PathData.GeneratedPath.size()));
            h.add(handler->PathData.CurPathId);
        }
    }
    for (int count : {manager.TotalAIVehicles, manager.CalcMode0Count, manager.CalcMode1Count,
                      manager.CalcMode2Count, manager.CalcMode3Count})
        h.add(count);
}

}  // namespace traffic::testing
