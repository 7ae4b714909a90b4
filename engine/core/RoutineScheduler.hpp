#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"

namespace engine {

class Behaviour;
class Clock;

/// Runs the routines of behaviours. A routine is never resumed in the frame it suspended in, and
/// one whose owner is gone or stopped is destroyed, never resumed.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}

    /// Runs `routine` up to its first wait and keeps it if it did not finish.
    void start(Behaviour& owner, Routine routine);
    void stopAll(const Behaviour& owner);
    /// Resumes every routine whose wait is over, in start order.
    void resumeDue();
    [[nodiscard]] std::size_t count() const;

private:
    struct Entry {
        Ref<Behaviour> owner;
        Routine routine;
        std::int64_t suspendedFrame = 0;
        double deadline = 0.0;
        bool stopped = false;
        bool running = false;
    };

    void runStep(Entry& entry);
    [[nodiscard]] bool isDue(const Entry& entry) const;
    void removeFinished();

    const Clock& clock_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<Entry>> started_;  // started during a walk, merged after it
    bool walking_ = false;
};

}  // namespace engine
