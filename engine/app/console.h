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
#include <variant>
#include <vector>

namespace engine {

class Console {
  public:
    using Arguments = std::vector<std::string>;
    // Returns the answer; a handler answers "error: ..." for bad arguments.
    using Handler = std::function<std::string(const Arguments& arguments)>;
    // A listing: one answer line per entry.
    using ListingHandler = std::function<std::vector<std::string>(const Arguments& arguments)>;

    // A command that takes frames (frames, wait, until): asked once before the first frame and then after
    // every frame whether it is done; its answer ends it.
    using Progress = std::function<std::optional<std::string>()>;
    // The answer at once (bad arguments), or the progress to step.
    using SteppingHandler = std::function<std::variant<std::string, Progress>(const Arguments& arguments)>;
    // Runs one frame for a command that takes frames; `paced` when it waits on real I/O and the frame
    // should take wall time.
    using FrameStep = std::function<void(bool paced)>;

    // usage is shown in the error for a wrong argument count, e.g. "frames N". minArgs..maxArgs bound
    // the argument count (maxArgs -1: no upper bound).
    void add(std::string name, std::string usage, int minArgs, int maxArgs, Handler handler);
    // As add, for a command that answers several lines (joined by "\n", each escaped on its own).
    void addListing(std::string name, std::string usage, int minArgs, int maxArgs, ListingHandler handler);
    // As add, for a command that takes frames; `paced` as in FrameStep.
    void addStepping(std::string name, std::string usage, int minArgs, int maxArgs, bool paced,
                     SteppingHandler handler);
    bool has(std::string_view name) const { return commands_.count(std::string(name)) != 0; }

    // What execute() calls to run the frames a command takes.
    void setFrameStep(FrameStep step) { frameStep_ = std::move(step); }

    // The answer to one line, escaped (see oneLine); std::nullopt for a blank line or a comment ("# ...").
    // A command that takes frames runs them here, through the frame step, before it answers.
    std::optional<std::string> execute(std::string_view line);

    // A command begun but not yet answered: a page runs its frames one animation frame at a time and
    // asks after each whether it is done.
    class Pending {
      public:
        // The escaped answer once the command is done; call after each frame.
        std::optional<std::string> poll();
        bool paced() const { return paced_; }

      private:
        friend class Console;
        Pending(Progress progress, bool paced) : progress_(std::move(progress)), paced_(paced) {}
        Progress progress_;
        bool paced_ = false;
    };
    // Like execute, but a command that takes frames comes back as Pending instead of running them. The
    // first alternative is execute's answer.
    std::variant<std::optional<std::string>, Pending> begin(std::string_view line);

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
        ListingHandler handler;   // answers at once, or
        SteppingHandler stepper;  // takes frames
        bool paced = false;
    };
    static std::string joinEscaped(const std::vector<std::string>& lines);
    std::map<std::string, Command, std::less<>> commands_;
    FrameStep frameStep_;
    bool quit_ = false;
};

}  // namespace engine
