// rideout-trafficsim as a user runs it: bad flags are refused with a reason, and a run writes one
// JSON line per period whose counts agree with each other, then its summary.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/files/temp_folder.h"
#include "tests/support/program_run.h"

#ifdef RIDEOUT_TRAFFICSIM

namespace traffic::testing {
namespace {

using engine::testing::runProgram;
using nlohmann::json;

// Empty text gives an empty list. A line that is not JSON, a blank one included, makes the parser
// throw, which fails the calling test.
std::vector<json> jsonLines(const std::string& text) {
    std::vector<json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

// The whole argument string of one run, and a piece of text its output must contain.
struct BadFlag {
    const char* arguments;
    const char* message;
};

TEST(TrafficSim, RefusesBadFlagsWithExitCodeTwoAndAReason) {
    // Besides plain limits, the rows cover input that a careless check lets through: 12x starts
    // with a valid number, and nan compares false with both ends of a range. The row with
    // --vehicles alone ends the command line where its value should follow.
    const BadFlag rows[] = {
        {"--grid 1", "bad value '1' for --grid"},
        {"--grid 161", "bad value '161' for --grid"},
        {"--vehicles -3", "bad value '-3' for --vehicles"},
        {"--vehicles 12x", "bad value '12x' for --vehicles"},
        {"--seconds 0", "bad value '0' for --seconds"},
        {"--dt 0.5", "bad value '0.5' for --dt"},
        {"--dt nan", "bad value 'nan' for --dt"},
        {"--tier 2", "bad value '2' for --tier"},
        {"--hit Explode", "bad value 'Explode' for --hit"},
        {"--far Away", "bad value 'Away' for --far"},
        {"--monitor orbit", "bad value 'orbit' for --monitor"},
        {"--knock 1001", "bad value '1001' for --knock"},
        {"--every -1", "bad value '-1' for --every"},
        {"--seed -1", "bad value '-1' for --seed"},
        {"--vehicles", "--vehicles needs a value"},
        {"--fast", "unknown option '--fast'"},
        {"--report /nonexistent-folder/report.jsonl",
         "cannot write the report to '/nonexistent-folder/report.jsonl'"},
    };
    for (const BadFlag& row : rows) {
        SCOPED_TRACE(row.arguments);
        const auto run = runProgram(RIDEOUT_TRAFFICSIM, row.arguments, "", true);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.out.find(row.message), std::string::npos) << run.out;
    }
}

TEST(TrafficSim, HelpListsEveryFlag) {
    const auto run = runProgram(RIDEOUT_TRAFFICSIM, "--help", "");
    EXPECT_EQ(run.exitCode, 0);
    for (const char* flag : {"--grid", "--vehicles", "--seconds", "--dt", "--seed", "--tier", "--hit",
                             "--far", "--monitor", "--knock", "--every", "--report"}) {
        // Finding the text anywhere is enough, so the help's wording and layout can change freely.
        // The streamed flag says which one is absent.
        EXPECT_NE(run.out.find(flag), std::string::npos) << flag;
    }
}

// A short run on a small city: a line per period, each with the traffic counted two ways alike, and
// the summary last.
TEST(TrafficSim, ReportsEachPeriodAndASummary) {
    engine::testing::TempFolder folder;
    const std::string file = (folder / "report.jsonl").string();
    const auto run = runProgram(RIDEOUT_TRAFFICSIM,
                                "--grid 4 --vehicles 30 --seconds 3 --every 0.5 --knock 1 --hit "
                                "SmartAIDynamicallyRejoin --report " +
                                    file,
                                "");
    ASSERT_EQ(run.exitCode, 0);
    std::ifstream in(file);
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function named text.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<json> lines = jsonLines(text);
    // Three seconds with a line every 0.5 s give six period lines, and the summary makes seven.
    ASSERT_EQ(lines.size(), 7u);
    double last = 0;
    // The last line is the summary and has none of these fields. Writing i + 1 on the left avoids
    // subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const json& line = lines[i];
        SCOPED_TRACE(line.dump().substr(0, 200));
        // last starts at 0, so the first line must already lie after the start, and each later one
        // after the line before it.
        EXPECT_GT(line["t"].get<double>(), last);
        last = line["t"].get<double>();
        EXPECT_EQ(line["total"], line["laneSum"]);
        EXPECT_EQ(line["vehicles"].size(), line["laneSum"].get<std::size_t>());
        // A knocked vehicle stays in the total; it only moves from the onRoad count to offRoad.
        EXPECT_EQ(line["onRoad"].get<int>() + line["offRoad"].get<int>(), line["total"].get<int>());
        ASSERT_EQ(line["modes"].size(), 4u);
        EXPECT_LE(line["stopped"].get<int>(), line["onRoad"].get<int>());
        for (const json& vehicle : line["vehicles"]) ASSERT_EQ(vehicle.size(), 7u);
    }
    EXPECT_DOUBLE_EQ(last, 3.0);
    const json& summary = lines.back()["summary"];
    // No --dt is given, and 180 frames over 3 seconds is 60 a second.
    EXPECT_EQ(summary["frames"], 180);
    EXPECT_EQ(summary["spawned"], 30);
    EXPECT_EQ(lines.front()["total"], 30);
    // One knock a second under the rejoin setting takes vehicles off their lanes.
    EXPECT_GE(summary["knocked"].get<int>(), 1);
    // The line before the summary is the last period, so at least one vehicle must still be off
    // its lane when the run ends.
    EXPECT_GE(lines[lines.size() - 2]["offRoad"].get<int>(), 1);
    // These figures depend on the run, so only their presence is checked.
    for (const char* key : {"fruitlessAttempts", "knocked", "returned", "msPerFrame"})
        EXPECT_TRUE(summary.contains(key));
}

// Standard output by default, and the same run twice gives the same report.
TEST(TrafficSim, RepeatsExactlyForASeed) {
    const std::string arguments = "--grid 3 --vehicles 20 --seconds 2 --seed 7";
    const auto first = runProgram(RIDEOUT_TRAFFICSIM, arguments, "");
    const auto second = runProgram(RIDEOUT_TRAFFICSIM, arguments, "");
    ASSERT_EQ(first.exitCode, 0);
    std::vector<json> a = jsonLines(first.out), b = jsonLines(second.out);
    // Without --every the two seconds give two period lines, one a second, followed by the
    // summary.
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), a.size());
    a.back()["summary"].erase("msPerFrame");  // wall time, the one figure that varies
    b.back()["summary"].erase("msPerFrame");
    // Compares every remaining field exactly, floating-point values included, so any difference
    // between the two runs shows here.
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace traffic::testing

#endif
