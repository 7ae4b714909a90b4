#pragma once

#include <optional>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Ref.hpp"
#include "platform/vehicle/AutopilotSettings.hpp"
#include "platform/vehicle/VehicleController.hpp"

namespace platform::vehicle {

/// A driver program for the car it sits on (or below): it holds a high speed, changes lanes
/// around the traffic it finds ahead, passes close beside traffic for near misses, and on
/// request steers into the next traffic car or brakes to a halt. It drives through the
/// controller's input override, every physics step, and gives the input back when disabled.
/// Its choices depend only on the scene and its seed.
class Autopilot : public engine::Behaviour {
public:
    /// Driving among the traffic, steering into it, or braking to a halt.
    enum class Mode { Cruise, Crash, Stop };

    /// The road it drives on and how.
    [[nodiscard]] const AutopilotSettings& settings() const { return settings_; }
    /// Lanes are sorted; the seed restarts the generator.
    void setSettings(AutopilotSettings settings);

    /// What it is doing now.
    [[nodiscard]] Mode mode() const { return mode_; }
    /// Drive among the traffic (the default).
    void cruise() { mode_ = Mode::Cruise; }
    /// Steer into the nearest traffic car ahead, at full throttle.
    void crash() { mode_ = Mode::Crash; }
    /// Brake to a halt in the current lane.
    void stop() { mode_ = Mode::Stop; }

    /// Index into the sorted lanes of the lane it is heading for; -1 without lanes.
    [[nodiscard]] int targetLane() const { return targetLane_; }
    /// The world x it steers for.
    [[nodiscard]] float targetX() const { return targetX_; }

protected:
    void start() override;
    void fixedUpdate() override;
    void onDisable() override;

private:
    /// What one lane holds around the car.
    struct LaneView {
        /// Metres from the car to the nearest traffic car ahead; none within the look-ahead.
        std::optional<float> gap;
        /// World x of that car.
        float aheadX = 0.0f;
        /// Its speed along the road (negative when it comes towards the car), m/s.
        float aheadSpeed = 0.0f;
        /// The nearest car ahead, for the near-miss choice.
        engine::ObjectId aheadId;
        /// A car alongside: moving into this lane would hit it.
        bool beside = false;
        /// Metres back to the nearest car behind that is not alongside, and its speed.
        std::optional<float> behind;
        float behindSpeed = 0.0f;
    };

    /// A traffic car the scan found.
    struct Sighting {
        engine::ObjectId id;
        glm::vec3 at{0.0f};
        float speed = 0.0f;
        /// Half its width and half its length.
        glm::vec2 halfSize{0.0f};
    };

    [[nodiscard]] std::vector<LaneView> lookAround(const VehicleController& car) const;
    /// Records `sighting`, whose centre is `centres` metres ahead of the car's (behind when
    /// negative), in `lane`.
    static void note(LaneView& lane, const Sighting& sighting, float centres);
    /// Seconds until the car, at `speed`, closes up on the traffic ahead in `lane`.
    [[nodiscard]] static float secondsToReach(const LaneView& lane, float speed);
    [[nodiscard]] int nearestLane(float x) const;
    /// True when the car at `speed` can move into `lane`: nobody alongside and nobody behind
    /// catching up soon.
    [[nodiscard]] static bool safeToEnter(const LaneView& lane, float speed);
    void chooseLane(const std::vector<LaneView>& view, float speed, float x);
    /// True when the car follows slower traffic in `lane` closely.
    [[nodiscard]] bool heldUp(const LaneView& lane, float speed) const;
    /// The gap `lane` will have in a few seconds at the car's `speed`.
    [[nodiscard]] static float roomSoon(const LaneView& lane, float speed);
    /// Moves one lane towards the lane that will soon have clearly more room, when it is free.
    void passSlowTraffic(const std::vector<LaneView>& view, float speed);
    /// With near misses to chain and no traffic beside its lane to pass, it moves one lane
    /// towards the nearest traffic ahead.
    void seekTraffic(const std::vector<LaneView>& view, float speed, float x);
    [[nodiscard]] float nearMissX(const std::vector<LaneView>& view, float speed);
    [[nodiscard]] float crashX(const std::vector<LaneView>& view, float x) const;
    [[nodiscard]] VehicleInput steerFor(const VehicleController& car, float x) const;
    void holdSpeed(const VehicleController& car, const std::vector<LaneView>& view,
                   VehicleInput& input) const;

    AutopilotSettings settings_;
    engine::Random random_{1};
    Mode mode_ = Mode::Cruise;
    engine::Ref<VehicleController> car_;
    int targetLane_ = -1;
    float targetX_ = 0.0f;
    /// The speed it cruises at, m/s.
    float cruiseSpeed_ = 0.0f;
    /// The car's x at the previous physics step.
    float lastX_ = 0.0f;
    /// The traffic car last weighed for a near miss, and whether it was chosen.
    engine::ObjectId weighedCar_;
    bool seekingNearMiss_ = false;
};

}  // namespace platform::vehicle
