// rideout-trafficsim: the city traffic run headless, reported as JSON lines (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "tools/trafficsim/sim_options.h"
#include "tools/trafficsim/sim_run.h"

// Options are checked first, so neither a bad command line nor a request for help starts a run.
// The exit status is 2 for bad options, 0 for help and otherwise whatever runSimulation returns.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const trafficsim::ParsedOptions parsed = trafficsim::parseSimOptions(arguments);
    if (!parsed.options) {
        std::cerr << "rideout-trafficsim: " << parsed.error << '\n';
        return 2;
    }
    if (parsed.options->help) {
        std::cout << trafficsim::simUsage();
        return 0;
    }
    return trafficsim::runSimulation(*parsed.options, std::cerr);
}
