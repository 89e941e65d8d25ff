/*
 * Looks up the first word of a line in a table of commands, checks the argument count and turns
 * the outcome into escaped text. Commands that answer at once finish inside begin(); those that
 * take frames come back as a Pending holding their progress function. execute() drives such a
 * Pending to its end by alternating poll() with the frame step, while other callers may do the
 * same at their own pace. Standard exceptions from handlers, progress functions and frames become
 * "error: " answers.
 */
#include "engine/app/console.h"

#include <exception>

namespace engine {

// Wraps the single answer in a one-element list, so plain and listing commands share one handler
// type and one path through joinEscaped().
void Console::add(std::string name, std::string usage, int minArgs, int maxArgs, Handler handler) {
    addListing(std::move(name), std::move(usage), minArgs, maxArgs,
               [handler = std::move(handler)](const Arguments& arguments) {
                   return std::vector<std::string>{handler(arguments)};
               });
}

void Console::addListing(std::string name, std::string usage, int minArgs, int maxArgs,
                         ListingHandler handler) {
    // Assigning through the map replaces an earlier command of the same name.
    commands_[std::move(name)] = Command{std::move(usage), minArgs, maxArgs, std::move(handler), {}, false};
}

void Console::addStepping(std::string name, std::string usage, int minArgs, int maxArgs, bool paced,
                          SteppingHandler handler) {
    commands_[std::move(name)] = Command{std::move(usage), minArgs, maxArgs, {}, std::move(handler), paced};
}

std::string Console::oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Through a signed char, bytes from 0x80 up would be negative and fail the comparison with
        // 0x20 below, which would break up ordinary UTF-8 text.
        const auto c = static_cast<unsigned char>(text[i]);
        // U+0085 is C2 85 in UTF-8; U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
            out += "\\u0085";
            // Skips the second byte of the pair; the loop's own increment passes the first.
            ++i;
            continue;
        }
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
             static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
            continue;
        }
        if (c >= 0x20 && c != 0x7F) {
            out += text[i];
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            // One hex digit for each half of the byte: 0x1B gives 1 and 11, written as \x1B.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string Console::join(const Arguments& words, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (!text.empty()) text += ' ';
        text += words[i];
    }
    return text;
}

// '\r' separates words too, so a line ending in CR LF leaves no stray character on its last word.
Console::Arguments Console::split(std::string_view line) {
    Arguments words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Trailing blanks leave i equal to start and add nothing. No word is ever empty, which
        // begin() relies on when it reads the first character of the first word.
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

// Each line is escaped before joining, so the only raw newlines in the result are the separators
// added here.
std::string Console::joinEscaped(const std::vector<std::string>& lines) {
    std::string answer;
    for (const std::string& line : lines) {
        if (!answer.empty()) answer += '\n';
        answer += oneLine(line);
    }
    return answer;
}

std::variant<std::optional<std::string>, Console::Pending> Console::begin(std::string_view line) {
    Arguments words = split(line);
    if (words.empty() || words.front().front() == '#') return std::nullopt;
    auto it = commands_.find(words.front());
    if (it == commands_.end()) return std::optional<std::string>("error: unknown command");
    const Command& command = it->second;
    // With the command's own name removed, the count and the handler see arguments only.
    words.erase(words.begin());
    const int count = static_cast<int>(words.size());
    if (count < command.minArgs || (command.maxArgs >= 0 && count > command.maxArgs)) {
        return std::optional<std::string>("error: usage: " + command.usage);
    }
    try {
        if (command.stepper) {
            auto started = command.stepper(words);
            // A string means the command ended without taking a frame, for instance on a bad
            // argument.
            if (auto* answer = std::get_if<std::string>(&started))
                return std::optional<std::string>(oneLine(*answer));
            return Pending(std::move(std::get<Progress>(started)), command.paced);
        }
        return std::optional<std::string>(joinEscaped(command.handler(words)));
    } catch (const std::exception& e) {
        // A command must never take the run down with it.
        return std::optional<std::string>("error: " + oneLine(e.what()));
    }
}

// An exception from the progress function counts as an answer, so it ends the command instead of
// leaving the caller polling.
std::optional<std::string> Console::Pending::poll() {
    try {
        if (auto answer = progress_()) return oneLine(*answer);
        return std::nullopt;
    } catch (const std::exception& e) {
        return "error: " + oneLine(e.what());
    }
}

std::optional<std::string> Console::execute(std::string_view line) {
    auto started = begin(line);
    if (auto* answer = std::get_if<std::optional<std::string>>(&started)) return *answer;
    Pending& pending = std::get<Pending>(started);
    for (;;) {
        // Polling comes before the frame, so "frames 0" answers without running one, and "frames
        // 2" is polled three times around two frames.
        if (auto answer = pending.poll()) return answer;
        // Reached only when the command still needs a frame, so one that is done at the first poll
        // answers even with no frame step set.
        if (!frameStep_) return "error: this console cannot run frames";
        try {
            frameStep_(pending.paced());
        } catch (const std::exception& e) {
            return "error: " + oneLine(e.what());
        }
    }
}

}  // namespace engine
