#include "engine/render/gl/TextureCache.hpp"

#include <array>

namespace engine::gl {

TextureCache::TextureCache() : white_(makeTexture()) {
    constexpr std::array<std::uint8_t, 4> kWhite{255, 255, 255, 255};
    upload(white_.get(), 1, 1, kWhite.data());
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
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace engine::gl
