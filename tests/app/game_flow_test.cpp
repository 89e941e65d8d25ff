// Whole flows of the game through the automation console of the rideout program: the play start with
// its traffic, every mission's way to completion and to failure, and cash that survives a kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/console_answers.h"
#include "tests/engine/files/temp_folder.h"
#include "tests/support/program_run.h"

namespace {

using app_testing::play;

std::string joined(const std::vector<std::string>& answers) {
    std::string text;
    for (const auto& a : answers) text += a + "\n";
    return text;
}

// Every command answered without an error.
void expectNoErrors(const std::vector<std::string>& answers) {
    for (const auto& a : answers) EXPECT_EQ(a.rfind("error", 0), std::string::npos) << joined(answers);
}

TEST(GameFlow, AFirstStartOpensTheMainMenuWithTheStartingCashAndTheBackKeyWorksTheQuitDialog) {
    engine::testing::TempFolder data;
    const auto a = play(
        "frames 1\nshown MainMenuPanel\ntext CashText\npref Cash\nmusic\nclick Quit\nspeed\n"
        "key Escape\nframes 1\nspeed\nshown Quit_Panel\nnonsense\n",
        data);
    const std::vector<std::string> expected{
        "ok", "true", "100 $", "100",   "GamePlayMusic 0.3",      "ok", "0",
        "ok", "ok",   "1",     "false", "error: unknown command", "ok"};
    EXPECT_EQ(a, expected);
}

// A script's first command finds the scene as the player first sees it: the main menu is up and a
// first `click Play` finds its button.
TEST(GameFlow, TheFirstCommandComesAfterTheScenesFirstFrame) {
    engine::testing::TempFolder data;
    EXPECT_EQ(play("shown MainMenuPanel\n", data), (std::vector<std::string>{"true", "ok"}));
    engine::testing::TempFolder again;
    EXPECT_EQ(play("click Play\nshown LoadingPanel\n", again),
              (std::vector<std::string>{"ok", "true", "ok"}));
}

// The refill screen's own video button: the extra tank it pays fills both gauges, the refill goes on,
// and the next video asked for is fuel's again.
TEST(GameFlow, TheRefillScreensVideoButtonPaysAnExtraTank) {
    engine::testing::TempFolder data;
    const auto a = play(
        "click Play\nwait 2.1\nwait 122.5\nshown fuelEndPanel\nshown GamePlay\n"
        "click WatchVideoAdForFreeFuel\nads rewarded\nads finish\nframes 2\n"
        "pref TotalWatchedVideos\nfill extraFuelFillImg\nfill fill_img_on_panel\nads rewarded\n"
        "wait 5.1\nclick OnClickFuelFill\nshown GamePlay\nshown fuelEndPanel\n",
        data);
    const std::vector<std::string> expected{"ok",      "ok", "ok", "true", "false",  "ok",
                                            "showing", "ok", "ok", "1",    "1.0000", "1.0000",
                                            "loading", "ok", "ok", "true", "false",  "ok"};
    EXPECT_EQ(a, expected) << joined(a);
}

// The city's navigation mesh is built at the first start and kept in the data folder's cache; later
// starts read it without a word, and a damaged cache is built again with one line.
TEST(GameFlow, TheNavigationMeshIsBuiltOnceAndKeptInTheDataFolder) {
    engine::testing::TempFolder data;
    const auto navLines = [](const std::vector<std::string>& answers) {
        int n = 0;
        for (const auto& a : answers) n += a.find("nav: ") != std::string::npos ? 1 : 0;
        return n;
    };
    const auto first = play("frames 1\nlog\n", data);
    EXPECT_EQ(navLines(first), 1) << joined(first);
    EXPECT_NE(joined(first).find("is missing; building the mesh again"), std::string::npos);
    const std::filesystem::path cache = data / "cache" / "city-navigation.bin";
    ASSERT_TRUE(std::filesystem::exists(cache));

    const auto second = play("frames 1\nlog\n", data);
    EXPECT_EQ(navLines(second), 0) << joined(second);

    std::filesystem::resize_file(cache, std::filesystem::file_size(cache) / 2);
    const auto third = play("frames 1\nlog\n", data);
    EXPECT_EQ(navLines(third), 1) << joined(third);
    EXPECT_NE(joined(third).find("damaged"), std::string::npos);
}

// The same start in a real window on a virtual X server: the menu, Play, the HUD with its traffic.
TEST(GameFlow, PlayStartsInAWindowUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    engine::testing::TempFolder data;
    const auto run = engine::testing::runProgram(
        RIDEOUT_BINARY, "--console --mute --data-dir " + data.path().string(),
        "frames 30\nclick Play\nwait 2.5\nshown GamePlay\ntraffic\nquit\n", false, "xvfb-run -a ");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "ok\nok\nok\ntrue\n150\nok\n");
}

constexpr const char* kStartPlay = "frames 1\nclick Play\nwait 2.1\n";

TEST(GameFlow, PlayGoesThroughTheLoadingCoverIntoTheHudWith150Vehicles) {
    engine::testing::TempFolder data;
    const auto a = play(
        "frames 1\nshown MainMenuPanel\ntraffic\nbike\n"
        "click Play\nshown LoadingPanel\nshown MainMenuPanel\nbike\n"
        "wait 1\nshown GamePlay\n"
        "wait 1.1\nshown LoadingPanel\nshown GamePlay\ntraffic\nmusic\nfill fill_Image\n"
        "hold W\nwait 3\nunhold W\nbike\n",
        data);
    ASSERT_EQ(a.size(), 21u) << joined(a);
    EXPECT_EQ(a[1], "true");
    EXPECT_EQ(a[2], "0");     // no traffic at the main menu
    EXPECT_EQ(a[3], "none");  // nor a bike
    EXPECT_EQ(a[5], "true");  // the loading cover
    EXPECT_EQ(a[6], "false");
    EXPECT_NE(a[7], "none");   // the stored bike stands at the spawn point
    EXPECT_EQ(a[9], "false");  // still loading after one second
    EXPECT_EQ(a[11], "false");
    EXPECT_EQ(a[12], "true");
    EXPECT_EQ(a[13], "150");
    EXPECT_EQ(a[14], "GamePlayMusic 0.3");
    EXPECT_EQ(a[15], "1.0000");
    // Three seconds of throttle carried the bike along its lane, north.
    float x0, y0, z0, x1, y1, z1;
    ASSERT_EQ(std::sscanf(a[7].c_str(), "%f %f %f", &x0, &y0, &z0), 3);
    ASSERT_EQ(std::sscanf(a[19].c_str(), "%f %f %f", &x1, &y1, &z1), 3);
    EXPECT_GT(z1 - z0, 10) << a[7] << " -> " << a[19];
    EXPECT_LT(std::abs(x1 - x0), 3) << a[7] << " -> " << a[19];
    expectNoErrors(a);
}

// One mission row: the commands that complete it and the commands that fail it, from a running mission.
struct MissionRow {
    int number;
    std::string complete;
    std::string fail;
};

void PrintTo(const MissionRow& row, std::ostream* out) {
    *out << "mission " << row.number;
}

std::string checkpoints() {
    std::string s;
    for (int k = 1; k <= 7; ++k) s += "enter PickPoint_" + std::to_string(k) + "\n";
    return s;
}
std::string hits(int count) {
    std::string s;
    for (int k = 0; k < count; ++k) s += "hit-target\n";
    return s;
}
std::string timeOut(int seconds) {
    return "wait " + std::to_string(seconds + 1) + ".5\n";  // the tick after the display reads 0:00
}

// From the mission's start: far away from its target (over 100 m).
constexpr const char* kRideAway = "teleport 600 0.5 600\nframes 2\n";

const std::vector<MissionRow>& missionRows() {
    static const std::vector<MissionRow> rows{
        {0, "enter EndPoint\n", timeOut(120)},
        {1, checkpoints(), timeOut(100)},
        {2, "enter PickPoint_1\nenter EndPoint\n", timeOut(120)},
        {3, "enter StartPoint\nwait 1\nenter EndPoint\n", kRideAway},
        {4, checkpoints(), timeOut(100)},
        {5, hits(11), timeOut(150)},
        {6, "enter PickPoint_1\nenter EndPoint\n", timeOut(180)},
        {7, "enter StartPoint\nwait 1\nenter EndPoint\n", kRideAway},
        {8, "enter StartPoint\nwait 1\nenter EndPoint\n",
         "enter StartPoint\nwait 1\nenter-target EndPoint\n"},
        {9, "enter EndPoint\n", "enter-target EndPoint\n"},
        {10, "enter EndPoint\n", timeOut(180)},
        {11, "enter EndPoint\n", timeOut(240)},
        {12, "enter EndPoint\n", timeOut(180)},
        {13, "enter EndPoint\n", timeOut(180)},
        {14, "enter EndPoint\n", "enter Water\nwait 3.1\n"},
    };
    return rows;
}

// A run fed line by line through a pipe, so the test can kill it mid-game.
class LiveRun {
  public:
    explicit LiveRun(const std::string& dataDir) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            std::freopen("/dev/null", "w", stderr);
            close(toChild[1]);
            close(fromChild[0]);
            // A fixed seed: the traffic round the bike is the same in every run.
            execl(RIDEOUT_BINARY, RIDEOUT_BINARY, "--headless", "--console", "--seed", "3", "--data-dir",
                  dataDir.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in_ = fdopen(toChild[1], "w");
        out_ = fdopen(fromChild[0], "r");
    }
    ~LiveRun() {
        if (in_) std::fclose(in_);
        if (out_) std::fclose(out_);
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Sends one command and waits for its answer.
    std::string ask(const std::string& command) {
        if (!in_ || !out_) return "<no run>";
        std::fprintf(in_, "%s\n", command.c_str());
        std::fflush(in_);
        char line[4096];
        if (!std::fgets(line, sizeof line, out_)) return "<closed>";
        std::string answer(line);
        if (!answer.empty() && answer.back() == '\n') answer.pop_back();
        return answer;
    }
    // SIGKILL: no clean shutdown of any kind.
    int killHard() {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
};

class MissionFlow : public ::testing::TestWithParam<MissionRow> {
  protected:
    // Runs each line of a script; every answer must be free of errors. Returns the answers.
    std::vector<std::string> run(LiveRun& game, const std::string& script) {
        std::vector<std::string> answers;
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) {
            answers.push_back(game.ask(line));
            EXPECT_EQ(answers.back().rfind("error", 0), std::string::npos) << line << ": " << answers.back();
        }
        return answers;
    }
    // Rides onto the mission's marker (from 30 m off it), waits for the panel and presses Go.
    void startMission(LiveRun& game, int n) {
        const std::string marker = "MissionMarker_" + std::to_string(n);
        float x, y, z;
        const std::string at = game.ask("where " + marker);
        ASSERT_EQ(std::sscanf(at.c_str(), "%f %f %f", &x, &y, &z), 3) << at;
        const auto place = [](float px, float py, float pz) {
            char line[96];
            std::snprintf(line, sizeof line, "teleport %.2f %.2f %.2f", px, py, pz);
            return std::string(line);
        };
        run(game, place(x + 30, y + 0.5f, z) + "\nframes 5\n" + place(x, y + 0.5f, z) + "\nframes 5\n");
        const std::string no = std::to_string(n);
        EXPECT_EQ(game.ask("mission"), no + " pending");
        run(game, "wait 7.1\n");
        EXPECT_EQ(game.ask("mission"), no + " offered");
        run(game, "click Go\n");
        EXPECT_EQ(game.ask("mission"), no + " running");
        EXPECT_EQ(game.ask("traffic"), "0") << "a mission is played without traffic";
    }
    // Rides on through the interstitial that follows a mission's end (its cover 2 s after the panel,
    // then the ad, under which the game stands still), so the next offer runs its own 7 s.
    // The bike waits away from every marker (the one it stood on shows again after Continue).
    void rideOutTheEndingAd(LiveRun& game) {
        run(game, std::string(kRideAway) + "wait 8\n");
        EXPECT_EQ(game.ask("shown loading_advert_panel"), "false");
        EXPECT_NE(game.ask("ads interstitial"), "showing");
        EXPECT_EQ(game.ask("speed"), "1");
    }
    // The end routine's 2.5 s, then which panel shows and the cash.
    void expectOver(LiveRun& game, int n, bool completed, const char* cash) {
        run(game, "wait 2.6\n");
        EXPECT_EQ(game.ask("mission"), std::to_string(n) + " over");
        EXPECT_EQ(game.ask("shown MC_Panel"), completed ? "true" : "false");
        EXPECT_EQ(game.ask("shown Mf_Panel"), completed ? "false" : "true");
        EXPECT_EQ(game.ask("pref Cash"), cash);
    }
};

// From the marker through Go, then the row's completion (300 cash, the complete panel), Continue back to
// free riding with the traffic back, the marker again, and the row's failure (no cash, the fail panel).
TEST_P(MissionFlow, CompletesAndFailsAsItsRowSays) {
    const MissionRow& row = GetParam();
    engine::testing::TempFolder data;
    LiveRun game(data.path().string());
    run(game, kStartPlay);

    startMission(game, row.number);
    run(game, row.complete);
    expectOver(game, row.number, true, "400");

    run(game, "click Continue\n");
    EXPECT_EQ(game.ask("mission"), "none");
    EXPECT_EQ(game.ask("traffic"), "150");
    rideOutTheEndingAd(game);

    startMission(game, row.number);
    run(game, row.fail);
    expectOver(game, row.number, false, "400");  // a failed mission pays nothing
}

INSTANTIATE_TEST_SUITE_P(Rows, MissionFlow, ::testing::ValuesIn(missionRows()),
                         [](const auto& info) { return "Mission" + std::to_string(info.param.number); });

// Mission 9's other ends: outlast the hunter's three minutes (kept out of its reach), or let it catch
// the bike, whose health then drains until the mission fails two seconds after the bar is empty.
TEST_F(MissionFlow, TheHuntIsWonOnTheClockAndLostWhenTheHunterCatchesTheBike) {
    engine::testing::TempFolder data;
    LiveRun game(data.path().string());
    run(game, kStartPlay);
    startMission(game, 9);
    auto position = [&](const std::string& name) {
        std::array<float, 3> p{};
        const std::string at = game.ask("where " + name);
        EXPECT_EQ(std::sscanf(at.c_str(), "%f %f %f", &p[0], &p[1], &p[2]), 3) << at;
        return p;
    };
    auto teleport = [&](float x, float y, float z) {
        char line[96];
        std::snprintf(line, sizeof line, "teleport %.2f %.2f %.2f", x, y, z);
        run(game, std::string(line) + "\n");
    };
    // Two far corners of the city: the bike hops to the one farther from the hunter every 5 s.
    for (int hop = 0; hop < 37 && game.ask("mission") == "9 running"; ++hop) {
        const auto car = position("MissionCar");
        const bool west = car[0] > 300;
        teleport(west ? 0.0f : 600.0f, 0.5f, car[2] > 300 ? 0.0f : 600.0f);
        run(game, "wait 5\n");
    }
    EXPECT_EQ(game.ask("fill HealthFillImg"), "1.0000") << "the hunter never came within reach";
    expectOver(game, 9, true, "400");

    run(game, "click Continue\n");
    rideOutTheEndingAd(game);
    startMission(game, 9);
    std::string health = "1.0000";
    for (int s = 0; s < 40 && game.ask("mission") == "9 running"; ++s) {
        const auto car = position("MissionCar");
        teleport(car[0] + 4, car[1] + 0.5f, car[2]);  // right beside it
        run(game, "wait 1\n");
        health = game.ask("fill HealthFillImg");
    }
    EXPECT_EQ(health, "0.0000");
    EXPECT_EQ(game.ask("mission"), "9 ending");
    expectOver(game, 9, false, "400");
}

// Ridden into at full throttle, a marker brings the bike to a stop while its offer is read, so the
// chase of mission 3 starts with the boss's car in range (a bike left to coast would roll on for over
// a hundred metres); Go gives the controls back.
TEST_F(MissionFlow, AMarkerRiddenIntoAtSpeedStopsTheBikeInRangeOfTheTarget) {
    engine::testing::TempFolder data;
    LiveRun game(data.path().string());
    run(game, kStartPlay);
    float x, y, z;
    const std::string at = game.ask("where MissionMarker_3");
    ASSERT_EQ(std::sscanf(at.c_str(), "%f %f %f", &x, &y, &z), 3) << at;
    char line[96];
    // Facing north along its road, past the junction behind the marker so no crossing car meets the
    // run-up: about 55 km/h at the marker, where coasting with the controls off would roll about 60 m.
    std::snprintf(line, sizeof line, "teleport %.2f %.2f %.2f", x, y + 0.5f, z - 36);
    run(game, std::string(line) + "\nframes 5\nhold W\n");
    for (int i = 0; i < 300 && game.ask("mission") == "none"; ++i) run(game, "frames 3\n");
    ASSERT_EQ(game.ask("mission"), "3 pending");
    run(game, "unhold W\nwait 7.1\n");
    const auto bike = [&] {
        std::array<float, 3> p{};
        const std::string b = game.ask("bike");
        EXPECT_EQ(std::sscanf(b.c_str(), "%f %f %f", &p[0], &p[1], &p[2]), 3) << b;
        return p;
    };
    const auto stopped = bike();
    EXPECT_LT(std::hypot(stopped[0] - x, stopped[2] - z), 30.0f) << "the bike stops near the marker";
    run(game, "wait 0.5\n");
    const auto later = bike();
    EXPECT_LT(std::hypot(later[0] - stopped[0], later[2] - stopped[2]), 0.1f) << "and stands still";
    run(game, "click Go\nframes 2\n");
    const std::string range = game.ask("text DistcounterText");
    EXPECT_LT(std::stoi(range), 100) << "the boss's car is in range at the start";
    EXPECT_EQ(game.ask("mission"), "3 running");
}

// The garage opened from the main menu shows its bike where the menu's PLAY button stands: the menu's
// parts are set aside (not drawn over the bike, not taking its taps) until the garage closes.
TEST(GameFlow, TheGarageOverTheMainMenuSetsTheMenuAsideUntilItCloses) {
    engine::testing::TempFolder data;
    const auto a = play(
        "frames 1\nclick OnClickGarage\nframes 1\nshown MainMenuPanel\nshown Play\nshown TitlePlate\n"
        "click CloseGarage\nframes 1\nshown Play\nshown TitlePlate\nclick Play\n",
        data);
    ASSERT_EQ(a.size(), 12u) << joined(a);
    EXPECT_EQ(a[3], "true") << "the garage lies over the menu";
    EXPECT_EQ(a[4], "false");
    EXPECT_EQ(a[5], "false");
    EXPECT_EQ(a[8], "true") << "closed, the menu is whole again";
    EXPECT_EQ(a[9], "true");
    EXPECT_EQ(a[10], "ok");
}

TEST(GameFlow, CashPaidByAMissionSurvivesAKillRightAfter) {
    engine::testing::TempFolder data;
    {
        LiveRun run(data.path().string());
        for (const char* command : {"frames 1", "click Play", "wait 2.1", "enter MissionMarker_0", "wait 7.1",
                                    "click Go", "enter EndPoint", "wait 2.5"}) {
            ASSERT_EQ(run.ask(command), "ok") << command;
        }
        // The complete routine pays at 2.5 s: step frame by frame until it has, then kill at once.
        std::string cash;
        for (int frame = 0; frame < 60 && (cash = run.ask("pref Cash")) != "400"; ++frame)
            run.ask("frames 1");
        ASSERT_EQ(cash, "400");
        EXPECT_EQ(run.killHard(), SIGKILL);
    }
    const auto a = play("frames 1\npref Cash\ntext CashText\n", data);
    ASSERT_EQ(a.size(), 4u) << joined(a);
    EXPECT_EQ(a[1], "400");
    EXPECT_EQ(a[2], "400 $");
}

}  // namespace
