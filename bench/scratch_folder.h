#pragma once
// A data folder of a bench's own under the system's temporary folder, removed afterwards.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

struct ScratchFolder {
    // `prefix` names the bench; the process id and a count keep runs and folders apart.
    explicit ScratchFolder(const std::string& prefix) {
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path path;
};

}  // namespace bench
