#pragma once

#include <memory>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/image/Texture.hpp"

namespace game {

/// The car models' textures, drawn in code once and shared by every car: the liveries of the
/// texture-painted car, the sticker decals and the soft blob of the fake shadows.
class CarTextures {
public:
    static constexpr int kStickerCount = 9;

    /// The livery of the texture-painted car, one per paint palette entry in palette order: the
    /// paint with three racing stripes across the flanks and a darker sill.
    [[nodiscard]] static const std::vector<std::shared_ptr<const engine::Texture>>& liveries();
    /// Sticker design `number`, 1 to 9, on a clear background; nullptr for any other number.
    [[nodiscard]] static std::shared_ptr<const engine::Texture> sticker(int number);
    /// White with an alpha that fades from the middle to clear edges; a material's colour tints
    /// it into a shadow.
    [[nodiscard]] static std::shared_ptr<const engine::Texture> shadow();
};

}  // namespace game
