#include "engine/render/gl/TextureCache.hpp"

#include <array>
#include <utility>
#include <vector>

namespace engine::gl {

TextureCache::TextureCache() : white_(makeTexture()) {
    constexpr std::array<std::uint8_t, 4> kWhite{255, 255, 255, 255};
    upload(white_.get(), 1, 1, kWhite.data());
    // One texel reads the same filtered or not; unfiltered, a software renderer reads it without
    // clamping round the edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GLuint TextureCache::textureFor(const std::shared_ptr<const Texture>& texture) {
    if (!texture || texture->empty()) {
        return white();
    }
    auto [it, added] = entries_.try_emplace(texture.get());
    Entry& entry = it->second;
    if (added) {
        entry.texture = texture;
        entry.gl = makeTexture();
        upload(entry.gl.get(), texture->width(), texture->height(), texture->pixels().data());
    }
    entry.lastUsed = frame_;
    return entry.gl.get();
}

void TextureCache::endFrame() {
    ++frame_;
    std::erase_if(entries_,
                  [this](const auto& item) { return frame_ - item.second.lastUsed > kKeepFrames; });
}

void TextureCache::upload(GLuint texture, int width, int height, const std::uint8_t* rgba) {
    // Kept in the window's byte order, unsized so that the driver keeps that order: a software
    // renderer draws plain sprites of it through its fast path.
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    std::vector<std::uint8_t> bgra(rgba, rgba + bytes);
    for (std::size_t i = 0; i < bytes; i += 4) {
        std::swap(bgra[i], bgra[i + 2]);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 bgra.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace engine::gl
