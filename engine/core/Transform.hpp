#pragma once

#include <atomic>
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Entity;

/// Position, rotation and scale of an entity relative to its parent. +z is forward, +y up and
/// +x right; Euler angles are degrees applied as yaw (y), then pitch (x), then roll (z). The
/// world pose is worked out once after a change of this transform or of one above it and kept,
/// so reading it does not walk the parent chain again.
class Transform {
public:
    explicit Transform(Entity& entity) : entity_(entity) {}

    [[nodiscard]] Entity& entity() const { return entity_; }
    [[nodiscard]] Transform* parent() const;

    [[nodiscard]] const glm::vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& position) {
        localPosition_ = position;
        changed();
    }
    [[nodiscard]] const glm::quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& rotation) {
        localRotation_ = glm::normalize(rotation);
        changed();
    }
    [[nodiscard]] const glm::vec3& localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& scale) {
        localScale_ = scale;
        changed();
    }
    [[nodiscard]] glm::vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(fromEuler(degrees)); }

    [[nodiscard]] glm::vec3 position() const { return glm::vec3(world().matrix[3]); }
    void setPosition(const glm::vec3& position);
    [[nodiscard]] glm::quat rotation() const { return world().rotation; }
    void setRotation(const glm::quat& rotation);
    [[nodiscard]] glm::vec3 eulerAngles() const { return toEuler(rotation()); }
    void setEulerAngles(const glm::vec3& degrees) { setRotation(fromEuler(degrees)); }
    /// The product of the scales up the parent chain.
    [[nodiscard]] glm::vec3 lossyScale() const { return world().scale; }

    [[nodiscard]] glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    [[nodiscard]] glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    [[nodiscard]] glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    /// Local-to-world matrix.
    [[nodiscard]] const glm::mat4& localToWorld() const { return world().matrix; }
    [[nodiscard]] glm::vec3 transformPoint(const glm::vec3& local) const;
    [[nodiscard]] glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    [[nodiscard]] glm::vec3 transformDirection(const glm::vec3& local) const {
        return rotation() * local;
    }

    void translate(const glm::vec3& worldOffset) { setPosition(position() + worldOffset); }
    /// Turns about the local axes by Euler degrees.
    void rotate(const glm::vec3& degrees) { setLocalRotation(localRotation_ * fromEuler(degrees)); }

    /// Counts every change of any transform of the process, so a system that follows poses can
    /// tell that none moved since it last looked.
    [[nodiscard]] static std::uint64_t changeCount() {
        return changes_.load(std::memory_order_relaxed);
    }
    /// The world pose must be worked out again, here and below (the entity's parent changed).
    void parentChanged() { changed(); }
    /// Turns about a world axis through the world point `pivot`.
    void rotateAround(const glm::vec3& pivot, const glm::vec3& axis, float degrees);
    /// Points forward at `target`, keeping `worldUp` up.
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    [[nodiscard]] static glm::quat fromEuler(const glm::vec3& degrees);
    [[nodiscard]] static glm::vec3 toEuler(const glm::quat& rotation);

private:
    struct WorldPose {
        glm::mat4 matrix{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };

    /// The world pose, worked out when stale.
    [[nodiscard]] const WorldPose& world() const {
        if (stale_) {
            refresh();
        }
        return world_;
    }
    void refresh() const;
    /// Counts a change and marks this world pose and those below it stale.
    void changed();
    /// A fresh pose has a fresh parent, so the marking stops at poses already stale.
    void markStale();

    static inline std::atomic<std::uint64_t> changes_{0};

    Entity& entity_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable WorldPose world_;
    mutable bool stale_ = true;
    // World-to-local, worked out on the first use after the world pose was.
    mutable glm::mat4 worldToLocal_{1.0f};
    mutable bool inverseStale_ = true;
};

}  // namespace engine
