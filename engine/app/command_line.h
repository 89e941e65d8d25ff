#pragma once
// The program's flags. Each layer that owns a flag adds it to the table before parsing; anything not in
// the table is an error (exit code 2), so a typo never runs silently with defaults.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CommandLine {
  public:
    struct Flag {
        std::string name;       // "--data-dir"
        std::string valueName;  // "DIR"; empty for a switch
        std::string help;
    };

    CommandLine();  // holds the core flags: --headless --data-dir --seed --console --script --help --version

    void addFlag(Flag flag);
    // Parses argv[1..]; false with error() set for an unknown flag, a missing, empty or "--" value, or
    // a repeated flag.
    bool parse(int argc, const char* const* argv);
    bool parse(const std::vector<std::string>& arguments);

    bool has(std::string_view name) const;                          // a switch or flag given
    std::optional<std::string> value(std::string_view name) const;  // value of a flag with a value
    const std::string& error() const { return error_; }
    std::string usage(std::string_view program) const;

    // Core flags, read after parse().
    bool headless() const { return has("--headless"); }
    bool console() const { return has("--console"); }
    std::optional<std::string> dataDir() const { return value("--data-dir"); }
    std::optional<std::string> script() const { return value("--script"); }
    // --seed as a number; std::nullopt when absent. parse() rejects a non-numeric seed.
    std::optional<std::uint64_t> seed() const;

  private:
    const Flag* find(std::string_view name) const;

    std::vector<Flag> flags_;
    std::vector<std::pair<std::string, std::string>> given_;  // name, value
    std::string error_;
};

}  // namespace engine
