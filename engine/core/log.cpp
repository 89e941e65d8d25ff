/*
 * Sends each log line to standard error when echo is on, then to the registered listeners, then to
 * a bounded queue of unread lines. All of this lives in one state object built on first use.
 * takeUnread drains the queue, while LogCapture is a listener with its own copies, which neither
 * draining nor the limit affects.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {

struct LogState {
    std::deque<LogLine> unread;
    bool echo = true;
    int nextListener = 1;
    std::map<int, std::function<void(const LogLine&)>> listeners;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void Log::info(std::string_view text) {
    write(LogLevel::Info, text);
}
void Log::error(std::string_view text) {
    write(LogLevel::Error, text);
}

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    LogLine line{level, std::string(text)};
    if (s.echo) {
        std::fprintf(stderr, "%s: %s\n", level == LogLevel::Info ? "info" : "error", line.text.c_str());
    }
    if (!s.listeners.empty()) {
        // Copy: a listener may remove itself while we iterate.
        auto listeners = s.listeners;
        // A line that a listener writes goes through write again and is queued ahead of this one.
        // A listener removed during the loop is still called from the copy.
        for (auto& [id, listener] : listeners) listener(line);
    }
    s.unread.push_back(std::move(line));
    if (s.unread.size() > kHistoryLimit) s.unread.pop_front();
}

std::vector<LogLine> Log::takeUnread() {
    LogState& s = state();
    std::vector<LogLine> out(std::make_move_iterator(s.unread.begin()),
                             std::make_move_iterator(s.unread.end()));
    // Moving the lines out leaves their emptied shells in the deque, so they still have to be
    // removed.
    s.unread.clear();
    return out;
}

void Log::setEcho(bool on) {
    state().echo = on;
}

int Log::addListener(std::function<void(const LogLine&)> listener) {
    LogState& s = state();
    int id = s.nextListener++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void Log::removeListener(int id) {
    state().listeners.erase(id);
}

LogCapture::LogCapture() {
    // The listener captures this object's address, so it must be removed before the object goes.
    listener_ = Log::addListener([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    Log::removeListener(listener_);
}

bool LogCapture::contains(LogLevel level, std::string_view fragment) const {
    for (const LogLine& line : lines_) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

std::size_t LogCapture::count(LogLevel level) const {
    std::size_t n = 0;
    for (const LogLine& line : lines_) n += line.level == level ? 1 : 0;
    return n;
}

}  // namespace engine
