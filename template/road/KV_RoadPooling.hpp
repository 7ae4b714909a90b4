#pragma once

#include <deque>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "template/race/MainCameraLink.hpp"
#include "template/road/RoadSettings.hpp"

namespace engine {
class Entity;
}

namespace racing {

/// The endless road along +z: a fixed set of pieces (asphalt with lane markings, shoulders,
/// guard rails, roadside scenery and ground colliders) laid end to end from the streamer's
/// position. Each frame the pieces the main camera has left behind move to the front, so the
/// road never ends however far the car drives.
class KV_RoadPooling : public engine::Behaviour {
public:
    /// A road laid out by `settings`, validated once here.
    explicit KV_RoadPooling(RoadSettings settings = {});

    /// The validated layout the road was built from.
    [[nodiscard]] const RoadSettings& settings() const { return settings_; }
    /// The x of each lane's centre, from left to right; traffic and the autopilot drive these.
    [[nodiscard]] const std::vector<float>& laneCenters() const { return laneCenters_; }
    /// Where the rearmost piece begins, in world z.
    [[nodiscard]] float rearZ() const { return rearZ_; }
    /// Where the frontmost piece ends, in world z.
    [[nodiscard]] float frontZ() const;
    /// The pieces from rear to front; each piece's origin is its rear edge on the road's axis.
    [[nodiscard]] std::vector<engine::Entity*> pieces() const;

protected:
    void awake() override;
    void update() override;

private:
    /// Lays every piece end to end from `rear`.
    void layFrom(float rear);
    /// Moves the pieces the camera at `cameraZ` has left behind to the front.
    void follow(float cameraZ);

    RoadSettings settings_;
    std::vector<float> laneCenters_;
    std::deque<engine::Ref<engine::Entity>> pieces_;
    float rearZ_ = 0.0f;
    MainCameraLink camera_;
    bool warnedNoCamera_ = false;
};

}  // namespace racing
