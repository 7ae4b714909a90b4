#pragma once

#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "template/race/MainCameraLink.hpp"
#include "template/race/RaceStatus.hpp"
#include "template/race/SceneLink.hpp"
#include "template/road/KV_RoadPooling.hpp"
#include "template/traffic/TrafficSettings.hpp"

namespace racing {

class KV_TrafficCar;

/// The traffic streamer: a pool of traffic cars on the lanes of the scene's road. Cars that the
/// main camera leaves behind, or that drive off too far ahead, are re-placed ahead of it; cars
/// move only while the race has started.
class KV_TrafficPooling : public engine::Behaviour {
public:
    /// A car further than this behind the camera is re-placed (metres).
    static constexpr float kBehindLimit = 15.0f;
    /// A car further than this ahead of the camera is re-placed (metres).
    static constexpr float kAheadLimit = 325.0f;
    /// Re-placed cars land a whole number of metres ahead of the camera, from this...
    static constexpr int kNearestPlacement = 100;
    /// ...to this, both included.
    static constexpr int kFarthestPlacement = 299;

    /// Traffic shaped by `settings`, validated once here, on the physics layer that the
    /// template properties name as the traffic layer.
    explicit KV_TrafficPooling(TrafficSettings settings = {});

    /// The validated settings the pool was built from.
    [[nodiscard]] const TrafficSettings& settings() const { return settings_; }
    /// The pool's cars, active or not.
    [[nodiscard]] std::vector<KV_TrafficCar*> cars() const;
    /// The physics layer every traffic car is on.
    [[nodiscard]] int trafficLayer() const { return trafficLayer_; }

    /// Whether a car in the lane at `laneX` faces the player, by the race's mode and the road's
    /// split of its lanes between the two directions.
    [[nodiscard]] bool facesOncoming(float laneX);

    /// Sends `car` gliding to an adjacent lane that carries its direction, picked at random
    /// when there are two; false when it has none.
    bool changeLanes(KV_TrafficCar& car);

protected:
    void awake() override;
    void update() override;
    void fixedUpdate() override;

private:
    void buildCars();
    /// The lanes of the scene's road, or nullptr with one log line when there is no road.
    [[nodiscard]] const std::vector<float>* lanes();
    [[nodiscard]] RaceStatus* race();
    void replace(KV_TrafficCar& car, float cameraZ, const std::vector<float>& lanes);
    /// The speed of `lane` for a car driving the given way: the driver's leftmost lane of its
    /// direction is the fastest, the rightmost the slowest.
    [[nodiscard]] float laneSpeed(const std::vector<float>& lanes, int lane, bool oncoming);
    [[nodiscard]] bool overlapsAnother(const KV_TrafficCar& car) const;

    TrafficSettings settings_;
    int trafficLayer_ = 0;
    std::vector<engine::Ref<KV_TrafficCar>> cars_;
    SceneLink<KV_RoadPooling> road_;
    SceneLink<RaceStatus> race_;
    MainCameraLink camera_;
    bool warnedNoCamera_ = false;
    bool warnedNoRoad_ = false;
    bool warnedNoRace_ = false;
};

}  // namespace racing
