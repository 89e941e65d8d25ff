#include "engine/app/console.h"

#include <exception>

namespace engine {

void Console::add(std::string name, std::string usage, int minArgs, int maxArgs, Handler handler) {
    commands_[std::move(name)] = Command{std::move(usage), minArgs, maxArgs, std::move(handler)};
}

std::string Console::join(const Arguments& words, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (!text.empty()) text += ' ';
        text += words[i];
    }
    return text;
}

Console::Arguments Console::split(std::string_view line) {
    Arguments words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

std::optional<std::string> Console::execute(std::string_view line) {
    Arguments words = split(line);
    if (words.empty() || words.front().front() == '#') return std::nullopt;
    auto it = commands_.find(words.front());
    if (it == commands_.end()) return "error: unknown command";
    const Command& command = it->second;
    words.erase(words.begin());
    const int count = static_cast<int>(words.size());
    if (count < command.minArgs || (command.maxArgs >= 0 && count > command.maxArgs)) {
        return "error: usage: " + command.usage;
    }
    try {
        return command.handler(words);
    } catch (const std::exception& e) {
        // A command must never take the run down with it.
        return std::string("error: ") + e.what();
    }
}

}  // namespace engine
