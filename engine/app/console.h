#pragma once
// The automation console: one command per line, one answer per line (a listing command such as `log`
// answers its lines and then its own end line). End-to-end tests play the game through it. Commands are
// registered by the layer that owns what they read. Answers never carry raw control characters: text
// from outside (a feed, a log line) is escaped on the way out, so it cannot split or forge answer lines.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Console {
  public:
    using Arguments = std::vector<std::string>;
    // Returns the answer; a handler answers "error: ..." for bad arguments.
    using Handler = std::function<std::string(const Arguments& arguments)>;
    // A listing: one answer line per entry.
    using ListingHandler = std::function<std::vector<std::string>(const Arguments& arguments)>;

    // usage is shown in the error for a wrong argument count, e.g. "frames N". minArgs..maxArgs bound
    // the argument count (maxArgs -1: no upper bound).
    void add(std::string name, std::string usage, int minArgs, int maxArgs, Handler handler);
    // As add, for a command that answers several lines (joined by "\n", each escaped on its own).
    void addListing(std::string name, std::string usage, int minArgs, int maxArgs, ListingHandler handler);
    bool has(std::string_view name) const { return commands_.count(std::string(name)) != 0; }

    // The answer to one line, escaped (see oneLine); std::nullopt for a blank line or a comment ("# ...").
    std::optional<std::string> execute(std::string_view line);

    // Splits on runs of spaces and tabs.
    static Arguments split(std::string_view line);
    // The words from index `from` on, separated by single spaces: the form of answers that list things.
    static std::string join(const Arguments& words, std::size_t from = 0);
    // The text with its control characters (C0, DEL, and the Unicode line breaks U+0085, U+2028, U+2029)
    // written as escapes: \n, \r, \t, \xHH, \u2028. Everything else, backslashes included, is unchanged.
    static std::string oneLine(std::string_view text);

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

  private:
    struct Command {
        std::string usage;
        int minArgs = 0;
        int maxArgs = 0;
        ListingHandler handler;
    };
    std::map<std::string, Command, std::less<>> commands_;
    bool quit_ = false;
};

}  // namespace engine
