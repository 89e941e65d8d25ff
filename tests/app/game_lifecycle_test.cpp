// The app sent to the background and brought back, through the rideout program's console as a phone
// or a browser reports it: a ride pauses as its pause button pauses it and waits on the pause panel;
// any other screen stays as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/console_answers.h"
#include "tests/engine/files/temp_folder.h"

namespace {

std::vector<std::string> answers(const std::string& script) {
    engine::testing::TempFolder data;
    return app_testing::play(script, data);
}

TEST(AppLifecycle, ARideInTheBackgroundPausesAndWaitsOnThePausePanelWhenBack) {
    // `wait 5.1` lets the play start's interstitial close: the ride is on.
    const auto a = answers(
        "frames 1\nclick Play\nwait 5.1\nshown GamePlay\n"
        "background\nshown Pause_Panel\nshown GamePlay\nspeed\nvolume\n"
        "wait 1\nforeground\nwait 1\nshown Pause_Panel\nspeed\n"
        "click Pause_Resume\nspeed\nshown GamePlay\n"
        // Paused by the player, away and back: still paused, not resumed by a second pause.
        "click Pause_Resume\nbackground\nforeground\nshown Pause_Panel\nspeed\n");
    const std::vector<std::string> expected{
        "ok", "ok",   "ok",    "true",       // riding
        "ok", "true", "false", "0",    "0",  // paused as by the pause button, its sound off
        "ok", "ok",   "ok",    "true", "0",  // back: the pause panel waits
        "ok", "1",    "true",                // the player resumes
        "ok", "ok",   "ok",    "true", "0", "ok"};
    EXPECT_EQ(a, expected);
}

TEST(AppLifecycle, TheMainMenuInTheBackgroundStaysTheMainMenu) {
    const auto a =
        answers("frames 1\nbackground\nshown Pause_Panel\nspeed\nforeground\nshown MainMenuPanel\n");
    EXPECT_EQ(a, (std::vector<std::string>{"ok", "ok", "false", "1", "ok", "true", "ok"}));
}

}  // namespace
