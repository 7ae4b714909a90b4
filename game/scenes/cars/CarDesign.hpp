#pragma once

#include <span>
#include <string_view>

#include "engine/core/Color.hpp"
#include "platform/vehicle/DrivetrainMode.hpp"

namespace game {

/// What sets one car model apart: its kind of body, its size and side outline, its paint and
/// how it drives. Heights are metres above the ground with the car at rest; lengthwise positions
/// (z) are metres ahead of the middle of the body.
struct CarDesign {
    /// Details that go with a kind of body: a roof spoiler, roof rails, a rear wing, a hood
    /// scoop, a roof in a second colour.
    enum class Style { Hatchback, Suv, Sports, Muscle, City };

    std::string_view model;
    /// The name the garage shows.
    std::string_view carName;
    Style style = Style::Hatchback;
    /// Four-door bodies have a pillar between the side windows.
    bool fourDoors = true;

    float length = 4.3f;
    float width = 1.8f;
    float wheelbase = 2.6f;
    /// Where the middle of the wheelbase lies.
    float axleShift = 0.0f;
    float clearance = 0.14f;
    /// The top of the front face.
    float noseHeight = 0.7f;
    /// The hood's height where it meets the windscreen, at `cowlZ`.
    float hoodHeight = 0.95f;
    float cowlZ = 1.0f;
    /// The waist's height where it meets the rear window, at `backZ`.
    float beltHeight = 1.0f;
    float backZ = -1.9f;
    /// The top of the rear face.
    float deckHeight = 0.97f;
    float roofHeight = 1.45f;
    float roofFrontZ = 0.2f;
    float roofRearZ = -1.5f;
    float cabinWidth = 1.62f;

    /// Metres of suspension travel.
    float suspensionDistance = 0.2f;
    /// The tyres' width against the standard tyre.
    float tyreScale = 1.0f;
    engine::Color paint{1.0f, 1.0f, 1.0f, 1.0f};
    /// The body is painted by a livery texture instead of a colour.
    bool textured = false;

    /// km/h.
    float topSpeed = 180.0f;
    /// Newton metres at the peak of the torque curve.
    float torque = 250.0f;
    /// Newton metres of brake on each wheel.
    float brake = 2500.0f;
    float maxEngineRpm = 7000.0f;
    platform::vehicle::DrivetrainMode drivetrain = platform::vehicle::DrivetrainMode::FWD;

    /// The thirteen models in catalogue order, one for each of `keys::kCarModelNames`.
    [[nodiscard]] static std::span<const CarDesign> catalogue();
    /// The model named `model`, or nullptr.
    [[nodiscard]] static const CarDesign* find(std::string_view model);
};

}  // namespace game
