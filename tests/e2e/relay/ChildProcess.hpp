#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// A program started by a test, with its stdin writable and its stdout and stderr read as lines.
/// It is killed when the owner goes, so a failing test leaves nothing running.
class ChildProcess {
public:
    using Duration = std::chrono::milliseconds;

    static std::unique_ptr<ChildProcess> start(const std::string& path,
                                               const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void send(std::string_view line);
    /// The first line so far, or arriving within `timeout`, that contains `part`.
    std::optional<std::string> waitFor(std::string_view part, Duration timeout);
    /// The first line so far, or arriving within `timeout`, that `matches` accepts.
    std::optional<std::string> waitFor(const std::function<bool(const std::string&)>& matches,
                                       Duration timeout);
    /// Every line read so far.
    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
    /// Reads what is there for up to `time`.
    void drain(Duration time);
    void terminate();
    /// Ends the process at once, as a crash would.
    void killNow();
    /// The exit status once the process ends within `timeout`.
    std::optional<int> wait(Duration timeout);

private:
    ChildProcess(pid_t pid, int input, int output);
    bool readSome(Duration timeout);

    pid_t pid_;
    int input_;
    int output_;
    std::string partial_;
    std::vector<std::string> lines_;
    std::optional<int> exitStatus_;
};
