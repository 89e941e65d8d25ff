/*
 * Forks a program with its standard input and output on two pipes and trades newline-ended text
 * with it. Bytes read back collect in a buffer until a whole line can be cut off. Whichever of
 * kill and finish reaps the child first sets pid_ to -1, so later calls return 0 and the
 * destructor leaves it alone.
 */
#include "tools/soak/child_console.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace soak {

ChildConsole::ChildConsole(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& errorFile) {
    int toChild[2], fromChild[2];
    // The copies dup2 puts on 0 and 1 lose the close-on-exec flag, so only they survive execv; a
    // write end of its own input left in the child would keep it from ever seeing end of file.
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (err >= 0) ::dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
}

ChildConsole::~ChildConsole() {
    if (pid_ > 0) kill();
}

bool ChildConsole::send(const std::string& command) {
    const std::string line = command + "\n";
    std::size_t done = 0;
    while (done < line.size()) {
        ssize_t n = ::write(in_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> ChildConsole::answer() {
    for (;;) {
        // Looked at before reading, as one read may bring several lines: "a\nb\n" gives "a" now
        // and "b" on the next call.
        if (auto end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        char chunk[4096];
        ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

int ChildConsole::kill() {
    int status = 0;
    if (pid_ <= 0) return status;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    ::close(in_);
    ::close(out_);
    return status;
}

// The input closes before the wait, since a child still reading commands ends only on end of file.
int ChildConsole::finish() {
    int status = 0;
    if (pid_ <= 0) return status;
    ::close(in_);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    ::close(out_);
    return status;
}

}  // namespace soak
