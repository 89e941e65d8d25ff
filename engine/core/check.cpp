/*
 * Builds the failure text, then ends a debug build or, in release, logs it and hands false back.
 */
#include "engine/core/check.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace engine::detail {

bool checkFailed(std::string_view condition, std::string_view message, const char* file, int line,
                 bool& loggedAtThisSite) {
    const std::string text = "check failed: " + std::string(message) + " (" + std::string(condition) +
                             " at " + file + ":" + std::to_string(line) + ")";
#ifndef NDEBUG
    (void)loggedAtThisSite;
    std::fprintf(stderr, "%s\n", text.c_str());
    std::abort();
#else
    if (!loggedAtThisSite) {
        loggedAtThisSite = true;
        Log::error(text);
    }
    // This false becomes the value of the macro's || expression, so the caller's early return is
    // taken.
    return false;
#endif
}

}  // namespace engine::detail
