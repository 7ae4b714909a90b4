/*
 * Steps an engine through simulated time and checks how its clock governs waits, fixed updates and
 * scheduled calls, then checks the bounds of the random ranges. Where a behaviour is involved, it
 * records what ran, the test advances time with frame(), frames() or seconds(), and the record is
 * read afterwards. Behaviours set themselves up in start(), which runs inside a frame and not in
 * addComponent(), so time must advance before there is anything to check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.hpp"

namespace {

class TimeTest : public testing_support::EngineFixture {};

// Two waits of equal length on different clocks, so only the time scale can make the two flags
// differ.
struct Waiter : engine::Behaviour {
    bool scaledDone = false;
    bool realDone = false;
    engine::Routine scaled() {
        co_await engine::waitSeconds(1.0);
        scaledDone = true;
    }
    engine::Routine real() {
        co_await engine::waitRealSeconds(1.0);
        realDone = true;
    }
    void start() override {
        startRoutine(scaled());
        startRoutine(real());
    }
};

TEST_F(TimeTest, TimeScaleZeroFreezesScaledWaitsWhileRealTimeWaitsRun) {
    auto& waiter = engine.createEntity("w").addComponent<Waiter>();
    // Lets start() run at normal scale, so both waits are already pending when the scale drops to
    // zero.
    frames(1);
    engine.clock().setTimeScale(0.0f);
    seconds(2.0);
    EXPECT_TRUE(waiter.realDone);
    EXPECT_FALSE(waiter.scaledDone);
    engine.clock().setTimeScale(1.0f);
    seconds(1.1);
    EXPECT_TRUE(waiter.scaledDone);
}

TEST_F(TimeTest, FixedStepsFollowScaledTimeAndAreCappedPerFrame) {
    struct Counter : engine::Behaviour {
        int steps = 0;
        void fixedUpdate() override { ++steps; }
    };
    auto& counter = engine.createEntity("c").addComponent<Counter>();
    seconds(1.0);
    // 50 steps in one scaled second make a step 0.02 s, which is why the 0.3 s frame below has 0.3
    // / 0.02 = 15 due.
    EXPECT_EQ(counter.steps, 50);
    EXPECT_NEAR(engine.clock().fixedTime(), 1.0, 1e-9);

    engine.clock().setTimeScale(0.0f);
    seconds(1.0);
    EXPECT_EQ(counter.steps, 50);

    engine.clock().setTimeScale(1.0f);
    counter.steps = 0;
    engine.frame(0.3);  // 15 steps due, at most 8 run
    EXPECT_EQ(counter.steps, engine::Clock::kMaxFixedStepsPerFrame);
}

TEST_F(TimeTest, RealDeltaIsCappedButRealTimeIsNot) {
    engine.frame(2.0);
    EXPECT_NEAR(engine.clock().deltaTime(), engine::Clock::kMaxRealDelta, 1e-6);
    EXPECT_NEAR(engine.clock().realtimeSinceStartup(), 2.0, 1e-9);
}

struct Scheduler : engine::Behaviour {
    std::vector<std::string> calls;
    void start() override {
        invoke("_Load", 3.0, [this] { calls.push_back("_Load at " + std::to_string(frame())); });
        invoke("cancelled", 1.0, [this] { calls.push_back("cancelled"); });
        invokeRepeating("bas", 0.0, 0.1, [this] { calls.push_back("bas"); });
        // Cancelled in the same start() that scheduled it, before its delay can pass, so not even
        // one run is acceptable.
        cancelInvoke("cancelled");
    }
    [[nodiscard]] long frame() const { return static_cast<long>(engine().clock().frameCount()); }
};

TEST_F(TimeTest, ScheduledCallsRunAfterTheirDelayAndCancelByName) {
    auto& s = engine.createEntity("s").addComponent<Scheduler>();
    seconds(3.5, 0.05);
    EXPECT_EQ(std::count(s.calls.begin(), s.calls.end(), "cancelled"), 0);
    const auto load = std::find_if(s.calls.begin(), s.calls.end(),
                                   [](const std::string& c) { return c.starts_with("_Load"); });
    ASSERT_NE(load, s.calls.end());
    // Started in frame 1 at time 0.05, so due at 3.05: frame 61.
    EXPECT_EQ(*load, "_Load at 61");
    // Due at 0.05 and then every 0.1 s up to 3.45, which is 35 runs; one either way is allowed for
    // rounding.
    const auto repeats = std::count(s.calls.begin(), s.calls.end(), "bas");
    EXPECT_GE(repeats, 34);
    EXPECT_LE(repeats, 36);
    EXPECT_TRUE(s.isInvoking("bas"));
    s.cancelInvoke("bas");
    EXPECT_FALSE(s.isInvoking("bas"));
}

TEST_F(TimeTest, ScheduledCallsOfADestroyedOwnerAreDropped) {
    // Counts outside the owner, so a call that ran after the destroy shows here (and the
    // sanitizers see it touch the freed owner).
    struct CountingScheduler : engine::Behaviour {
        int* runs = nullptr;
        void start() override {
            invoke("later", 1.0, [counter = runs] { ++*counter; });
            invokeRepeating("often", 0.0, 0.1, [counter = runs] { ++*counter; });
        }
    };
    int runs = 0;
    auto& e = engine.createEntity("s");
    // Set before the first frame, because start() copies this pointer into both lambdas.
    e.addComponent<CountingScheduler>().runs = &runs;
    frames(3);
    EXPECT_GE(runs, 1) << "the repeating call runs while its owner lives";
    engine.destroy(e);
    frames(1);  // the owner goes at the end of this frame
    const int whenGone = runs;
    // Long enough for the 1 s call and dozens of 0.1 s repeats to fall due, had they survived.
    seconds(4.0);
    EXPECT_EQ(runs, whenGone);
}

TEST_F(TimeTest, RandomRangesExcludeTheIntegerMaximumAndIncludeFloatBounds) {
    engine::Random random(7);
    bool sawNine = false;
    for (int i = 0; i < 2000; ++i) {
        const int scene = random.range(2, 10);
        ASSERT_GE(scene, 2);
        ASSERT_LT(scene, 10);
        sawNine = sawNine || scene == 9;
        const float f = random.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawNine);
    // Equal bounds leave no integer below the maximum, and the bound itself comes back.
    EXPECT_EQ(random.range(5, 5), 5);
}

}  // namespace
