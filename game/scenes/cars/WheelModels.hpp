#pragma once

#include <string>

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace game {

/// The low-poly wheels: a tyre around one of eleven rim designs (spoke count, shape, twist,
/// metal and accent colours), with the x axis as the axle. The brake disc and calipers belong to
/// the car, not the wheel, so they show through the spokes of any rim.
class WheelModels {
public:
    static constexpr int kDesignCount = 11;
    /// Every design has the same tyre, so a car keeps its ride height whatever rim it wears.
    static constexpr float kTyreRadius = 0.34f;
    static constexpr float kTyreWidth = 0.22f;

    /// The garage shows the full model; races show one with half the facets, and from
    /// `kFarDistance` of the camera one with a quarter.
    enum class Detail { Menu, Race };
    static constexpr float kFarDistance = 30.0f;

    /// A new root entity named `name` at the origin showing rim design `design` (taken modulo
    /// the design count, so a longer wheel catalogue repeats the designs).
    static engine::Entity& build(engine::Engine& engine, std::string name, int design,
                                 Detail detail = Detail::Menu);
};

}  // namespace game
