#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <SDL_ttf.h>
#include <glm/glm.hpp>

#include "engine/render/gl/GlObject.hpp"

namespace engine::gl {

/// The glyphs of one font at one pixel size, rasterised by SDL_ttf once each, on first use, into
/// texture pages. Text is then drawn as quads cut from the pages, so no label is rasterised
/// again however often it changes. Pages hold white with the glyph's coverage as alpha and live
/// only on the GPU: a new glyph's coverage is uploaded into its cell and dropped.
class GlyphAtlas {
public:
    /// Where a glyph lies in the pages and how it moves the pen.
    struct Glyph {
        int page = -1;
        glm::vec2 uvMin{0.0f};
        glm::vec2 uvMax{0.0f};
        /// The rasterised cell in pixels; its top is the line's top.
        glm::ivec2 size{0};
        int advance = 0;
    };

    /// Owns `font`, opened at `pixelSize`.
    GlyphAtlas(TTF_Font* font, int pixelSize);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// The glyph of `codePoint`, rasterised on first use; the font's missing-glyph box for code
    /// points it lacks.
    const Glyph& glyph(char32_t codePoint);
    /// The page's texture, with every glyph rasterised so far uploaded.
    [[nodiscard]] GLuint pageTexture(int page);
    /// The kerning between two glyphs, in pixels.
    [[nodiscard]] int kerning(char32_t previous, char32_t next) const;

    /// The size the font was opened at.
    [[nodiscard]] int pixelSize() const { return pixelSize_; }
    /// The distance between two lines' tops.
    [[nodiscard]] int lineSkip() const { return lineSkip_; }
    /// The height of a line's cell.
    [[nodiscard]] int lineHeight() const { return lineHeight_; }

private:
    /// A rasterised glyph's coverage, waiting for its page to be drawn.
    struct PendingCell {
        glm::ivec2 at{0};
        glm::ivec2 size{0};
        std::vector<std::uint8_t> alpha;
    };
    struct Page {
        GlTexture texture;
        std::vector<PendingCell> pending;
    };

    void createPageTexture(Page& page) const;

    [[nodiscard]] Glyph rasterise(char32_t codePoint);
    /// Finds room for a cell, opening a page when the last one is full; false when the cell is
    /// larger than a page.
    [[nodiscard]] bool place(glm::ivec2 size, int& page, glm::ivec2& at);
    void addPage();

    TTF_Font* font_;
    int pixelSize_;
    int lineSkip_;
    int lineHeight_;
    int pageSize_;
    std::vector<Page> pages_;
    glm::ivec2 shelfCursor_{0};
    int shelfHeight_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace engine::gl
