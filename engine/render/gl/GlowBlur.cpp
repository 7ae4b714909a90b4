#include "engine/render/gl/GlowBlur.hpp"

#include <algorithm>
#include <array>

namespace engine::gl {
namespace {

/// The weights of the texel itself and of its neighbours one to four texels away, both sides:
/// a binomial row (924, 792, 495, 220, 66) / 4070, which sums to 1.
constexpr std::array<float, 5> kWeights{0.2270270f, 0.1945946f, 0.1216216f, 0.0540541f, 0.0162162f};
constexpr int kReach = 4;
constexpr int kChannels = 4;

}  // namespace

void GlowBlur::apply(std::vector<std::uint8_t>& texels, glm::ivec2 size, float strength) {
    if (size.x < 1 || size.y < 1 ||
        texels.size() < static_cast<std::size_t>(size.x) * size.y * kChannels) {
        return;
    }
    blurRows(texels, size);
    blurColumns(texels, size, strength);
}

void GlowBlur::blurRows(const std::vector<std::uint8_t>& texels, glm::ivec2 size) {
    const auto stride = static_cast<std::size_t>(size.x) * kChannels;
    constexpr std::size_t kPad = kReach * kChannels;
    paddedRow_.resize(stride + 2 * kPad);
    acrossRows_.resize(stride * static_cast<std::size_t>(size.y));
    for (std::size_t y = 0; y < static_cast<std::size_t>(size.y); ++y) {
        const std::uint8_t* in = texels.data() + y * stride;
        float* padded = paddedRow_.data();
        for (std::size_t i = 0; i < kPad; ++i) {
            padded[i] = in[i % kChannels];
            padded[kPad + stride + i] = in[stride - kChannels + i % kChannels];
        }
        std::copy(in, in + stride, padded + kPad);
        float* out = acrossRows_.data() + y * stride;
        for (std::size_t i = 0; i < stride; ++i) {
            const float* c = padded + kPad + i;
            out[i] = kWeights[0] * c[0] + kWeights[1] * (c[-4] + c[4]) +
                     kWeights[2] * (c[-8] + c[8]) + kWeights[3] * (c[-12] + c[12]) +
                     kWeights[4] * (c[-16] + c[16]);
        }
    }
}

void GlowBlur::blurColumns(std::vector<std::uint8_t>& texels, glm::ivec2 size,
                           float strength) const {
    const auto stride = static_cast<std::size_t>(size.x) * kChannels;
    std::array<float, kWeights.size()> scaled{};
    for (std::size_t k = 0; k < kWeights.size(); ++k) {
        scaled[k] = kWeights[k] * strength;
    }
    for (int y = 0; y < size.y; ++y) {
        std::array<const float*, 2 * kReach + 1> rows{};
        for (int k = -kReach; k <= kReach; ++k) {
            const int from = std::clamp(y + k, 0, size.y - 1);
            rows[static_cast<std::size_t>(k + kReach)] =
                acrossRows_.data() + static_cast<std::size_t>(from) * stride;
        }
        std::uint8_t* out = texels.data() + static_cast<std::size_t>(y) * stride;
        for (std::size_t i = 0; i < stride; ++i) {
            const float v = scaled[0] * rows[4][i] + scaled[1] * (rows[3][i] + rows[5][i]) +
                            scaled[2] * (rows[2][i] + rows[6][i]) +
                            scaled[3] * (rows[1][i] + rows[7][i]) +
                            scaled[4] * (rows[0][i] + rows[8][i]);
            out[i] = static_cast<std::uint8_t>(std::min(v, 255.0f) + 0.5f);
        }
        for (std::size_t i = kChannels - 1; i < stride; i += kChannels) {
            out[i] = 0;
        }
    }
}

}  // namespace engine::gl
