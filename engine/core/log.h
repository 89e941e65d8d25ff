#pragma once
// The game's debug log: two levels, every line kept in a bounded history (the console's `log` command
// reads it) and echoed to standard error. Main thread only.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void info(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Lines written since the previous call (oldest first); the console's `log` command.
    static std::vector<LogLine> takeUnread();
    // Echo to standard error; on by default, tests and the console may turn it off.
    static void setEcho(bool on);

    // Receives every line as it is written; returns an id for removeListener.
    static int addListener(std::function<void(const LogLine&)> listener);
    static void removeListener(int id);

    static constexpr std::size_t kHistoryLimit = 10000;  // lines kept for takeUnread
};

// Collects every line written while it lives; for tests.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(LogLevel level,
                  std::string_view fragment) const;  // any line of that level holding fragment
    std::size_t count(LogLevel level) const;
    void clear() { lines_.clear(); }

  private:
    std::vector<LogLine> lines_;
    int listener_ = 0;
};

}  // namespace engine
