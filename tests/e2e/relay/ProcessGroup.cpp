/*
 * Starts child processes under names and keeps shared ownership of them in starting order, so a
 * test can look them up or print their output later. Only a child that started is stored, which is
 * why lookup and printing use the entries without null checks. The two static helpers leave the
 * group alone: they wait for a line of one child and parse it.
 */
#include "ProcessGroup.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

std::shared_ptr<ChildProcess> ProcessGroup::start(const std::string& name, const std::string& path,
                                                  const std::vector<std::string>& arguments) {
    std::shared_ptr<ChildProcess> process = ChildProcess::start(path, arguments);
    EXPECT_TRUE(process) << name << " did not start";
    if (process) {
        processes_.emplace_back(name, process);
    }
    return process;
}

std::shared_ptr<ChildProcess> ProcessGroup::find(std::string_view name) const {
    for (const auto& [started, process] : processes_) {
        if (started == name) {
            return process;
        }
    }
    return nullptr;
}

void ProcessGroup::printOutput(std::string_view skipping) const {
    for (const auto& [name, process] : processes_) {
        process->drain(std::chrono::milliseconds(200));
        for (const auto& line : process->lines()) {
            if (skipping.empty() || line.find(skipping) == std::string::npos) {
                std::cerr << name << ": " << line << "\n";
            }
        }
    }
}

std::optional<std::string> ProcessGroup::listeningAddress(ChildProcess& relay,
                                                          ChildProcess::Duration timeout) {
    constexpr std::string_view kLoopback = "127.0.0.1:";
    const auto listening =
        relay.waitFor(std::string("listening on ") + std::string(kLoopback), timeout);
    if (!listening) {
        return std::nullopt;
    }
    return listening->substr(listening->find(kLoopback));
}

bool ProcessGroup::streamReaches(ChildProcess& probe, const std::string& viewId, int value,
                                 ChildProcess::Duration timeout) {
    const std::string prefix = "stream " + viewId + " ";
    const auto reached = probe.waitFor(
        [&](const std::string& line) {
            // The prefix test must come first, since std::stoi throws on text without a number.
            // The prefix's closing space keeps view 200 from matching view 2001.
            return line.rfind(prefix, 0) == 0 && std::stoi(line.substr(prefix.size())) >= value;
        },
        timeout);
    return reached.has_value();
}
