#pragma once

#include <gtest/gtest.h>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

namespace testing_support {

/// A headless engine with a fixed seed and a captured log, stepped by frames or seconds of
/// simulated real time.
class EngineFixture : public ::testing::Test {
protected:
    static constexpr double kFrameTime = 1.0 / 60.0;

    void frames(int count, double frameTime = kFrameTime) {
        for (int i = 0; i < count; ++i) {
            engine.frame(frameTime);
        }
    }

    /// Runs whole frames until at least `seconds` of real time have passed.
    void seconds(double seconds, double frameTime = kFrameTime) {
        const double end = engine.clock().realtimeSinceStartup() + seconds - 1e-9;
        while (engine.clock().realtimeSinceStartup() < end) {
            engine.frame(frameTime);
        }
    }

    /// Runs frames until a background load has switched the scene (at most `limit` frames).
    void framesUntilLoaded(int limit = 60) {
        for (int i = 0; i < limit && engine.sceneLoadPending(); ++i) {
            engine.frame(kFrameTime);
        }
    }

    engine::LogCapture log;
    engine::Engine engine{42};
};

}  // namespace testing_support
