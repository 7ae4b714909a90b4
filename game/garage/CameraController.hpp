#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Ref.hpp"

namespace game {

/// The garage camera rig: a pivot with the main camera below it. Swipes (touches or a mouse
/// drag) turn the rig while `oynat` is on, with a speed that decays every frame; when the menu
/// changes section, `camAnim` glides the rig and the camera for 2 s toward that section's pose,
/// after which free swiping resumes from there.
class CameraController : public engine::Behaviour {
public:
    /// One pose: the rig's pitch target when its pitch reads above 180 and otherwise, its yaw and
    /// roll targets (degrees), and the camera's local position (scene units).
    struct Pose {
        std::string_view name;
        float upperPitch = 0.0f;
        float lowerPitch = 0.0f;
        float yaw = 0.0f;
        float roll = 0.0f;
        glm::vec3 camera{0.0f};
    };

    static constexpr float kGlideSeconds = 2.0f;

    /// The pose of this name ("mainmenu", "garage", "upgrade", "color", "sticker", "wheel",
    /// "suspansion", "camber", "plate"), or nothing for any other name.
    [[nodiscard]] static std::optional<Pose> poseNamed(std::string_view name);

    /// Per-frame decay of the swipe speed, 0 to 1.
    float _lerpRate = 0.1f;
    /// Accumulated swipe speeds, screen pixels.
    float _xRotation = 0.0f;
    float _yYRotation = 0.0f;
    /// How fast the pose glide closes in, per second.
    float deger = 2.0f;
    /// Swiping is accepted.
    bool oynat = false;
    /// The current pose's name; empty at first.
    std::string anim;
    /// Seconds left in the pose glide.
    float sure = 0.0f;

    /// Starts a glide toward pose `name` and clears the swipe speeds.
    void camAnim(std::string_view name);
    /// Turns swiping on or off.
    void Oynat(bool on);

protected:
    void start() override;
    void update() override;

private:
    void swipe();
    void glide(float dt);
    /// The camera below the rig, or nullptr.
    [[nodiscard]] engine::Transform* cameraTransform() const;

    engine::Ref<engine::Entity> camera_;
};

}  // namespace game
