#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testing_support {

/// Runs `pump` until `done` holds, for at most `timeout` of real time, resting a millisecond
/// between rounds so that the peers on the loopback network get a turn.
[[nodiscard]] inline bool pumpUntil(const std::function<void()>& pump,
                                    const std::function<bool()>& done,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        pump();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace testing_support
