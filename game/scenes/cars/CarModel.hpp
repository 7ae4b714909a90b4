#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Ref.hpp"
#include "engine/image/Texture.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace game {

/// The parts of a car model that its modification applier dresses, linked by the model as an
/// editor would link them: the painted body, the brake calipers, stickers, plates, fake shadows
/// and the cabin, with the model's upgrade ceilings.
class CarModel : public engine::Component {
public:
    /// As many as `kCaliperStyles` lists.
    static constexpr int kCaliperStyles = 6;

    /// The name the garage shows.
    std::string carName = "Car Name";
    /// km/h of top speed, and the steering and braking assists, at upgrade level 5.
    float maxUpgradeSpeed = 220.0f;
    float maxUpgradeHandling = 4.0f;
    float maxUpgradeBrake = 4.0f;

    /// The painted body; its material slot `materialIndex` is this car's own paint.
    engine::Ref<engine::MeshRenderer> bodyRenderer;
    int materialIndex = 0;
    /// For the texture-painted car, its body texture for each paint palette entry; empty for
    /// every other car.
    std::vector<std::shared_ptr<const engine::Texture>> custonTexture;
    /// One caliper group per wheel (front-left, front-right, rear-left, rear-right), tagged
    /// "caliper"; child k of a group is caliper style k.
    std::array<engine::Ref<engine::Entity>, 4> caliper;
    /// Sticker decals 1 to 9 at entries 0 to 8, all hidden until one is chosen.
    std::array<engine::Ref<engine::Entity>, 9> Sticker;
    /// The number plates; each carries a TextMesh.
    engine::Ref<engine::Entity> plakaOn;
    engine::Ref<engine::Entity> plakaArka;
    /// Fake shadows: entry 0 for races, entry 2 for the garage, entry 1 a soft halo left alone.
    std::array<engine::Ref<engine::Entity>, 3> golgeler;
    /// The cabin: seats, dashboard and steering wheel.
    engine::Ref<engine::Entity> icMekan;
};

}  // namespace game
