#include "engine/render/gl/GlyphAtlas.hpp"

#include <algorithm>
#include <cstring>

#include "engine/render/gl/TextureCache.hpp"

namespace engine::gl {
namespace {

constexpr int kPadding = 1;
constexpr int kMinPageSize = 512;
constexpr int kMaxPageSize = 2048;
constexpr int kGlyphsPerPageSide = 10;

int pageSizeFor(int lineHeight) {
    int size = kMinPageSize;
    while (size < lineHeight * kGlyphsPerPageSide && size < kMaxPageSize) {
        size *= 2;
    }
    return size;
}

}  // namespace

GlyphAtlas::GlyphAtlas(TTF_Font* font, int pixelSize)
    : font_(font),
      pixelSize_(pixelSize),
      lineSkip_(TTF_FontLineSkip(font)),
      lineHeight_(TTF_FontHeight(font)),
      pageSize_(pageSizeFor(TTF_FontHeight(font))) {}

GlyphAtlas::~GlyphAtlas() {
    TTF_CloseFont(font_);
}

const GlyphAtlas::Glyph& GlyphAtlas::glyph(char32_t codePoint) {
    const auto it = glyphs_.find(codePoint);
    if (it != glyphs_.end()) {
        return it->second;
    }
    return glyphs_.emplace(codePoint, rasterise(codePoint)).first->second;
}

GLuint GlyphAtlas::pageTexture(int page) {
    Page& p = pages_[static_cast<std::size_t>(page)];
    if (p.dirty) {
        if (p.texture.get() == 0) {
            p.texture = makeTexture();
        }
        TextureCache::upload(p.texture.get(), pageSize_, pageSize_, p.rgba.data());
        p.dirty = false;
    }
    return p.texture.get();
}

int GlyphAtlas::kerning(char32_t previous, char32_t next) const {
    return TTF_GetFontKerningSizeGlyphs32(font_, previous, next);
}

GlyphAtlas::Glyph GlyphAtlas::rasterise(char32_t codePoint) {
    Glyph glyph;
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    if (TTF_GlyphMetrics32(font_, codePoint, &minX, &maxX, &minY, &maxY, &glyph.advance) != 0) {
        return glyph;
    }
    SDL_Surface* rendered =
        TTF_RenderGlyph32_Blended(font_, codePoint, SDL_Color{255, 255, 255, 255});
    if (!rendered) {
        return glyph;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) {
        return glyph;
    }
    const glm::ivec2 size{rgba->w, rgba->h};
    int page = 0;
    glm::ivec2 at{0};
    if (place(size, page, at)) {
        Page& p = pages_[static_cast<std::size_t>(page)];
        const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
        for (int row = 0; row < size.y; ++row) {
            std::memcpy(&p.rgba[static_cast<std::size_t>(((at.y + row) * pageSize_ + at.x) * 4)],
                        source + static_cast<std::ptrdiff_t>(row) * rgba->pitch,
                        static_cast<std::size_t>(size.x) * 4);
        }
        p.dirty = true;
        const auto side = static_cast<float>(pageSize_);
        glyph.page = page;
        glyph.size = size;
        glyph.uvMin = glm::vec2(at) / side;
        glyph.uvMax = glm::vec2(at + size) / side;
    }
    SDL_FreeSurface(rgba);
    return glyph;
}

bool GlyphAtlas::place(glm::ivec2 size, int& page, glm::ivec2& at) {
    if (size.x + kPadding > pageSize_ || size.y + kPadding > pageSize_) {
        return false;
    }
    if (pages_.empty()) {
        addPage();
    }
    if (shelfCursor_.x + size.x + kPadding > pageSize_) {
        shelfCursor_ = {0, shelfCursor_.y + shelfHeight_ + kPadding};
        shelfHeight_ = 0;
    }
    if (shelfCursor_.y + size.y + kPadding > pageSize_) {
        addPage();
        shelfCursor_ = {0, 0};
        shelfHeight_ = 0;
    }
    page = static_cast<int>(pages_.size()) - 1;
    at = shelfCursor_;
    shelfCursor_.x += size.x + kPadding;
    shelfHeight_ = std::max(shelfHeight_, size.y);
    return true;
}

void GlyphAtlas::addPage() {
    const auto side = static_cast<std::size_t>(pageSize_);
    pages_.push_back({std::vector<std::uint8_t>(side * side * 4, 0), {}, true});
}

}  // namespace engine::gl
