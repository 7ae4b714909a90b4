#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Color.hpp"

namespace engine {

class RenderWorld;

/// A light at its entity, shining along the entity's forward axis (+z) when it has a direction.
/// Enabled and on an active entity it lights the scene; switching a lamp off is disabling it.
class Light : public Behaviour {
public:
    /// Directional lights (the sun) light everything from one direction; point lights shine all
    /// round within their range; spot lights shine a cone within their range.
    enum class Type { Directional, Point, Spot };

    /// Point by default.
    [[nodiscard]] Type type() const { return type_; }
    void setType(Type type) { type_ = type; }
    /// The light's colour; white by default.
    [[nodiscard]] const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }
    /// Brightness; 0 gives no light.
    [[nodiscard]] float intensity() const { return intensity_; }
    /// Negative intensities and values that are not finite numbers count as 0.
    void setIntensity(float intensity);
    /// How far a point or spot light reaches, in world units.
    [[nodiscard]] float range() const { return range_; }
    /// Negative ranges and values that are not finite numbers count as 0.
    void setRange(float range);
    /// The full opening angle of a spot light's cone, in degrees.
    [[nodiscard]] float spotAngle() const { return spotAngle_; }
    /// Clamped to 1..179 degrees; a value that is not a number is refused with a log line.
    void setSpotAngle(float degrees);

protected:
    void onEnable() final;
    void onDisable() final;

private:
    friend class RenderWorld;

    Type type_ = Type::Point;
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity_ = 1.0f;
    float range_ = 10.0f;
    float spotAngle_ = 30.0f;
    RenderWorld* world_ = nullptr;  // while enabled, the module that lists it
};

}  // namespace engine
