#pragma once
// The check for programmer mistakes (a NaN size, an empty handler, a pixel outside the image): it
// stops a debug build at the mistake and lets a release build go on. It yields whether the condition
// held, so the caller returns a safe value on the spot:
//
//     if (!RIDEOUT_CHECK(std::isfinite(size), "size must be finite")) return;
//
// Debug builds print the message and abort. Release builds write one error line per call site
// ("check failed: ...") the first time it fails and answer false every time.
// Bad outside data (files, feeds, network) is not a programmer's mistake: report it as a Status.
#include <string_view>

namespace engine::detail {

// Prints and aborts (debug) or logs once per site (release); always answers false.
bool checkFailed(std::string_view condition, std::string_view message, const char* file, int line,
                 bool& loggedAtThisSite);

}  // namespace engine::detail

// Each expansion has its own lambda and so its own "logged" flag.
#define RIDEOUT_CHECK(condition, message)                                                   \
    (static_cast<bool>(condition) ||                                                        \
     ::engine::detail::checkFailed(#condition, message, __FILE__, __LINE__, []() -> bool& { \
         static bool logged = false;                                                        \
         return logged;                                                                     \
     }()))
