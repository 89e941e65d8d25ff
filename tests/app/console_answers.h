#pragma once
// The rideout program run headless on a console script (seed 3, the given data folder), for the
// end-to-end flows of the app tests.
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/files/temp_folder.h"
#include "tests/support/program_run.h"

namespace app_testing {

// The answers of a headless console run, one per command; the script is followed by `quit`.
inline std::vector<std::string> play(const std::string& script, const engine::testing::TempFolder& data) {
    const auto run = engine::testing::runProgram(
        RIDEOUT_BINARY, "--headless --console --seed 3 --data-dir " + data.path().string(),
        script + "quit\n");
    std::vector<std::string> answers;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) answers.push_back(line);
    return answers;
}

}  // namespace app_testing
