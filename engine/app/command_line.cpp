/*
 * Turns the program's arguments into name and value pairs, checked against a table of known flags.
 * The constructor fills the table with the core flags and addFlag() extends it, which has to
 * happen before parse(), because parse() refuses a name it cannot find there. parse() rebuilds the
 * pairs from scratch and stops at the first problem, leaving its text in error(). The accessors
 * has(), value() and seed() read those pairs, so they answer as if nothing was given until parse()
 * has run.
 */
#include "engine/app/command_line.h"

#include <charconv>
#include <cstdint>

namespace engine {

CommandLine::CommandLine() {
    flags_ = {
        {"--headless", "", "run without a window (fixed 1/60 s frames)"},
        {"--data-dir", "DIR", "persistent data folder (default: $XDG_DATA_HOME/rideout)"},
        {"--seed", "N", "seed of the random generator"},
        {"--console", "", "read automation commands from standard input, one per line"},
        {"--script", "FILE", "read automation commands from FILE"},
        {"--help", "", "print this help and exit"},
        {"--version", "", "print the version and exit"},
    };
}

// The first entry for a name wins: adding it again changes neither its value name nor its help
// text.
void CommandLine::addFlag(Flag flag) {
    if (!find(flag.name)) flags_.push_back(std::move(flag));
}

// The pointer leads into flags_, so it holds only until addFlag() next grows the vector.
const CommandLine::Flag* CommandLine::find(std::string_view name) const {
    for (const Flag& flag : flags_) {
        if (flag.name == name) return &flag;
    }
    return nullptr;
}

bool CommandLine::parse(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return parse(arguments);
}

namespace {
// Reads decimal digits only. from_chars skips no blanks and takes no sign here, a number too large
// for 64 bits comes back as an error code, and the comparison with `end` refuses leftovers such as
// the "x" in "12x".
bool parseUnsigned(const std::string& text, std::uint64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}
}  // namespace

bool CommandLine::parse(const std::vector<std::string>& arguments) {
    given_.clear();
    error_.clear();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::string value;
        bool inlineValue = false;
        // Only the first '=' splits, so "--script=a=b" gives the name "--script" and the value
        // "a=b".
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        const Flag* flag = find(name);
        if (!flag) {
            error_ = "unknown flag '" + name + "' (see --help)";
            return false;
        }
        // given_ grows during this loop, so has() sees just the arguments before this one.
        if (has(name)) {
            error_ = "flag '" + name + "' given twice";
            return false;
        }
        if (flag->valueName.empty()) {
            if (inlineValue) {
                error_ = "flag '" + name + "' takes no value";
                return false;
            }
        } else if (!inlineValue) {
            if (i + 1 >= arguments.size()) {
                error_ = "flag '" + name + "' needs a value " + flag->valueName;
                return false;
            }
            // Advancing i here consumes the value, so the loop does not take it for a flag.
            value = arguments[++i];
        }
        // A value that is empty or looks like the next flag is a forgotten value, not a name: a folder
        // called "--headless" or the default folder used in silence would surprise everyone.
        if (!flag->valueName.empty() && (value.empty() || value.rfind("--", 0) == 0)) {
            error_ = "flag '" + name + "' needs a value " + flag->valueName +
                     (value.empty() ? ", got an empty one" : ", got the flag '" + value + "'");
            return false;
        }
        // A switch is stored with an empty value, so value() returns an empty string for it rather
        // than std::nullopt.
        given_.emplace_back(name, value);
    }
    // Checked here so that after a successful parse an empty seed() can only mean the flag was
    // absent.
    if (auto s = value("--seed")) {
        std::uint64_t parsed = 0;
        if (!parseUnsigned(*s, parsed)) {
            error_ = "--seed needs a whole number from 0, got '" + *s + "'";
            return false;
        }
    }
    if (console() && script()) {
        error_ = "--console and --script both read commands; give one of them";
        return false;
    }
    return true;
}

bool CommandLine::has(std::string_view name) const {
    for (const auto& [n, v] : given_) {
        if (n == name) return true;
    }
    return false;
}

std::optional<std::string> CommandLine::value(std::string_view name) const {
    for (const auto& [n, v] : given_) {
        if (n == name) return v;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> CommandLine::seed() const {
    auto s = value("--seed");
    if (!s) return std::nullopt;
    std::uint64_t parsed = 0;
    if (!parseUnsigned(*s, parsed)) return std::nullopt;
    return parsed;
}

std::string CommandLine::usage(std::string_view program) const {
    std::string text = "usage: " + std::string(program) + " [flags]\n\nflags:\n";
    for (const Flag& flag : flags_) {
        std::string left = "  " + flag.name + (flag.valueName.empty() ? "" : " " + flag.valueName);
        // Pads short entries so the help texts line up: "  --data-dir DIR" has 16 characters and
        // gets 8 spaces. Longer entries are kept whole and push their help to the right.
        if (left.size() < 24) left.resize(24, ' ');
        text += left + " " + flag.help + "\n";
    }
    return text;
}

}  // namespace engine
