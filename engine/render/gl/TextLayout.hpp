#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/gl/FontLibrary.hpp"
#include "engine/render/gl/GlyphAtlas.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiRect.hpp"

namespace engine::gl {

/// Places the glyphs of a text in a box: lines broken at "\n" and, when the box has a width, at
/// the last space that fits; each line aligned, the block placed by the alignment, pens on
/// whole pixels so text stays crisp.
class TextLayout {
public:
    /// One glyph's quad in the box's space (y up) and where it lies in its atlas page.
    struct Quad {
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
        glm::vec2 uvMin{0.0f};
        glm::vec2 uvMax{0.0f};
        int page = 0;
    };

    /// The quads of `text` (UTF-8; invalid bytes show as U+FFFD) laid out in `box`.
    [[nodiscard]] static std::vector<Quad> layout(GlyphAtlas& atlas, std::string_view text,
                                                  const UiRect& box, TextAlignment alignment);
    /// A text as best fit draws it in a box: the pixel size and the text, shortened where needed.
    struct Fitted {
        int pixelSize = 0;
        std::string text;
    };
    /// The largest size from `pixelSize` down to `minPixelSize` at which `text` fits `box`; at
    /// the smallest, every line still too wide is cut and ends with an ellipsis.
    [[nodiscard]] static Fitted fit(FontLibrary& fonts, std::string_view text, glm::vec2 box,
                                    int pixelSize, int minPixelSize);
    /// How a label is drawn: `fontSize` and `bestFitMinSize` (0 for none) in reference pixels,
    /// scaled by the canvas and the player's `textScale`. A larger text scale grows a text only as
    /// far as its box holds it, never below the size the layout was made for, so a bigger setting
    /// cannot push a label over its neighbours; a best-fit label shrinks to its own minimum.
    [[nodiscard]] static Fitted drawn(FontLibrary& fonts, std::string_view text, glm::vec2 box,
                                      int fontSize, int bestFitMinSize, float canvasScale,
                                      float textScale);
    /// The code points of UTF-8 `text`; malformed sequences become U+FFFD.
    [[nodiscard]] static std::u32string decodeUtf8(std::string_view text);

private:
    [[nodiscard]] static std::vector<std::u32string> breakLines(GlyphAtlas& atlas,
                                                                const std::u32string& text,
                                                                float maxWidth);
    [[nodiscard]] static int lineWidth(GlyphAtlas& atlas, const std::u32string& line);
    [[nodiscard]] static bool fits(GlyphAtlas& atlas, const std::vector<std::u32string>& lines,
                                   glm::vec2 box);
    [[nodiscard]] static std::string shortened(GlyphAtlas& atlas,
                                               const std::vector<std::u32string>& lines,
                                               float maxWidth);
};

}  // namespace engine::gl
