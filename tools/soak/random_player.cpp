/*
 * Drives the game through its text console by chance. act() first asks for the speed and the panel
 * on screen, then picks one action, and the helpers turn that action into commands and waits.
 * Commands go out through run(), and its empty answer is handed up by each helper at once, so
 * act() ends as soon as the game stops answering. The helpers return the seconds they waited,
 * which act() counts as played time or sets to zero by the speed it read at the start.
 */
#include "tools/soak/random_player.h"

#include <array>
#include <cstdio>
#include <vector>

namespace soak {
namespace {

// Every button but the quit dialog's yes, which ends the run.
const std::array<const char*, 28> kButtons{"Play",
                                           "Pause_Resume",
                                           "Quit",
                                           "Home",
                                           "RateUs",
                                           "MoreGames",
                                           "SetSound",
                                           "ChangeCamera",
                                           "ResetCar",
                                           "ControlTypeTilt",
                                           "ControlTypeButtons",
                                           "Accelration",
                                           "Brake",
                                           "SteerLeft",
                                           "SteerRight",
                                           "HandBrake",
                                           "Nitro",
                                           "OnClickGarage",
                                           "Next",
                                           "Previous",
                                           "SelectPlayer",
                                           "CloseGarage",
                                           "WatchVideoAdForFreeCar",
                                           "OnClickFuelFill",
                                           "WatchVideoAdForFreeFuel",
                                           "Go",
                                           "Continue",
                                           "Pause_Resume"};
// These also stand in kButtons, so tapAnyShown() may give them a short click, while actAtSpeed()
// presses them and releases them after a while.
const std::array<const char*, 4> kHeldButtons{"Accelration", "Brake", "SteerLeft", "SteerRight"};
const std::array<const char*, 8> kKeys{"W", "S", "A", "D", "Space", "LeftShift", "Up", "Left"};
const std::array<const char*, 5> kAdCommands{"ads finish", "ads close", "ads fill off", "ads fill on",
                                             "ads rewarded"};

// Two decimals for the console, so 0.1 goes out as "0.10". snprintf cuts the text to the buffer
// instead of running past it.
std::string fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

// The console and the log are kept by reference and must outlive the player. The seed fixes the
// draws, but which draws are made also depends on the game's answers.
RandomPlayer::RandomPlayer(std::uint64_t seed, ChildConsole& game, std::ofstream& log)
    : random_(seed), game_(game), log_(log) {}

// The line is flushed before the game is asked, so a command that brings the game down is already
// in the log. It is counted too, answered or not.
std::optional<std::string> RandomPlayer::run(const std::string& command) {
    log_ << command << '\n' << std::flush;
    ++commands_;
    return game_.ask(command);
}

// Returns the unrounded `s`, while the command carries it with two decimals.
std::optional<double> RandomPlayer::wait(double s) {
    if (!run("wait " + fixed(s))) return std::nullopt;
    return s;
}

// A hidden button is no failure: the click is left out and the wait still follows, so an empty
// result means only that the game has gone.
std::optional<double> RandomPlayer::tapShown(const std::string& button) {
    auto shown = run("shown " + button);
    if (!shown) return std::nullopt;
    if (*shown == "true" && !run("click " + button)) return std::nullopt;
    return wait(seconds(0.1, 1.5));
}

// Asks about each entry of kButtons in turn, then clicks one of those shown, with equal chances
// per entry. A name listed twice is asked twice and, when shown, is twice as likely to be drawn.
std::optional<double> RandomPlayer::tapAnyShown() {
    std::vector<std::string> shown;
    for (const char* button : kButtons) {
        auto answer = run(std::string("shown ") + button);
        if (!answer) return std::nullopt;
        if (*answer == "true") shown.emplace_back(button);
    }
    // pick(0) would ask for a number from 0 to -1, which the distribution does not allow, so with
    // nothing shown there is only the wait.
    if (!shown.empty() &&
        !run("click " + shown[static_cast<std::size_t>(pick(static_cast<int>(shown.size())))]))
        return std::nullopt;
    return wait(seconds(0.1, 1.5));
}

std::optional<double> RandomPlayer::act() {
    // A paused player mostly resumes; game time runs only at speed 1.
    auto speed = run("speed");
    if (!speed) return std::nullopt;
    // Two times in three the pause is ended here and the turn counts as 0 s. Otherwise the player
    // goes on to act while paused.
    if (*speed == "0" && pick(3) != 0) {
        if (!run("key Escape")) return std::nullopt;
        if (!wait(0.2)) return std::nullopt;
        return 0.0;
    }
    // Asked before the action, because the action may change the panel: its time is booked by what
    // was on screen when it began.
    auto riding = run("shown GamePlay");
    auto menu = run("shown MainMenuPanel");
    if (!riding || !menu) return std::nullopt;
    // On a panel over the ride (mission over, fuel end, garage, quit dialog) a player mostly taps one
    // of its buttons.
    const bool onPanel = *riding == "false" && *menu == "false";
    // On such a panel two turns in three tap a shown button; the third falls through to the
    // general actions, with the menu flag false.
    auto took = onPanel && pick(3) != 0 ? tapAnyShown() : actAtSpeed(*menu == "true");
    if (!took) return std::nullopt;
    // The speed from the start of the turn decides, so an action begun while paused counts as 0
    // even if it resumed the game.
    const double played = *speed == "0" ? 0.0 : *took;
    if (*riding == "true") ridingSeconds_ += played;
    return played;
}

std::optional<double> RandomPlayer::actAtSpeed(bool atMenu) {
    // A player at the menu mostly rides next: Play, then the play start's advert cover.
    if (atMenu && pick(3) != 0) {
        if (!run("click Play")) return std::nullopt;
        return wait(5.1);
    }
    // One roll of ten: tapping a shown button and plain waiting have two chances each, the other
    // six actions one each.
    switch (pick(10)) {
        case 0:
        case 1:
            return tapAnyShown();
        case 2: {  // a held key
            const std::string key = kKeys[pick(static_cast<int>(kKeys.size()))];
            // Each hold is paired with an unhold of the same key, or the key would stay down into
            // later actions. The pair is broken only when the game no longer answers.
            if (!run("hold " + key)) return std::nullopt;
            auto waited = wait(seconds(0.5, 6));
            if (!waited || !run("unhold " + key)) return std::nullopt;
            return waited;
        }
        case 3: {  // a held on-screen button
            const std::string button = kHeldButtons[pick(static_cast<int>(kHeldButtons.size()))];
            auto shown = run("shown " + button);
            if (!shown) return std::nullopt;
            // A button that is not on screen is not pressed; a short wait takes the place of the
            // hold.
            if (*shown != "true") return wait(0.2);
            if (!run("press " + button)) return std::nullopt;
            auto waited = wait(seconds(0.5, 4));
            if (!waited || !run("release " + button)) return std::nullopt;
            return waited;
        }
        case 4: {  // to a respawn point
            auto where = run("where Respawn_" + std::to_string(pick(6)));
            if (!where) return std::nullopt;
            // Only an answer that starts with "error" stops the teleport; any other is passed on
            // unchanged as the place to go.
            if (where->rfind("error", 0) != 0 && !run("teleport " + *where)) return std::nullopt;
            return wait(seconds(0.2, 2));
        }
        case 5: {  // a mission, played to one of its endings
            if (!run("enter MissionMarker_" + std::to_string(pick(15)))) return std::nullopt;
            auto started = wait(seconds(1, 8));
            if (!started) return std::nullopt;
            auto go = tapShown("Go");
            if (!go) return std::nullopt;
            const std::array<const char*, 4> endings{"hit-target", "enter EndPoint", "enter Water",
                                                     "wait 20"};
            const std::string ending = endings[pick(static_cast<int>(endings.size()))];
            if (!run(ending)) return std::nullopt;
            auto after = wait(seconds(1, 10));
            if (!after) return std::nullopt;
            // The "wait 20" ending goes straight through run(), which returns no time, so its 20 s
            // are added by hand: waits of 3, 1 and 5 s make 9, or 29 with that ending.
            return *started + *go + *after + (ending == "wait 20" ? 20 : 0);
        }
        case 6:  // ads: finished, closed, or none to show
            if (!run(kAdCommands[pick(static_cast<int>(kAdCommands.size()))])) return std::nullopt;
            return wait(seconds(0.1, 2));
        case 7:  // pause and back
            // Sends Escape once. If that pauses the game, a later act() finds speed 0 and mostly
            // sends the second one.
            if (!run("key Escape")) return std::nullopt;
            return wait(seconds(0.2, 3));
        default:
            return wait(seconds(0.5, 8));
    }
}

}  // namespace soak
