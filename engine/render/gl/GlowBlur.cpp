/*
 * Blurs an image of four-byte texels in place on the CPU, first along rows and then along columns.
 * The row pass turns bytes into unscaled float sums in `acrossRows_` and flags the rows with light
 * in `litRows_`; the column pass reads only those two and overwrites the bytes, so it has to
 * follow a row pass of the same size. The strength enters in the column pass alone. The scratch
 * vectors are members so that later calls reuse their storage.
 */
#include "engine/render/gl/GlowBlur.hpp"

#include <algorithm>
#include <array>

namespace engine::gl {
namespace {

/// The weights of the texel itself and of its neighbours one to four texels away, both sides:
/// a binomial row (924, 792, 495, 220, 66) / 4070, which sums to 1.
constexpr std::array<float, 5> kWeights{0.2270270f, 0.1945946f, 0.1216216f, 0.0540541f, 0.0162162f};
// Has to stay one less than the number of weights. Both sums below spell out their terms by hand,
// so a wider kernel means rewriting them too.
constexpr int kReach = 4;
constexpr int kChannels = 4;

glm::vec4 texelAt(const std::uint8_t* bytes) {
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

}  // namespace

void GlowBlur::apply(std::vector<std::uint8_t>& texels, glm::ivec2 size, float strength) {
    // An empty size or a buffer too short for it leaves the texels untouched. The passes rely on
    // this: `padded[width - 1]` and the clamp to `size.y - 1` need at least one texel.
    if (size.x < 1 || size.y < 1 ||
        texels.size() < static_cast<std::size_t>(size.x) * size.y * kChannels) {
        return;
    }
    blurRows(texels, size);
    blurColumns(texels, size, strength);
}

void GlowBlur::blurRows(const std::vector<std::uint8_t>& texels, glm::ivec2 size) {
    const auto width = static_cast<std::size_t>(size.x);
    paddedRow_.resize(width + 2 * kReach);
    acrossRows_.resize(width * static_cast<std::size_t>(size.y));
    litRows_.resize(static_cast<std::size_t>(size.y));
    for (std::size_t y = 0; y < static_cast<std::size_t>(size.y); ++y) {
        const std::uint8_t* in = texels.data() + y * width * kChannels;
        glm::vec4* out = acrossRows_.data() + y * width;
        // A dark row still has its zeros written, because `acrossRows_` may hold an earlier call's
        // values and the column sums of nearby lit rows read this one.
        litRows_[y] = anyLight(in, width) ? 1 : 0;
        if (litRows_[y] == 0) {
            std::fill(out, out + width, glm::vec4(0.0f));
            continue;
        }
        // Points past the left margin, so indexes -4 to width + 3 are valid; a row of 3 texels is
        // padded to 11.
        glm::vec4* padded = paddedRow_.data() + kReach;
        for (std::size_t x = 0; x < width; ++x) {
            padded[x] = texelAt(in + x * kChannels);
        }
        // Repeating the edge texels keeps the full weight at the borders: a row of even 200s stays
        // at 200 instead of darkening towards its ends.
        std::fill(paddedRow_.begin(), paddedRow_.begin() + kReach, padded[0]);
        std::fill(paddedRow_.end() - kReach, paddedRow_.end(), padded[width - 1]);
        for (std::size_t x = 0; x < width; ++x) {
            const glm::vec4* c = padded + x;
            out[x] = kWeights[0] * c[0] + kWeights[1] * (c[-1] + c[1]) +
                     kWeights[2] * (c[-2] + c[2]) + kWeights[3] * (c[-3] + c[3]) +
                     kWeights[4] * (c[-4] + c[4]);
        }
    }
}

bool GlowBlur::anyLight(const std::uint8_t* row, std::size_t width) {
    for (std::size_t x = 0; x < width * kChannels; x += kChannels) {
        if ((row[x] | row[x + 1] | row[x + 2]) != 0) {
            return true;
        }
    }
    return false;
}

void GlowBlur::blurColumns(std::vector<std::uint8_t>& texels, glm::ivec2 size,
                           float strength) const {
    const auto width = static_cast<std::size_t>(size.x);
    std::array<float, kWeights.size()> scaled{};
    for (std::size_t k = 0; k < kWeights.size(); ++k) {
        scaled[k] = kWeights[k] * strength;
    }
    for (int y = 0; y < size.y; ++y) {
        std::array<const glm::vec4*, 2 * kReach + 1> rows{};
        bool lit = false;
        for (int k = -kReach; k <= kReach; ++k) {
            // Rows past an edge repeat the edge row: for y = 1, the offsets -4 to -1 all read row
            // 0.
            const int from = std::clamp(y + k, 0, size.y - 1);
            rows[static_cast<std::size_t>(k + kReach)] =
                acrossRows_.data() + static_cast<std::size_t>(from) * width;
            lit = lit || litRows_[static_cast<std::size_t>(from)] != 0;
        }
        std::uint8_t* out = texels.data() + static_cast<std::size_t>(y) * width * kChannels;
        // The row itself is among those checked, so its first three bytes are already 0 here; the
        // fill also clears the fourth.
        if (!lit) {
            std::fill(out, out + width * kChannels, std::uint8_t{0});
            continue;
        }
        for (std::size_t x = 0; x < width; ++x, out += kChannels) {
            const glm::vec4 v = scaled[0] * rows[4][x] + scaled[1] * (rows[3][x] + rows[5][x]) +
                                scaled[2] * (rows[2][x] + rows[6][x]) +
                                scaled[3] * (rows[1][x] + rows[7][x]) +
                                scaled[4] * (rows[0][x] + rows[8][x]);
            // Rounded to the nearest byte; the fourth is left 0 so the glow adds by a blend.
            const glm::vec4 rounded = glm::min(v, glm::vec4(255.0f)) + 0.5f;
            // The cast truncates, so the cap has to come before the added half: a sum of 300
            // becomes 255, then 255.5, and is stored as 255.
            out[0] = static_cast<std::uint8_t>(rounded.x);
            out[1] = static_cast<std::uint8_t>(rounded.y);
            out[2] = static_cast<std::uint8_t>(rounded.z);
            out[3] = 0;
        }
    }
}

}  // namespace engine::gl
