/*
 * Runs a program as a child process, writing to its stdin through one pipe and collecting its
 * stdout and stderr through another. No thread reads in the background: output moves only while a
 * caller waits or drains, and each of those paths goes through readSome, which splits it into
 * lines. Only wait records the exit status, and the destructor relies on that record to know
 * whether the process must still be killed and reaped.
 */
#include "ChildProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

std::unique_ptr<ChildProcess> ChildProcess::start(const std::string& path,
                                                  const std::vector<std::string>& arguments) {
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
        return nullptr;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        dup2(fromChild[1], STDERR_FILENO);
        close(toChild[1]);
        close(fromChild[0]);
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const auto& a : arguments) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
        // from the parent.
        _exit(127);
    }
    close(toChild[0]);
    // While the parent held this write end, reading would never report the end of the output.
    close(fromChild[1]);
    fcntl(fromChild[0], F_SETFL, O_NONBLOCK);
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, toChild[1], fromChild[0]));
}

ChildProcess::ChildProcess(pid_t pid, int input, int output)
    : pid_(pid), input_(input), output_(output) {}

ChildProcess::~ChildProcess() {
    // Once wait has reaped the child, its pid may belong to another process and must not be
    // signalled.
    if (!exitStatus_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(input_);
    close(output_);
}

void ChildProcess::send(std::string_view line) {
    std::string text(line);
    text += '\n';
    (void)!write(input_, text.data(), text.size());
}

bool ChildProcess::readSome(Duration timeout) {
    pollfd fd{output_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) {
        return false;
    }
    char buffer[4096];
    const ssize_t n = read(output_, buffer, sizeof buffer);
    if (n <= 0) {
        return false;
    }
    partial_.append(buffer, static_cast<std::size_t>(n));
    // A read can end in the middle of a line, so the rest stays in partial_ until its newline
    // arrives.
    for (auto end = partial_.find('\n'); end != std::string::npos; end = partial_.find('\n')) {
        lines_.push_back(partial_.substr(0, end));
        partial_.erase(0, end + 1);
    }
    return true;
}

std::optional<std::string> ChildProcess::waitFor(std::string_view part, Duration timeout) {
    return waitFor([part](const std::string& line) { return line.find(part) != std::string::npos; },
                   timeout);
}

std::optional<std::string> ChildProcess::waitFor(
    const std::function<bool(const std::string&)>& matches, Duration timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Lines already tested are not tested again within this call, but each new call starts from
    // the first line.
    std::size_t checked = 0;
    while (true) {
        for (; checked < lines_.size(); ++checked) {
            if (matches(lines_[checked])) {
                return lines_[checked];
            }
        }
        const auto left =
            std::chrono::duration_cast<Duration>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        readSome(std::min(left, Duration(50)));
    }
}

void ChildProcess::drain(Duration time) {
    const auto deadline = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < deadline) {
        readSome(Duration(20));
    }
}

void ChildProcess::terminate() {
    kill(pid_, SIGTERM);
}

void ChildProcess::killNow() {
    kill(pid_, SIGKILL);
}

std::optional<int> ChildProcess::wait(Duration timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!exitStatus_ && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // A death by signal follows the shell's convention, so SIGKILL, signal 9, gives 137.
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        // Reading while waiting keeps the child from blocking on a full pipe and never exiting.
        readSome(Duration(20));
    }
    // Collects output still in the pipe after the exit.
    while (exitStatus_ && readSome(Duration(10))) {
    }
    return exitStatus_;
}
