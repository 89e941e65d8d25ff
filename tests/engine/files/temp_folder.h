#pragma once
// A fresh, empty folder under the system temp folder for one test, removed with everything in it when the
// test ends. Unique per process and per instance, so tests may run in parallel.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace engine::testing {

class TempFolder {
  public:
    TempFolder() {
        static std::atomic<int> counter{0};
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "rideout-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        if (test != nullptr) name += std::string("-") + test->name();
        for (char& c : name) {
            if (c == '/') c = '_';  // parameterised test names hold slashes
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

}  // namespace engine::testing
