/*
 * Keeps one folder path for the whole process and works it out from the environment on first use.
 * set() swaps that path, and path() and ensureCreated() both read it, so a replacement has to come
 * before they are called. Only ensureCreated() touches the disk.
 */
#include "engine/files/data_folder.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

// The environment is read once, at the first call; later changes to it count only when set() gets
// an empty path.
std::filesystem::path& chosenFolder() {
    static std::filesystem::path folder = DataFolder::defaultPath();
    return folder;
}

bool isSet(const char* value) {
    return value != nullptr && value[0] != '\0';
}

}  // namespace

std::filesystem::path DataFolder::defaultFor(const char* xdgDataHome, const char* home) {
    // XDG says a relative $XDG_DATA_HOME is invalid and must be ignored.
    if (isSet(xdgDataHome) && std::filesystem::path(xdgDataHome).is_absolute()) {
        return std::filesystem::path(xdgDataHome) / "rideout";
    }
    // With XDG_DATA_HOME "data" and HOME "/home/u" this gives /home/u/.local/share/rideout.
    if (isSet(home)) return std::filesystem::path(home) / ".local" / "share" / "rideout";
    return "rideout";
}

std::filesystem::path DataFolder::defaultPath() {
    return defaultFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

void DataFolder::set(std::filesystem::path folder) {
    chosenFolder() = folder.empty() ? defaultPath() : std::move(folder);
}

// The reference is to the shared path itself, so a later set() changes what a holder of it sees.
const std::filesystem::path& DataFolder::path() {
    return chosenFolder();
}

Result<std::filesystem::path> DataFolder::ensureCreated() {
    const std::filesystem::path& folder = chosenFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec && !std::filesystem::is_directory(folder, ec)) {
        ec = std::make_error_code(std::errc::not_a_directory);
    }
    if (ec) {
        std::string why = ec.message();
        Log::error("files: cannot create the data folder " + folder.string() + " (" + why +
                   "); pass --data-dir with a writable folder");
        return Result<std::filesystem::path>::failure(std::move(why));
    }
    return Result<std::filesystem::path>::success(folder);
}

}  // namespace engine
