/*
 * Builds the camera's view and projection matrices and uses them to go between world points and
 * screen pixels. worldToScreenPoint applies viewProjection and screenPointToRay its inverse, so
 * the two undo each other for the same screen size.
 */
#include "engine/render/Camera.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

// A NaN size fails these comparisons and so counts as unusable.
bool usableScreen(glm::vec2 size) {
    return size.x >= 1.0f && size.y >= 1.0f;
}

}  // namespace

Camera* Camera::main(const Engine& engine) {
    for (Entity* tagged : engine.findAllWithTag(kMainCameraTag)) {
        for (Camera* camera : tagged->getComponents<Camera>()) {
            if (camera->enabled()) {
                return camera;
            }
        }
    }
    return nullptr;
}

void Camera::setFieldOfView(float degrees) {
    // The clamp below would not catch a NaN, while infinities end at 1 or 179.
    if (std::isnan(degrees)) {
        Log::warning("Camera on " + entity().path() +
                     ": a field of view that is not a number refused");
        return;
    }
    fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f);
}

void Camera::setClipPlanes(float nearPlane, float farPlane) {
    if (!(std::isfinite(nearPlane) && std::isfinite(farPlane) && nearPlane > 0.0f &&
          farPlane > nearPlane)) {
        Log::warning("Camera on " + entity().path() + ": clip planes " + std::to_string(nearPlane) +
                     " to " + std::to_string(farPlane) + " refused");
        return;
    }
    near_ = nearPlane;
    far_ = farPlane;
}

glm::mat4 Camera::viewMatrix() const {
    // The engine looks along +z with +x to the right; OpenGL's view space looks along -z, so the
    // camera's inverse pose is followed by a flip of z.
    const Transform& pose = transform();
    const glm::mat4 cameraToWorld =
        glm::translate(glm::mat4(1.0f), pose.position()) * glm::mat4_cast(pose.rotation());
    // A point 5 units ahead has z = 5 in the camera's own frame and -5 after the flip.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(fieldOfView_), aspect, near_, far_);
}

// Callers check usableScreen first, since a height of 0 would break the division.
glm::mat4 Camera::viewProjection(glm::vec2 screenSize) const {
    return projectionMatrix(screenSize.x / screenSize.y) * viewMatrix();
}

std::optional<glm::vec3> Camera::worldToScreenPoint(glm::vec3 world, glm::vec2 screenSize) const {
    // This equals clip.w for this projection, so requiring it to be positive prevents a division
    // by zero and keeps points behind the camera from showing up mirrored.
    const float distance = glm::dot(world - transform().position(), transform().forward());
    if (!usableScreen(screenSize) || !(distance > 0.0f)) {
        return std::nullopt;
    }
    const glm::vec4 clip = viewProjection(screenSize) * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Maps -1..1 to 0..size: 0.5 on an 800 pixel width lands at 600. Points outside the view are
    // not refused and fall outside that range.
    return glm::vec3((ndc + 1.0f) * 0.5f * screenSize, distance);
}

Camera::Ray Camera::screenPointToRay(glm::vec2 screenPoint, glm::vec2 screenSize) const {
    if (!usableScreen(screenSize)) {
        Log::warning("Camera on " + entity().path() + ": screen " + std::to_string(screenSize.x) +
                     "x" + std::to_string(screenSize.y) + " refused for a screen ray");
        return {transform().position(), transform().forward()};
    }
    const glm::vec2 ndc = screenPoint / screenSize * 2.0f - 1.0f;
    const glm::mat4 clipToWorld = glm::inverse(viewProjection(screenSize));
    auto unproject = [&clipToWorld, ndc](float depth) {
        const glm::vec4 p = clipToWorld * glm::vec4(ndc, depth, 1.0f);
        return glm::vec3(p) / p.w;
    };
    // Depth -1 is the near plane and 1 the far plane; the two points under the same pixel give the
    // direction.
    const glm::vec3 nearPoint = unproject(-1.0f);
    return {nearPoint, glm::normalize(unproject(1.0f) - nearPoint)};
}

}  // namespace engine
