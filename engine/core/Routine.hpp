#pragma once

#include <coroutine>
#include <functional>
#include <utility>

namespace engine {

/// What a suspended routine waits for; the scheduler turns relative waits into deadlines.
struct RoutineWait {
    enum class Kind { NextFrame, ScaledSeconds, RealSeconds, Condition };
    Kind kind = Kind::NextFrame;
    double seconds = 0.0;
    std::function<bool()> condition;
};

/// A timed routine: a C++20 coroutine owned by a behaviour and resumed by the engine's routine
/// scheduler once per frame, in the frame's routine phase, when what it awaits is due.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    [[nodiscard]] bool valid() const { return static_cast<bool>(handle_); }
    [[nodiscard]] bool done() const { return !handle_ || handle_.done(); }
    /// Runs the routine up to its next wait.
    void resume() { handle_.resume(); }
    [[nodiscard]] const RoutineWait& wait() const { return handle_.promise().wait; }

private:
    void reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }

    Handle handle_;
};

/// Awaitable that records a wait in the routine's promise and suspends.
struct RoutineAwaiter {
    RoutineWait wait;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) { handle.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

/// Waits until the next frame's routine phase.
inline RoutineAwaiter nextFrame() {
    return {{RoutineWait::Kind::NextFrame, 0.0, {}}};
}
/// Waits `seconds` of scaled game time; frozen while the time scale is 0.
inline RoutineAwaiter waitSeconds(double seconds) {
    return {{RoutineWait::Kind::ScaledSeconds, seconds, {}}};
}
/// Waits `seconds` of real time, whatever the time scale.
inline RoutineAwaiter waitRealSeconds(double seconds) {
    return {{RoutineWait::Kind::RealSeconds, seconds, {}}};
}
/// Waits until `condition` holds, checked once per frame.
inline RoutineAwaiter waitUntil(std::function<bool()> condition) {
    return {{RoutineWait::Kind::Condition, 0.0, std::move(condition)}};
}

}  // namespace engine
