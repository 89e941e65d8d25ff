// rideout-soak: plays the game as a seeded random player over its console.
//   rideout-soak --game BIN --data-dir DIR --seed N --log FILE --game-seconds S
//       plays S seconds of game time; fails when the game dies or answers a command it should know
//       with "error: unknown command".
//   rideout-soak --game BIN --data-dir DIR --seed N --log FILE --kills K
//       K times: plays a while, kills the game with SIGKILL at a random moment (right after it reported
//       its values saved, or in the middle of a command), then checks that the store passes its
//       integrity check, nothing was moved aside, and every value reported saved is there.
// Every command goes to the log (one file per game run: FILE, FILE.1, ...); a failing run replays with
// `rideout --headless --seed N --data-dir FRESH --script FILE`.
#include <sqlite3.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "tools/soak/child_console.h"
#include "tools/soak/random_player.h"

namespace {

struct Options {
    std::string game, dataDir, log;
    std::uint64_t seed = 1;
    double gameSeconds = 0;
    int kills = 0;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--game")
            o.game = value;
        else if (flag == "--data-dir")
            o.dataDir = value;
        else if (flag == "--log")
            o.log = value;
        else if (flag == "--seed")
            o.seed = std::stoull(value);
        else if (flag == "--game-seconds")
            o.gameSeconds = std::stod(value);
        else if (flag == "--kills")
            o.kills = std::stoi(value);
        else
            return false;
    }
    return !o.game.empty() && !o.dataDir.empty() && !o.log.empty() && (o.gameSeconds > 0) != (o.kills > 0);
}

std::vector<std::string> gameFlags(const Options& o, std::uint64_t seed) {
    return {"--headless", "--console", "--mute", "--seed", std::to_string(seed), "--data-dir", o.dataDir};
}

// The store's own verdict on its file, read without the game.
std::string quickCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

const std::array<const char*, 6> kKeys{"Cash",      "PlayerNo", "AudioVolume", "TotalWatchedVideos",
                                       "AdForFuel", "AdForCar"};

// The values as the game reports them, when it also reports them all saved.
std::optional<std::map<std::string, std::string>> savedValues(soak::RandomPlayer& player) {
    auto saved = player.run("saved");
    if (!saved || *saved != "true") return std::nullopt;
    std::map<std::string, std::string> values;
    for (const char* key : kKeys) {
        auto value = player.run(std::string("pref ") + key);
        if (!value) return std::nullopt;
        values[key] = *value;
    }
    return values;
}

int fail(const Options& o, const std::string& log, const std::string& why) {
    std::cerr << "soak: FAILED: " << why << "\nsoak: replay with: " << o.game << " --headless --mute --seed "
              << o.seed << " --data-dir FRESH --script " << log << "\n";
    return 1;
}

int soakRun(const Options& o) {
    std::ofstream log(o.log);
    soak::ChildConsole game(o.game, gameFlags(o, o.seed), o.log + ".stderr");
    soak::RandomPlayer player(o.seed, game, log);
    double played = 0;
    while (played < o.gameSeconds) {
        auto took = player.act();
        if (!took)
            return fail(o, o.log, "the game ended after " + std::to_string(player.commands()) + " commands");
        played += *took;
    }
    if (!player.run("quit")) return fail(o, o.log, "no answer to quit");
    const int status = game.finish();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail(o, o.log, "the game exited with status " + std::to_string(status));
    std::cout << "soak: " << static_cast<int>(played) << " s of game time ("
              << static_cast<int>(player.ridingSeconds()) << " s of it riding), " << player.commands()
              << " commands, seed " << o.seed << ": passed\n";
    return 0;
}

int killRun(const Options& o) {
    std::mt19937_64 random(o.seed);
    const std::filesystem::path store = std::filesystem::path(o.dataDir) / "prefs.sqlite";
    std::optional<std::map<std::string, std::string>> confirmed;  // reported saved, nothing after it
    int strict = 0;
    int changed = 0;  // runs that found other values than the run before
    std::optional<std::map<std::string, std::string>> previous;
    for (int round = 0; round <= o.kills; ++round) {
        const std::string logName = round == 0 ? o.log : o.log + "." + std::to_string(round);
        std::ofstream log(logName);
        soak::ChildConsole game(o.game, gameFlags(o, o.seed + round), o.log + ".stderr");
        soak::RandomPlayer player(o.seed + round, game, log);

        // What the last run reported saved is what this one finds.
        if (round > 0) {
            if (std::filesystem::exists(store.string() + ".corrupt-1"))
                return fail(o, logName, "the store was moved aside after kill " + std::to_string(round));
            auto found = savedValues(player);
            if (!found)
                return fail(o, logName,
                            "the store is not saved at the start of run " + std::to_string(round));
            if (confirmed) {
                ++strict;
                if (*found != *confirmed)
                    return fail(o, logName,
                                "a value reported saved was lost at kill " + std::to_string(round));
            }
            changed += previous && *previous != *found;
            previous = found;
        }
        if (round == o.kills) break;

        const int actions = std::uniform_int_distribution<int>(1, 25)(random);
        for (int a = 0; a < actions; ++a) {
            if (!player.act()) return fail(o, logName, "the game ended");
            if (a % 3 == 0 && !player.run("click SetSound")) return fail(o, logName, "the game ended");
        }
        // Kill right after a report of saved values, or in the middle of a command.
        if (std::uniform_int_distribution<int>(0, 1)(random) == 0) {
            confirmed = savedValues(player);
        } else {
            confirmed.reset();
            player.run("click SetSound");
            game.send("wait 2");
            log << "wait 2\n";
            // Somewhere inside that command: a random moment of wall time while it runs.
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30'000)(random)));
        }
        game.kill();
        const std::string check = quickCheck(store);
        if (check != "ok")
            return fail(o, logName, "integrity check after kill " + std::to_string(round + 1) + ": " + check);
    }
    std::cout << "soak: " << o.kills << " kills (" << o.kills - strict << " inside a command, " << strict
              << " right after the game reported its values saved, each found again), values changed "
              << changed << " times, the store whole after every kill: passed\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr << "usage: rideout-soak --game BIN --data-dir DIR --seed N --log FILE "
                     "(--game-seconds S | --kills K)\n";
        return 2;
    }
    std::filesystem::create_directories(o.dataDir);
    return o.kills > 0 ? killRun(o) : soakRun(o);
}
