/*
 * Leaves the splitting to std::filesystem, so its rules for dots and separators decide every
 * result here.
 */
#include "engine/files/path_names.h"

namespace engine {

std::string fileNameOf(const std::filesystem::path& path) {
    return path.filename().string();
}

std::string fileStemOf(const std::filesystem::path& path) {
    return path.stem().string();
}

std::string extensionOf(const std::filesystem::path& path) {
    return path.extension().string();
}

}  // namespace engine
