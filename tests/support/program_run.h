#pragma once
// Runs the rideout program with arguments and a console script on standard input, for end-to-end tests.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/engine/files/temp_folder.h"

namespace engine::testing {

struct ProgramRun {
    int exitCode = -1;
    std::string out;  // standard output only (answers, not log lines), unless asked for both
};

// The arguments are the test's own (no outside text), so a shell line is fine here.
// `environment` goes before the program (an `env` prefix); withErrors keeps standard error too. Every
// run gets an empty XDG data home of its own.
inline ProgramRun runProgram(const std::string& program, const std::string& arguments,
                             const std::string& input, bool withErrors = false,
                             const std::string& environment = "") {
    TempFolder scratch;
    const auto inputFile = scratch / "input.txt";
    std::ofstream(inputFile) << input;
    // A data home of its own, so a run without --data-dir never reaches the player's saves.
    const std::string command = "env XDG_DATA_HOME=" + (scratch / "data-home").string() + " " + environment +
                                program + " " + arguments + " < " + inputFile.string() +
                                (withErrors ? " 2>&1" : " 2>/dev/null");
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace engine::testing
