#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "template/camera/CameraView.hpp"

namespace engine {
class Camera;
class Entity;
}  // namespace engine

namespace racing {

/// The race camera, the scene's main camera (tag "MainCamera"): it follows the target car
/// smoothly from behind and above, steps through its views on `switchView`, and circles the car
/// once the run has ended. Shake at speed and tilt into turns follow the template properties.
/// It moves in unscaled time, so it keeps circling the car while the results stop the clock.
class KV_CarCamera : public engine::Behaviour {
public:
    static constexpr float kDefaultFollowDistance = 6.0f;

    /// Follows `car` from now on (nullptr stops following). `interior` is the car's cabin
    /// (`icMekan`), shown only in the first-person view; it may be nullptr. In a networked room
    /// the game hands over only a car owned on this device.
    void setTarget(engine::Entity* car, engine::Entity* interior);
    /// The car followed, or nullptr once it is gone.
    [[nodiscard]] engine::Entity* target() const { return target_.get(); }

    /// Steps to the next view: chase, far chase, first person, and round again.
    void switchView();
    /// The view in use; the end orbit replaces it until the next race.
    [[nodiscard]] CameraView view() const { return view_; }

    /// Metres behind the car in the chase view (the far view keeps further back in proportion).
    /// A distance that is not a positive number logs a line and keeps the current one.
    void setFollowDistance(float metres);
    /// Metres behind the car in the chase view.
    [[nodiscard]] float followDistance() const { return followDistance_; }

    /// Reduced motion: no shake and no tilt whatever the template properties say, and a
    /// steadier, slower follow of the car's heading and height.
    void setReducedMotion(bool reduced) { reducedMotion_ = reduced; }
    [[nodiscard]] bool reducedMotion() const { return reducedMotion_; }
    /// The run has ended: from now on the camera slowly circles the car, interior hidden.
    void noteEnd();
    /// True once `noteEnd` was called.
    [[nodiscard]] bool ended() const { return ended_; }

protected:
    void awake() override;
    void lateUpdate() override;

private:
    void snapTo(const engine::Entity& car);
    void showInterior();
    void chase(const engine::Entity& car, float deltaTime, float distanceScale, float heightScale);
    void firstPerson(const engine::Entity& car);
    void orbit(const engine::Entity& car, float deltaTime);
    /// Shake at speed and tilt into turns, on top of the view's pose.
    void addMotionFeel(const engine::Entity& car, float deltaTime);
    void setFieldOfView(float degrees);

    engine::Ref<engine::Entity> target_;
    engine::Ref<engine::Entity> interior_;
    engine::Ref<engine::Camera> camera_;
    CameraView view_ = CameraView::Chase;
    float followDistance_ = kDefaultFollowDistance;
    bool ended_ = false;
    bool shake_ = false;
    bool tilt_ = false;
    bool reducedMotion_ = false;
    float yaw_ = 0.0f;
    float height_ = 0.0f;
    float orbitYaw_ = 0.0f;
    float roll_ = 0.0f;
};

}  // namespace racing
