/*
 * Makes account pictures as PNG bytes, either drawn from a name or taken from a player's own PNG.
 * `fromFile` checks and reads a file and hands the bytes to `fromPng`, which decodes and shrinks
 * them; `generated` fills its pixels itself, and both ways end in `encoded`. A refusal comes back
 * as text in `Made::error` beside empty bytes. Nothing is kept between calls.
 */
#include "platform/gameservices/AccountAvatar.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/image/PngCodec.hpp"

namespace platform::gameservices {
namespace {

// Has to divide `kMaxSide` evenly: 128 / 8 gives cells of 16 pixels. With a remainder the last
// pixels would fall into a ninth column, and `generated` would shift by -1.
constexpr int kCells = 8;

// FNV-1a in 32 bits, wrapping on overflow. Unlike `std::hash`, it is the same on every platform
// and run, which keeps a name's picture stable; the unsigned cast does the same where `char` is
// signed.
std::uint32_t hashOf(std::string_view text) {
    std::uint32_t hash = 2166136261U;
    for (const char c : text) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619U;
    }
    return hash;
}

/// A saturated colour whose hue comes from `hash`.
std::array<std::uint8_t, 3> colourOf(std::uint32_t hash) {
    // `hue` runs from 0 to just under 6; its whole part picks the case and `x` is the channel in
    // between. A hash % 360 of 90 gives hue 1.5, x 0.5 and {0.5, 1, 0}, which ends as the bytes
    // 140, 240, 40.
    const float hue = static_cast<float>(hash % 360U) / 60.0f;
    const float x = 1.0f - std::abs(std::fmod(hue, 2.0f) - 1.0f);
    std::array<float, 3> rgb{};
    switch (static_cast<int>(hue)) {
        case 0:
            rgb = {1, x, 0};
            break;
        case 1:
            rgb = {x, 1, 0};
            break;
        case 2:
            rgb = {0, 1, x};
            break;
        case 3:
            rgb = {0, x, 1};
            break;
        case 4:
            rgb = {x, 0, 1};
            break;
        default:
            rgb = {1, 0, x};
            break;
    }
    std::array<std::uint8_t, 3> out{};
    for (std::size_t i = 0; i < 3; ++i) {
        out[i] = static_cast<std::uint8_t>(40.0f + 200.0f * rgb[i]);
    }
    return out;
}

AccountAvatar::Made encoded(const engine::Texture& texture) {
    auto png = engine::PngCodec().encode(texture);
    if (!png.ok()) {
        return {{}, "the picture could not be encoded: " + png.error};
    }
    return {std::move(png.bytes), {}};
}

/// Averages the source pixels under each target pixel, so a large picture shrinks smoothly.
engine::Texture scaledToFit(const engine::Texture& source) {
    const int side = std::max(source.width(), source.height());
    if (side <= AccountAvatar::kMaxSide) {
        return source;
    }
    // The longer side becomes 128 and the other follows: 300 by 200 turns into 128 by 85. A
    // picture of 4000 by 10 would get a height of 0, hence the lower bound of 1.
    const int width = std::max(1, source.width() * AccountAvatar::kMaxSide / side);
    const int height = std::max(1, source.height() * AccountAvatar::kMaxSide / side);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height) * 4);
    const auto& from = source.pixels();
    for (int y = 0; y < height; ++y) {
        // A span ends where the next one begins, so no source row is skipped or counted twice: 200
        // rows onto 85 take rows 0 to 1, 2 to 3, then 4 to 6. The `max` keeps at least one row in
        // a span, so `count` is not 0.
        const int y0 = y * source.height() / height;
        const int y1 = std::max(y0 + 1, (y + 1) * source.height() / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * source.width() / width;
            const int x1 = std::max(x0 + 1, (x + 1) * source.width() / width);
            std::array<std::uint64_t, 4> sum{};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const std::size_t at = (static_cast<std::size_t>(sy) * source.width() + sx) * 4;
                    for (std::size_t c = 0; c < 4; ++c) {
                        sum[c] += from[at + c];
                    }
                }
            }
            const auto count = static_cast<std::uint64_t>((y1 - y0) * (x1 - x0));
            const std::size_t to = (static_cast<std::size_t>(y) * width + x) * 4;
            for (std::size_t c = 0; c < 4; ++c) {
                pixels[to + c] = static_cast<std::uint8_t>(sum[c] / count);
            }
        }
    }
    return engine::Texture(source.name(), width, height, std::move(pixels));
}

}  // namespace

AccountAvatar::Made AccountAvatar::generated(std::string_view name) {
    const std::uint32_t hash = hashOf(name);
    const auto colour = colourOf(hash);
    constexpr int cell = kMaxSide / kCells;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kMaxSide * kMaxSide) * 4);
    for (int y = 0; y < kMaxSide; ++y) {
        for (int x = 0; x < kMaxSide; ++x) {
            // Mirrored left to right, as faces are; the bits of a second hash pick the cells.
            const int column = std::min(x / cell, kCells - 1 - x / cell);
            const int row = y / cell;
            // The row's letter gives each row a hash of its own, whose lowest four bits decide the
            // left half. On the right, x = 100 lies in cell 6 and folds back to column 1, the same
            // as x = 20.
            const std::uint32_t bits = hashOf(std::string(name) + char('a' + row));
            const bool on = ((bits >> column) & 1U) != 0;
            const std::size_t at = (static_cast<std::size_t>(y) * kMaxSide + x) * 4;
            for (std::size_t c = 0; c < 3; ++c) {
                pixels[at + c] = on ? colour[c] : std::uint8_t{236};
            }
            pixels[at + 3] = 255;
        }
    }
    return encoded(engine::Texture("avatar", kMaxSide, kMaxSide, std::move(pixels)));
}

AccountAvatar::Made AccountAvatar::fromFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return {{}, "no picture file " + file.string()};
    }
    const auto size = std::filesystem::file_size(file, error);
    // Checked before reading, so an oversized file is not loaded into memory first.
    if (error || size > kMaxFileBytes) {
        return {{}, "the picture file is larger than " + std::to_string(kMaxFileBytes) + " bytes"};
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the fail bit set and is refused here, instead of
    // going on as an empty picture.
    if (!in.good() && !in.eof()) {
        return {{}, "the picture file could not be read"};
    }
    return fromPng(bytes);
}

AccountAvatar::Made AccountAvatar::fromPng(const std::vector<std::uint8_t>& bytes) {
    // These limits are wider than the result's, because `scaledToFit` brings a picture of up to
    // 4096 a side down to `kMaxSide`.
    const engine::PngCodec codec({kMaxFileBytes, 4096, 4096});
    const auto decoded = codec.decode(bytes, "avatar");
    if (!decoded.ok()) {
        return {{}, "the picture is not a usable PNG: " + decoded.error};
    }
    return encoded(scaledToFit(*decoded.texture));
}

}  // namespace platform::gameservices
