#pragma once
// One run of the city traffic, headless: builds the city, fills it with traffic as the game does,
// steps the scene with a fixed frame time while the monitored point rides and vehicles are knocked,
// and writes the report.
#include <ostream>

#include "tools/trafficsim/sim_options.h"

namespace trafficsim {

// The process exit code: 0 for a finished run, 1 when the run failed, 2 for an unusable report file.
// Problems go to `errors`.
int runSimulation(const SimOptions& options, std::ostream& errors);

}  // namespace trafficsim
