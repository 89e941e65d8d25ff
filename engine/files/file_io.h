#pragma once
// Whole-file reads and writes and file times. Writes go to a temporary in the same folder that is then
// renamed over the target, so a crash leaves either the old file or the new one, never half a file.
// Failures other than a missing file are logged as errors ("files: ...") and also returned.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/result.h"

namespace engine {

// True when something (file or folder) exists at path; false on any error.
bool fileExists(const std::filesystem::path& path);

// Removes the file at path; true when a file was removed, false when there was none or it failed (logged).
bool removeFile(const std::filesystem::path& path);

// Replaces the file's contents with bytes atomically; the folder must exist. A target that exists and
// is not a regular file (folder, FIFO, device, symbolic link) is refused with an error naming it.
Status writeFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
// As writeFileBytes, for text stored as-is (no newline conversion).
Status writeFileText(const std::filesystem::path& path, std::string_view text);

// The whole file. A missing file is a failure that is not logged (callers probe for optional files).
Result<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path);
// The whole file as text, bytes unchanged; missing file as for readFileBytes.
Result<std::string> readFileText(const std::filesystem::path& path);

// When the file was last written; a missing file is a failure that is not logged.
Result<std::filesystem::file_time_type> fileWriteTime(const std::filesystem::path& path);
// Sets when the file was last written; fails (logged) for a missing or unchangeable file.
Status setFileWriteTime(const std::filesystem::path& path, std::filesystem::file_time_type time);
// As setFileWriteTime but throws std::filesystem::filesystem_error on failure instead of logging.
void setFileWriteTimeOrThrow(const std::filesystem::path& path, std::filesystem::file_time_type time);

}  // namespace engine
