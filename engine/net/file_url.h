#pragma once
// file:// URLs for local paths.
#include <filesystem>
#include <string>

namespace engine {

// "file://" and the absolute form of path, every byte but letters, digits, "-._~/" percent-encoded, so
// spaces and other bytes of a folder name survive the URL parser.
std::string fileUrl(const std::filesystem::path& path);

}  // namespace engine
