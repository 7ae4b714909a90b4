#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ChildProcess.hpp"

/// The programs an end-to-end test starts, each under a name, so that a failing test can print
/// what every one of them said.
class ProcessGroup {
public:
    /// Starts `path` with `arguments` as `name`; a test failure and nullptr when it cannot start.
    std::shared_ptr<ChildProcess> start(const std::string& name, const std::string& path,
                                        const std::vector<std::string>& arguments);
    /// The program started as `name`, or nullptr.
    [[nodiscard]] std::shared_ptr<ChildProcess> find(std::string_view name) const;
    /// Prints every line each program wrote, under its name, leaving out the lines that contain
    /// `skipping` (when it is not empty).
    void printOutput(std::string_view skipping = {}) const;
    /// Ends every program.
    void clear() { processes_.clear(); }

    /// The "127.0.0.1:PORT" a relay says it listens on, once it says so within `timeout`.
    [[nodiscard]] static std::optional<std::string> listeningAddress(
        ChildProcess& relay, ChildProcess::Duration timeout);
    /// Whether the probe's stream of view `viewId` counts up to `value` or past it within
    /// `timeout`; a stream may skip a value, as a newer state replaces one still on its way.
    [[nodiscard]] static bool streamReaches(ChildProcess& probe, const std::string& viewId,
                                            int value, ChildProcess::Duration timeout);

private:
    std::vector<std::pair<std::string, std::shared_ptr<ChildProcess>>> processes_;
};
