#pragma once
// Screenshots as PNG files. The picture goes to a temporary file beside the target and is renamed over
// it, so a reader never sees half a file and a failed write leaves the old one.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace engine {

// Writes RGBA8 pixels (rows from the top) as a PNG; a failure says what went wrong.
Status writePng(const std::filesystem::path& file, int width, int height,
                const std::vector<std::uint8_t>& rgba);

}  // namespace engine
