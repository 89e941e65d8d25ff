#pragma once
// Checks an authored lane network against what the traffic manager takes for granted: every count
// equals its list, every joint names a road and lane of the same map, every lane knows its own road,
// and every lane has its curve, marked as the lane's start and with its end point set. The manager
// itself checks none of this; a broken network shows as vehicles that vanish or crash the game.
#include <string>
#include <vector>

#include "traffic/traffic_records.h"

namespace traffic {

// One readable line per broken rule, in road and lane order; empty for a sound network.
std::vector<std::string> FindNetworkFaults(const MapTrafficData& Map);

}  // namespace traffic
