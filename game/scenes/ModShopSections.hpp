#pragma once

namespace engine {
class Entity;
}

namespace game::modshop {

struct Shop;

// The mod shop's eight sections, one builder each; every one returns its section panel.
engine::Entity& buildPaintSection(Shop& shop);
engine::Entity& buildRimSection(Shop& shop);
engine::Entity& buildUpgradeSection(Shop& shop);
engine::Entity& buildSuspensionSection(Shop& shop);
engine::Entity& buildCamberSection(Shop& shop);
engine::Entity& buildCaliperSection(Shop& shop);
engine::Entity& buildStickerSection(Shop& shop);
engine::Entity& buildPlateSection(Shop& shop);

}  // namespace game::modshop
