#pragma once
// The automation console: one command per line, one answer per line (the `log` command answers its
// lines and then "end"). End-to-end tests play the game through it. Commands are registered by the
// layer that owns what they read.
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

    // usage is shown in the error for a wrong argument count, e.g. "frames N". minArgs..maxArgs bound
    // the argument count (maxArgs -1: no upper bound).
    void add(std::string name, std::string usage, int minArgs, int maxArgs, Handler handler);
    bool has(std::string_view name) const { return commands_.count(std::string(name)) != 0; }

    // The answer to one line; std::nullopt for a blank line or a comment ("# ...").
    std::optional<std::string> execute(std::string_view line);

    // Splits on runs of spaces and tabs.
    static Arguments split(std::string_view line);
    // The words from index `from` on, separated by single spaces: the form of answers that list things.
    static std::string join(const Arguments& words, std::size_t from = 0);

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

  private:
    struct Command {
        std::string usage;
        int minArgs = 0;
        int maxArgs = 0;
        Handler handler;
    };
    std::map<std::string, Command, std::less<>> commands_;
    bool quit_ = false;
};

}  // namespace engine
