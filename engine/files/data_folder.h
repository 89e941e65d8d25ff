#pragma once
// The folder where the game keeps what must outlive a run (preferences, saves). By default the user's
// XDG data home with "rideout" inside; the app's --data-dir replaces it. Main thread only.
#include <filesystem>

#include "engine/core/result.h"

namespace engine {

class DataFolder {
  public:
    // The default for these environment values (either may be null): $XDG_DATA_HOME/rideout when that is
    // an absolute path, else $HOME/.local/share/rideout, else "rideout" in the working folder.
    static std::filesystem::path defaultFor(const char* xdgDataHome, const char* home);
    // The default for this process's environment.
    static std::filesystem::path defaultPath();

    // Replaces the folder for the rest of the run (--data-dir); an empty path restores the default.
    static void set(std::filesystem::path folder);
    // The folder in use, whether or not it exists yet.
    static const std::filesystem::path& path();

    // The folder in use, created with its parents if missing. On failure logs an error and returns it.
    static Result<std::filesystem::path> ensureCreated();
};

}  // namespace engine
