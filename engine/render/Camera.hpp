#pragma once

#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Color.hpp"

namespace engine {

class Engine;

/// A perspective view from its entity along the entity's forward axis (+z), +y up. The scene is
/// seen through the main camera: the enabled camera on an active entity tagged "MainCamera".
/// Screen points are pixels from the bottom-left corner, y up, as touches are.
class Camera : public Behaviour {
public:
    static constexpr std::string_view kMainCameraTag = "MainCamera";

    /// A line from a point on the near plane into the scene; `direction` is unit length.
    struct Ray {
        glm::vec3 origin{0.0f};
        glm::vec3 direction{0.0f, 0.0f, 1.0f};
    };

    /// The enabled camera on the first active entity tagged "MainCamera" that has one, or
    /// nullptr.
    [[nodiscard]] static Camera* main(const Engine& engine);

    /// The vertical opening angle, in degrees.
    [[nodiscard]] float fieldOfView() const { return fieldOfView_; }
    /// Clamped to 1..179 degrees; a value that is not a number is refused with a log line.
    void setFieldOfView(float degrees);
    /// The distance in front of the camera where drawing starts.
    [[nodiscard]] float nearClipPlane() const { return near_; }
    /// The distance in front of the camera where drawing ends.
    [[nodiscard]] float farClipPlane() const { return far_; }
    /// Nothing nearer than `nearPlane` or farther than `farPlane` is drawn; refused with a log line
    /// unless 0 < nearPlane < farPlane, both finite.
    void setClipPlanes(float nearPlane, float farPlane);
    /// What the screen shows where nothing is drawn (the sky is drawn over it when there is one).
    [[nodiscard]] const Color& clearColor() const { return clearColor_; }
    void setClearColor(const Color& color) { clearColor_ = color; }
    /// Cameras draw in order of depth, the highest last and so on top.
    [[nodiscard]] float depth() const { return depth_; }
    void setDepth(float depth) { depth_ = depth; }

    /// World to view space as OpenGL expects it: the camera at the origin looking down -z, +x
    /// right, +y up. The entity's scale is left out.
    [[nodiscard]] glm::mat4 viewMatrix() const;
    /// View to clip space for a screen of this width-to-height `aspect`, depth -1 to 1.
    [[nodiscard]] glm::mat4 projectionMatrix(float aspect) const;
    /// Where `world` shows on a screen of `screenSize` pixels: x and y in pixels and z its
    /// distance in front of the camera along its forward axis. Nullopt for a point level with or
    /// behind the camera, or for a screen smaller than a pixel.
    [[nodiscard]] std::optional<glm::vec3> worldToScreenPoint(glm::vec3 world,
                                                              glm::vec2 screenSize) const;
    /// The ray from the camera through the pixel `screenPoint` of a screen of `screenSize`
    /// pixels. For a screen smaller than a pixel it logs a line and gives the forward ray.
    [[nodiscard]] Ray screenPointToRay(glm::vec2 screenPoint, glm::vec2 screenSize) const;

private:
    [[nodiscard]] glm::mat4 viewProjection(glm::vec2 screenSize) const;

    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    Color clearColor_{0.19f, 0.3f, 0.47f, 1.0f};
    float depth_ = 0.0f;
};

}  // namespace engine
