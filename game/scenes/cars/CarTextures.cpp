/*
 * Paints the cars' textures in code. Each pattern is a function from a position in the image to a
 * colour, and one shared routine samples it pixel by pixel into RGBA bytes. The public methods
 * keep their results in function-local statics: the first call draws them, later calls hand out
 * the same shared textures. Patterns work in fractions of the image, though the star and the
 * halftone dots are round only on an image twice as wide as high.
 */
#include "game/scenes/cars/CarTextures.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>

#include "game/scenes/cars/PaintPalette.hpp"

namespace game {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

using Painter = std::function<engine::Color(float u, float v)>;

// The clamp comes before the cast because a value out of range would not fit the byte. 0.5 gives
// 127.5, which rounds up to 128.
std::uint8_t toByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

/// Samples `paint` at every pixel centre, u across and v down the image, both 0 to 1.
std::shared_ptr<const engine::Texture> draw(std::string name, int width, int height,
                                            const Painter& paint) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(width * height * engine::Texture::kBytesPerPixel));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            const engine::Color c = paint(u, v);
            rgba.insert(rgba.end(), {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)});
        }
    }
    return std::make_shared<const engine::Texture>(std::move(name), width, height, std::move(rgba));
}

engine::Color scaled(const engine::Color& c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

constexpr engine::Color kClear{1.0f, 1.0f, 1.0f, 0.0f};
constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kBlack{0.05f, 0.05f, 0.05f, 1.0f};

engine::Color liveryAt(const engine::Color& paint, float u, float v) {
    // Three stripes run diagonally across the flank, the classic motorsport colours.
    constexpr std::array<engine::Color, 3> kStripes{
        {{0.35f, 0.7f, 1.0f, 1.0f}, {0.1f, 0.15f, 0.55f, 1.0f}, {0.9f, 0.1f, 0.1f, 1.0f}}};
    // Each stripe is 0.04 wide on a pitch of 0.05, so a thin line of paint shows between them. The
    // first starts at u = 0.55 where v is 0 and at u = 0.2 where v is 1. Stripes are tested before
    // the sill, so they cross its darker band unshaded.
    const float slant = u + 0.35f * v;
    for (std::size_t i = 0; i < kStripes.size(); ++i) {
        const float start = 0.55f + 0.05f * static_cast<float>(i);
        if (slant >= start && slant < start + 0.04f) {
            return kStripes[i];
        }
    }
    const float sill = std::min(v, 1.0f - v);
    return sill < 0.12f ? scaled(paint, 0.55f) : paint;
}

engine::Color stripes(float, float v) {
    const bool band = (v > 0.25f && v < 0.42f) || (v > 0.58f && v < 0.75f);
    return band ? kWhite : kClear;
}

engine::Color flames(float u, float v) {
    // Half the flame's height: 0.3 at the left edge, swelling in six humps while it shrinks to
    // nothing at the right.
    const float tongue = 0.5f * (1.0f - u) * (0.6f + 0.4f * std::abs(std::sin(u * kPi * 6.0f)));
    if (std::abs(v - 0.5f) > tongue) {
        return kClear;
    }
    // Runs from 0 on the centre line, yellow, to 1 at the rim, red. The lower bound keeps the
    // division sound where the tongue tapers to nothing.
    const float heat = std::abs(v - 0.5f) / std::max(tongue, 1e-3f);
    return {1.0f, 0.85f - 0.7f * heat, 0.1f, 1.0f};
}

engine::Color lightning(float u, float v) {
    // A triangle wave with three periods: 1 at u = 0, 0 at u = 1/6, 1 again at u = 1/3. The bolt's
    // centre so swings between 0.8 and 0.2.
    const float zig = std::abs(std::fmod(u * 3.0f, 1.0f) - 0.5f) * 2.0f;
    const float centre = 0.2f + 0.6f * zig;
    return std::abs(v - centre) < 0.09f ? engine::Color{1.0f, 0.9f, 0.1f, 1.0f} : kClear;
}

engine::Color checker(float u, float v) {
    if (v < 0.2f || v > 0.8f) {
        return kClear;
    }
    const int column = static_cast<int>(u * 12.0f);
    const int row = static_cast<int>((v - 0.2f) * 10.0f);
    return (column + row) % 2 == 0 ? kWhite : kBlack;
}

engine::Color chevrons(float u, float v) {
    // Moving away from the middle row raises the phase, which shifts the bands towards smaller u,
    // so the five chevrons point towards larger u.
    const float phase = std::fmod(u * 5.0f + std::abs(v - 0.5f) * 1.5f, 1.0f);
    return phase < 0.4f && std::abs(v - 0.5f) < 0.4f ? engine::Color{1.0f, 0.45f, 0.0f, 1.0f}
                                                     : kClear;
}

engine::Color halftone(float u, float v) {
    constexpr float kCells = 16.0f;
    const float cellU = std::fmod(u * kCells, 1.0f) - 0.5f;
    const float cellV = std::fmod(v * kCells * 0.5f, 1.0f) - 0.5f;
    // In cell units: dots fill their cell at the left edge, radius 0.5, and shrink to 0.1 at the
    // right.
    const float radius = 0.1f + 0.4f * (1.0f - u);
    return cellU * cellU + cellV * cellV < radius * radius ? kBlack : kClear;
}

engine::Color star(float u, float v) {
    // The image is twice as wide as high, so x is scaled to keep the badge round.
    const float x = (u - 0.5f) * 2.0f;
    const float y = v - 0.5f;
    const float r = std::sqrt(x * x + y * y);
    if (r > 0.45f) {
        return kClear;
    }
    const float angle = std::atan2(y, x);
    // The factor 2.5 gives the absolute cosine five peaks in a full turn, one per point, and makes
    // both ends of the atan2 range agree, so no seam shows.
    const float point = std::abs(std::cos(2.5f * angle));
    const float edge = 0.16f + 0.18f * point * point;
    return r < edge ? kWhite : engine::Color{0.1f, 0.3f, 0.8f, 1.0f};
}

engine::Color wave(float u, float v) {
    const float centre = 0.5f + 0.25f * std::sin(u * kPi * 4.0f);
    return std::abs(v - centre) < 0.1f ? engine::Color{0.55f, 0.1f, 0.7f, 1.0f} : kClear;
}

engine::Color fadeStripe(float u, float v) {
    if (v < 0.38f || v > 0.62f) {
        return kClear;
    }
    // Opaque up to u = 0.2, then fading to about 0.2 at the right edge.
    return {0.85f, 0.05f, 0.05f, std::clamp(1.2f - u, 0.0f, 1.0f)};
}

}  // namespace

const std::vector<std::shared_ptr<const engine::Texture>>& CarTextures::liveries() {
    static const std::vector<std::shared_ptr<const engine::Texture>> all = [] {
        std::vector<std::shared_ptr<const engine::Texture>> made;
        int index = 0;
        // Textures keep the palette's order, so a palette index also picks its livery.
        for (const engine::Color& paint : kPaintPalette) {
            made.push_back(draw("Livery " + std::to_string(index++), 256, 128,
                                [paint](float u, float v) { return liveryAt(paint, u, v); }));
        }
        return made;
    }();
    return all;
}

std::shared_ptr<const engine::Texture> CarTextures::sticker(int number) {
    static const std::array<std::shared_ptr<const engine::Texture>, kStickerCount> all = [] {
        // The order sets the numbers: stripes is sticker 1, fadeStripe sticker 9. A count raised
        // without a new painter would leave an empty std::function, which throws when draw calls
        // it.
        const std::array<Painter, kStickerCount> designs{
            stripes, flames, lightning, checker, chevrons, halftone, star, wave, fadeStripe};
        std::array<std::shared_ptr<const engine::Texture>, kStickerCount> made;
        for (std::size_t i = 0; i < designs.size(); ++i) {
            made[i] = draw("Sticker " + std::to_string(i + 1), 128, 64, designs[i]);
        }
        return made;
    }();
    if (number < 1 || number > kStickerCount) {
        return nullptr;
    }
    return all[static_cast<std::size_t>(number - 1)];
}

std::shared_ptr<const engine::Texture> CarTextures::shadow() {
    static const auto blob = draw("Car Shadow", 64, 64, [](float u, float v) {
        // A rounded rectangle whose edge fades out over its outer fifth.
        const float dx = std::max(std::abs(u - 0.5f) * 2.0f - 0.6f, 0.0f) / 0.4f;
        const float dy = std::max(std::abs(v - 0.5f) * 2.0f - 0.6f, 0.0f) / 0.4f;
        const float edge = std::sqrt(dx * dx + dy * dy);
        // Corners reach an edge of about 1.41, hence the clamp. Squaring softens the fade: halfway
        // out, 0.5 becomes 0.25.
        const float alpha = std::clamp(1.0f - edge, 0.0f, 1.0f);
        return engine::Color{1.0f, 1.0f, 1.0f, alpha * alpha};
    });
    return blob;
}

}  // namespace game
