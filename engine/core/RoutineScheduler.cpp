/*
 * Keeps suspended coroutines with their owners and resumes those that are due. start runs the
 * first step at once; runStep turns the wait left in the promise into a frame number and a
 * deadline, which isDue tests when resumeDue walks the entries. While a routine runs, walking_
 * holds the entries list still: new routines go to started_ and stopped ones are only flagged
 * until removeFinished.
 */
#include "engine/core/RoutineScheduler.hpp"

#include <algorithm>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Clock.hpp"

namespace engine {

void RoutineScheduler::start(Behaviour& owner, Routine routine) {
    // Resuming an empty coroutine handle is undefined, so an empty routine is dropped here.
    if (!routine.valid()) {
        return;
    }
    auto entry = std::make_unique<Entry>();
    entry->owner = Ref<Behaviour>(&owner);
    entry->routine = std::move(routine);
    runStep(*entry);
    if (entry->stopped || entry->routine.done()) {
        return;
    }
    (walking_ ? started_ : entries_).push_back(std::move(entry));
}

void RoutineScheduler::stopAll(const Behaviour& owner) {
    const ObjectId id = owner.id();
    auto stop = [&](std::vector<std::unique_ptr<Entry>>& list) {
        for (auto& e : list) {
            if (e->owner.id() == id) {
                e->stopped = true;
            }
        }
    };
    stop(entries_);
    stop(started_);
    // During a walk the flag is enough; erasing now would shift the indices that resumeDue is
    // stepping through.
    if (!walking_) {
        removeFinished();
    }
}

void RoutineScheduler::resumeDue() {
    walking_ = true;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = *entries_[i];
        if (!entry.stopped && !entry.owner.alive()) {
            entry.stopped = true;
        }
        if (!entry.stopped && isDue(entry)) {
            runStep(entry);
        }
    }
    walking_ = false;
    // Merged only now, so a routine started during the walk is not visited by that same walk.
    for (auto& e : started_) {
        entries_.push_back(std::move(e));
    }
    started_.clear();
    removeFinished();
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(
               std::count_if(entries_.begin(), entries_.end(),
                             [](const auto& e) { return !e->stopped && !e->routine.done(); })) +
           started_.size();
}

void RoutineScheduler::runStep(Entry& entry) {
    entry.running = true;
    const bool wasWalking = walking_;
    walking_ = true;  // a routine that stops its own owner must not be destroyed mid-resume
    entry.routine.resume();
    walking_ = wasWalking;
    entry.running = false;
    entry.suspendedFrame = clock_.frameCount();
    if (entry.routine.done()) {
        return;
    }
    const RoutineWait& wait = entry.routine.wait();
    switch (wait.kind) {
        case RoutineWait::Kind::ScaledSeconds:
            // The wait counts from the suspension: 0.5 seconds asked for at time 10 is due at
            // 10.5.
            entry.deadline = clock_.time() + wait.seconds;
            break;
        case RoutineWait::Kind::RealSeconds:
            entry.deadline = clock_.realtimeSinceStartup() + wait.seconds;
            break;
        case RoutineWait::Kind::NextFrame:
        case RoutineWait::Kind::Condition:
            break;
    }
}

bool RoutineScheduler::isDue(const Entry& entry) const {
    // A routine suspended in frame 7 is due in frame 8 at the earliest, even after a wait of 0
    // seconds.
    if (entry.routine.done() || clock_.frameCount() <= entry.suspendedFrame) {
        return false;
    }
    const RoutineWait& wait = entry.routine.wait();
    switch (wait.kind) {
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::ScaledSeconds:
            // The margin absorbs rounding: ten double steps of 0.1 add up to slightly less than
            // 1.0, yet meet a deadline of 1.0.
            return clock_.time() >= entry.deadline - 1e-9;
        case RoutineWait::Kind::RealSeconds:
            return clock_.realtimeSinceStartup() >= entry.deadline - 1e-9;
        case RoutineWait::Kind::Condition:
            // An empty condition counts as met, since calling an empty std::function throws.
            return !wait.condition || wait.condition();
    }
    return false;
}

void RoutineScheduler::removeFinished() {
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) {
        // A running entry stays, because destroying a coroutine that is not suspended is
        // undefined.
        return !e->running && (e->stopped || e->routine.done());
    });
}

}  // namespace engine
