#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/image/Texture.hpp"
#include "engine/render/gl/GlObject.hpp"

namespace engine::gl {

/// The GPU copies of the model's textures. Textures are immutable, so each is uploaded once; the
/// cache holds the texture itself so that its address cannot be reused by another while cached,
/// and drops copies that went unused for a while.
class TextureCache {
public:
    /// Makes the one-pixel white texture that untextured draws sample.
    TextureCache();

    /// The GPU texture for `texture`, uploaded on first use; the white texture for a null or
    /// empty one.
    [[nodiscard]] GLuint textureFor(const std::shared_ptr<const Texture>& texture);
    /// A one-pixel white texture.
    [[nodiscard]] GLuint white() const { return white_.get(); }
    /// Ends a frame: copies unused for `kKeepFrames` frames are deleted.
    void endFrame();

    /// How long an unused copy stays on the GPU.
    static constexpr std::uint64_t kKeepFrames = 300;

    /// Uploads RGBA8 rows (top row first) into `texture`, linear filtered and clamped.
    static void upload(GLuint texture, int width, int height, const std::uint8_t* rgba);

private:
    struct Entry {
        std::shared_ptr<const Texture> texture;
        GlTexture gl;
        std::uint64_t lastUsed = 0;
    };

    std::unordered_map<const Texture*, Entry> entries_;
    GlTexture white_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine::gl
