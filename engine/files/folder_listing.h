#pragma once
// The files directly inside a folder, sorted by name so every run sees them in the same order.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace engine {

// Names (no folder part) of the regular files in folder; a missing folder gives an empty list, any other
// error an empty list and an error log line.
std::vector<std::string> listFileNames(const std::filesystem::path& folder);
// As listFileNames but each entry is folder / name.
std::vector<std::filesystem::path> listFilePaths(const std::filesystem::path& folder);

struct ListedFile {
    std::filesystem::path path;                 // folder / name
    std::filesystem::file_time_type writeTime;  // last write
};
// The regular files directly in folder with their last write times, sorted by name. A missing folder
// gives an empty list; a failure to read the folder or a file's time is an error (logged).
Result<std::vector<ListedFile>> listFilesWithWriteTimes(const std::filesystem::path& folder);

}  // namespace engine
