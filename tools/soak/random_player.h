#pragma once
// A seeded random player: taps on buttons that are shown, holds keys and buttons, teleports to respawn
// points, starts missions and plays them to an end, visits the garage, finishes, closes or starves ads,
// pauses and goes Home. Every command it sends is written to the log, so a run replays exactly as a
// console script (`rideout --headless --script LOG --seed SEED`).
#include <cstdint>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "tools/soak/child_console.h"

namespace soak {

class RandomPlayer {
  public:
    RandomPlayer(std::uint64_t seed, ChildConsole& game, std::ofstream& log);

    // One action of the player; the game time it took (0 while paused), seconds; nullopt once the game
    // has gone.
    std::optional<double> act();
    // Sends a command, logged, and returns its answer.
    std::optional<std::string> run(const std::string& command);
    int commands() const { return commands_; }
    // Of the game time played, the seconds that began on the HUD (riding, in a mission or not).
    double ridingSeconds() const { return ridingSeconds_; }

  private:
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    double seconds(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }
    std::optional<double> actAtSpeed(bool atMenu);
    std::optional<double> tapAnyShown();
    std::optional<double> wait(double s);
    std::optional<double> tapShown(const std::string& button);

    std::mt19937_64 random_;
    ChildConsole& game_;
    std::ofstream& log_;
    int commands_ = 0;
    double ridingSeconds_ = 0;
};

}  // namespace soak
