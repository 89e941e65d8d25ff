#pragma once
// The runner's report: one JSON object per line, one line per period with the state of the traffic,
// and a last line with the summary of the run. Lines are written and flushed one at a time, so a run
// that is stopped leaves every finished period behind.
#include <fstream>
#include <ostream>
#include <string>

namespace traffic {
class TrafficLaneManager;
}

namespace trafficsim {

struct RunSummary {
    int spawned = 0;                  // vehicles the fill added
    long long fruitlessAttempts = 0;  // spawn calls that added nothing
    int knocked = 0;                  // times a vehicle left its lane
    int returned = 0;                 // times a vehicle came back onto its lane
    long long frames = 0;
    double msPerFrame = 0;  // wall time of the frames, milliseconds each
};

class SimReport {
  public:
    // An empty path is standard output. False, with the reason, when the file cannot be written.
    bool open(const std::string& path, std::string& error);
    // One period: game time `seconds`, the horns played since the last period. False when the
    // report can no longer be written.
    bool writePeriod(double seconds, const traffic::TrafficLaneManager& manager, int honks);
    bool writeSummary(const RunSummary& summary);

  private:
    bool writeLine(const std::string& line);

    std::ofstream file_;
    std::ostream* out_ = nullptr;
};

}  // namespace trafficsim
