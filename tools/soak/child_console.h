#pragma once
// The game as a child process driven over its console: one command written, one answer line read.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace soak {

class ChildConsole {
  public:
    // Starts program with arguments; its standard error goes to errorFile (appended).
    ChildConsole(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& errorFile);
    ~ChildConsole();
    ChildConsole(const ChildConsole&) = delete;
    ChildConsole& operator=(const ChildConsole&) = delete;

    // Sends a command without reading its answer (the kill test kills mid-command).
    bool send(const std::string& command);
    // The next answer line; nullopt once the child has gone.
    std::optional<std::string> answer();
    std::optional<std::string> ask(const std::string& command) {
        if (!send(command)) return std::nullopt;
        return answer();
    }
    // SIGKILL and reap; the wait status.
    int kill();
    // Closes its input and waits for it to end; the wait status.
    int finish();

  private:
    pid_t pid_ = -1;
    int in_ = -1;   // its standard input
    int out_ = -1;  // its standard output
    std::string buffer_;
};

}  // namespace soak
