/*
 * Rasterises glyphs on the CPU when first asked for and packs them into square texture pages. A
 * lookup that misses reserves a cell and queues its coverage on the page without touching OpenGL;
 * fetching the page's texture creates it if needed and uploads the queue. Callers should therefore
 * look up all the glyphs they will draw before fetching the page, and need a current GL context
 * for the fetch. Cells fill shelves from left to right, and only the newest page takes new ones.
 */
#include "engine/render/gl/GlyphAtlas.hpp"

#include <algorithm>

namespace engine::gl {
namespace {

// A clear texel to the right of and below each cell, so that linear filtering at a glyph's edge
// does not pick up its neighbour.
constexpr int kPadding = 1;
// Four bytes a texel: pages sized for six lines of glyphs keep a label font's page as small as
// it was at one byte a texel and ten lines; a text of many glyphs opens a second page.
constexpr int kMinPageSize = 256;
constexpr int kMaxPageSize = 2048;
constexpr int kGlyphsPerPageSide = 6;

// Doubles from the minimum until six lines fit or the maximum is reached: a line height of 20
// needs 120 and gets 256, one of 50 needs 300 and gets 512.
int pageSizeFor(int lineHeight) {
    int size = kMinPageSize;
    while (size < lineHeight * kGlyphsPerPageSide && size < kMaxPageSize) {
        size *= 2;
    }
    return size;
}

/// White texels with `coverage` as their alpha, in the window's byte order as images are kept:
/// a software renderer draws text of that order through its fast path, which reads no other.
std::vector<std::uint8_t> whiteWithCoverage(const std::vector<std::uint8_t>& coverage) {
    std::vector<std::uint8_t> texels(coverage.size() * 4, 255);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        texels[i * 4 + 3] = coverage[i];
    }
    return texels;
}

}  // namespace

// Makes no texture, so this needs no GL context, only an open font to measure.
GlyphAtlas::GlyphAtlas(TTF_Font* font, int pixelSize)
    : font_(font),
      pixelSize_(pixelSize),
      lineSkip_(TTF_FontLineSkip(font)),
      lineHeight_(TTF_FontHeight(font)),
      pageSize_(pageSizeFor(TTF_FontHeight(font))) {}

// Closing a font needs SDL_ttf still running, so an atlas has to go before the library is shut
// down.
GlyphAtlas::~GlyphAtlas() {
    TTF_CloseFont(font_);
}

const GlyphAtlas::Glyph& GlyphAtlas::glyph(char32_t codePoint) {
    const auto it = glyphs_.find(codePoint);
    if (it != glyphs_.end()) {
        return it->second;
    }
    // Failed glyphs are stored too, so they are not tried again. The returned reference survives
    // later insertions, since `unordered_map` does not move its elements.
    return glyphs_.emplace(codePoint, rasterise(codePoint)).first->second;
}

// `page` has to come from a glyph that was placed; the -1 of an unplaced glyph is not a valid
// index. Creating or uploading leaves this texture bound to `GL_TEXTURE_2D`.
GLuint GlyphAtlas::pageTexture(int page) {
    Page& p = pages_[static_cast<std::size_t>(page)];
    if (p.texture.get() == 0) {
        createPageTexture(p);
    }
    if (!p.pending.empty()) {
        glBindTexture(GL_TEXTURE_2D, p.texture.get());
        // Rows are tightly packed; an alignment of 8 left set elsewhere would skew cells of odd
        // width.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        for (const PendingCell& cell : p.pending) {
            const std::vector<std::uint8_t> texels = whiteWithCoverage(cell.alpha);
            glTexSubImage2D(GL_TEXTURE_2D, 0, cell.at.x, cell.at.y, cell.size.x, cell.size.y,
                            GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        }
        p.pending.clear();
        p.pending.shrink_to_fit();
    }
    return p.texture.get();
}

// Cleared once to clear white, so the padding between cells samples as clear and a glyph's
// filtered edge stays white; text draws through the same path as images.
void GlyphAtlas::createPageTexture(Page& page) const {
    page.texture = makeTexture();
    const std::vector<std::uint8_t> clear = whiteWithCoverage(std::vector<std::uint8_t>(
        static_cast<std::size_t>(pageSize_) * static_cast<std::size_t>(pageSize_), 0));
    glBindTexture(GL_TEXTURE_2D, page.texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pageSize_, pageSize_, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 clear.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
    // Only the advance is kept from the metrics; the cell's size comes from the rendered surface.
    // If a later step fails, the glyph keeps its advance but has page -1, so the pen can still
    // move with nothing to draw.
    if (TTF_GlyphMetrics32(font_, codePoint, &minX, &maxX, &minY, &maxY, &glyph.advance) != 0) {
        return glyph;
    }
    SDL_Surface* rendered =
        TTF_RenderGlyph32_Blended(font_, codePoint, SDL_Color{255, 255, 255, 255});
    if (!rendered) {
        return glyph;
    }
    // RGBA32 fixes the order of the bytes in memory on every platform, which is why alpha can be
    // read as byte 3 below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) {
        return glyph;
    }
    const glm::ivec2 size{rgba->w, rgba->h};
    int page = 0;
    glm::ivec2 at{0};
    if (place(size, page, at)) {
        PendingCell cell{at, size, {}};
        cell.alpha.resize(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y));
        const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
        for (int row = 0; row < size.y; ++row) {
            // Stepped by pitch, because a surface's rows may be padded beyond their pixels.
            const std::uint8_t* pixel = source + static_cast<std::ptrdiff_t>(row) * rgba->pitch;
            for (int column = 0; column < size.x; ++column) {
                cell.alpha[static_cast<std::size_t>(row * size.x + column)] = pixel[column * 4 + 3];
            }
        }
        pages_[static_cast<std::size_t>(page)].pending.push_back(std::move(cell));
        const auto side = static_cast<float>(pageSize_);
        glyph.page = page;
        glyph.size = size;
        // On a page of 256, a cell of 32 by 16 at (64, 0) gets (0.25, 0) to (0.375, 0.0625). These
        // stay valid because the page size is fixed.
        glyph.uvMin = glm::vec2(at) / side;
        glyph.uvMax = glm::vec2(at + size) / side;
    }
    SDL_FreeSurface(rgba);
    return glyph;
}

bool GlyphAtlas::place(glm::ivec2 size, int& page, glm::ivec2& at) {
    // Refused before any state changes. Past this check a cell is sure to fit on a fresh page.
    if (size.x + kPadding > pageSize_ || size.y + kPadding > pageSize_) {
        return false;
    }
    if (pages_.empty()) {
        addPage();
    }
    // The shelf is wrapped before the height is checked, since wrapping moves the cursor down. On
    // a page of 256 with the cursor at (240, 0) and a shelf 20 high, a cell 30 wide goes to (0,
    // 21).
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
    // The shelf can still grow for a taller cell, as nothing lies beneath it yet.
    shelfHeight_ = std::max(shelfHeight_, size.y);
    return true;
}

// Growing the vector may move the pages, so no reference to one should be held across this call.
void GlyphAtlas::addPage() {
    pages_.emplace_back();
}

}  // namespace engine::gl
