#pragma once
// The files directly inside a folder, sorted by name so every run sees them in the same order.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Names (no folder part) of the regular files in folder; a missing folder gives an empty list, any other
// error an empty list and an error log line.
std::vector<std::string> listFileNames(const std::filesystem::path& folder);
// As listFileNames but each entry is folder / name.
std::vector<std::filesystem::path> listFilePaths(const std::filesystem::path& folder);

}  // namespace engine
