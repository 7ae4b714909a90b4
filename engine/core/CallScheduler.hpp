#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {

class Clock;

/// Calls scheduled by name after a delay of scaled time, cancellable by owner and name. A call
/// whose owner is gone is dropped.
class CallScheduler {
public:
    explicit CallScheduler(const Clock& clock) : clock_(clock) {}

    void schedule(const Object& owner, std::string name, double delay, double interval,
                  std::function<void()> call);
    void cancel(const Object& owner, std::string_view name);
    void cancelAll(const Object& owner);
    [[nodiscard]] bool isScheduled(const Object& owner, std::string_view name) const;
    /// Runs every call that is due, earliest first; calls scheduled meanwhile wait for a later
    /// frame.
    void runDue();

private:
    struct Entry {
        ObjectId owner;
        std::string name;
        double due = 0.0;
        double interval = 0.0;  // 0: runs once
        std::int64_t scheduledFrame = 0;
        std::uint64_t order = 0;
        bool cancelled = false;
        std::function<void()> call;
    };

    const Clock& clock_;
    std::vector<Entry> entries_;
    std::vector<Entry> running_;  // the due calls of the current runDue
    std::uint64_t nextOrder_ = 0;
};

}  // namespace engine
