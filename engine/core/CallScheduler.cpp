/*
 * Keeps named, delayed calls in a list and runs the due ones when runDue is called. Due entries
 * move from entries_ to running_ before the first callback, so callbacks can schedule and cancel
 * freely. Cancelling just sets a flag, and runDue later skips or erases the flagged entries.
 */
#include "engine/core/CallScheduler.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/Clock.hpp"

namespace engine {

void CallScheduler::schedule(const Object& owner, std::string name, double delay, double interval,
                             std::function<void()> call) {
    Entry entry;
    entry.owner = owner.id();
    entry.name = std::move(name);
    entry.due = clock_.time() + std::max(delay, 0.0);
    entry.interval = std::max(interval, 0.0);
    // runDue requires a later frame than this one, so a zero delay cannot run in the frame that
    // scheduled it.
    entry.scheduledFrame = clock_.frameCount();
    // Breaks ties between equal due times, so such calls run in the order they were scheduled.
    entry.order = nextOrder_++;
    entry.call = std::move(call);
    entries_.push_back(std::move(entry));
}

void CallScheduler::cancel(const Object& owner, std::string_view name) {
    auto mark = [&](std::vector<Entry>& list) {
        for (auto& e : list) {
            if (e.owner == owner.id() && e.name == name) {
                e.cancelled = true;
            }
        }
    };
    mark(entries_);
    // Reaches calls already taken out by runDue, so one callback can still stop another due in the
    // same frame.
    mark(running_);
}

void CallScheduler::cancelAll(const Object& owner) {
    auto mark = [&](std::vector<Entry>& list) {
        for (auto& e : list) {
            if (e.owner == owner.id()) {
                e.cancelled = true;
            }
        }
    };
    mark(entries_);
    mark(running_);
}

// Looks at waiting entries alone: during its own callback a one-off call reads as not scheduled,
// while a repeating one does, having been queued again first.
bool CallScheduler::isScheduled(const Object& owner, std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.cancelled && e.owner == owner.id() && e.name == name;
    });
}

void CallScheduler::runDue() {
    const double now = clock_.time();
    const auto frame = clock_.frameCount();
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.cancelled && e.scheduledFrame < frame && e.due <= now + 1e-9) {
            due.push_back(i);
        }
    }
    std::sort(due.begin(), due.end(), [this](std::size_t a, std::size_t b) {
        const Entry& x = entries_[a];
        const Entry& y = entries_[b];
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    });
    // Calls may schedule or cancel others; take the due ones out first so the list can change.
    running_.clear();
    for (std::size_t i : due) {
        running_.push_back(entries_[i]);
        // Reuses the cancel flag so that the erase below removes the taken entries together with
        // those really cancelled.
        entries_[i].cancelled = true;
    }
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
    for (std::size_t i = 0; i < running_.size(); ++i) {
        Object* owner = Object::resolve(running_[i].owner);
        if (running_[i].cancelled || owner == nullptr) {
            continue;
        }
        auto call = running_[i].call;
        if (running_[i].interval > 0.0) {
            // Queued before the call runs, so the callback can cancel its own repeats. The delay
            // counts from the due time, not from now: due at 1.0 with interval 0.5 and run at
            // 1.02, it waits 0.48 and is due at 1.5. When that is already past, schedule clamps
            // the delay to 0 and it runs next frame.
            schedule(*owner, running_[i].name, running_[i].due + running_[i].interval - now,
                     running_[i].interval, call);
        }
        call();
    }
    running_.clear();
}

}  // namespace engine
