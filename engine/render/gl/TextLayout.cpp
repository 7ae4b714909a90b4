/*
 * Turns UTF-8 text into positioned glyph quads and picks the pixel size at which a text suits its
 * box. Text is decoded to code points, broken into lines and measured with the atlas of one size;
 * layout() then walks the lines from the top down and emits quads. fit() repeats the breaking and
 * measuring at falling sizes, and drawn() decides from the scales whether fit() is needed. The
 * Fitted result carries both size and text, and the two belong together, because a shortened text
 * was cut for that size.
 */
#include "engine/render/gl/TextLayout.hpp"

#include <algorithm>
#include <cmath>

namespace engine::gl {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kEllipsis = 0x2026;

// Alignments are numbered row by row, three to a row: value 4 is column 1 and row 1, the middle of
// both. Reordering the enumerators would break this and row().
int column(TextAlignment alignment) {
    return static_cast<int>(alignment) % 3;
}
int row(TextAlignment alignment) {
    return static_cast<int>(alignment) / 3;
}

/// The length of the UTF-8 sequence led by `lead`, 0 for a byte that cannot lead one.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    return 0;
}

// Writes the shortest form for the code point, six bits to each trailing byte. The ellipsis U+2026
// takes the three-byte branch and becomes E2 80 A6.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

bool TextLayout::fits(GlyphAtlas& atlas, const std::vector<std::u32string>& lines, glm::vec2 box) {
    // Every line but one adds a line skip and the remaining one its full height, as in layout().
    // breakLines() returns at least one line, so the subtraction cannot wrap round.
    const int height = atlas.lineSkip() * static_cast<int>(lines.size() - 1) + atlas.lineHeight();
    return static_cast<float>(height) <= box.y &&
           std::all_of(lines.begin(), lines.end(), [&](const std::u32string& line) {
               return static_cast<float>(lineWidth(atlas, line)) <= box.x;
           });
}

std::string TextLayout::shortened(GlyphAtlas& atlas, const std::vector<std::u32string>& lines,
                                  float maxWidth) {
    std::string out;
    for (std::u32string line : lines) {
        if (static_cast<float>(lineWidth(atlas, line)) > maxWidth) {
            // The ellipsis is measured together with the line, so its advance and kerning count
            // too. If nothing else fits, the line ends up as the ellipsis alone, even in a box
            // narrower than that.
            while (!line.empty() &&
                   static_cast<float>(lineWidth(atlas, line + kEllipsis)) > maxWidth) {
                line.pop_back();
            }
            line.push_back(kEllipsis);
        }
        if (!out.empty()) {
            out.push_back('\n');
        }
        for (const char32_t c : line) {
            appendUtf8(out, c);
        }
    }
    return out;
}

TextLayout::Fitted TextLayout::fit(FontLibrary& fonts, std::string_view text, glm::vec2 box,
                                   int pixelSize, int minPixelSize) {
    const std::u32string decoded = decodeUtf8(text);
    // The floor is raised to the library's minimum but never above the starting size, so the loop
    // below is sure to reach it and stop.
    const int smallest = std::min(std::max(minPixelSize, FontLibrary::kMinPixelSize), pixelSize);
    int size = pixelSize;
    for (;;) {
        GlyphAtlas* atlas = fonts.atlas(size);
        // Without an atlas nothing can be measured, so the request is handed back unchanged.
        if (atlas == nullptr) {
            return {pixelSize, std::string(text)};
        }
        const std::vector<std::u32string> lines = breakLines(*atlas, decoded, box.x);
        if (fits(*atlas, lines, box)) {
            return {size, std::string(text)};
        }
        if (size == smallest) {
            return {size, shortened(*atlas, lines, box.x)};
        }
        // Straight to about the size at which the widest line fits, then down a pixel at a time,
        // so a frame lays a long text out a few times at most.
        int widest = 1;
        for (const std::u32string& line : lines) {
            widest = std::max(widest, lineWidth(*atlas, line));
        }
        // At size 40 a widest line of 200 in a box 100 wide suggests 20. When only the height is
        // too large the estimate may not be smaller at all, so the size is made to drop by at
        // least one. Starting the widest width at 1 avoids dividing by zero for empty lines.
        const int estimate = static_cast<int>(static_cast<float>(size) * box.x / widest);
        size = std::max(smallest, std::min(size - 1, estimate));
    }
}

TextLayout::Fitted TextLayout::drawn(FontLibrary& fonts, std::string_view text, glm::vec2 box,
                                     int fontSize, int bestFitMinSize, float canvasScale,
                                     float textScale) {
    auto pixels = [](int size, float scale) {
        return static_cast<int>(std::lround(static_cast<float>(size) * scale));
    };
    // The text scale enlarges the wanted size but not the best-fit minimum, which follows the
    // canvas alone.
    const int wanted = pixels(fontSize, canvasScale * textScale);
    if (bestFitMinSize > 0) {
        return fit(fonts, text, box, wanted, pixels(bestFitMinSize, canvasScale));
    }
    const int laidOut = pixels(fontSize, canvasScale);
    if (wanted <= laidOut) {
        return {wanted, std::string(text)};
    }
    // With font size 20, canvas scale 1.5 and text scale 1.2, the wanted size is 36 and the
    // laid-out one 30, so fit() searches from 36 downwards. A changed text means that even the
    // smallest size tried needed cutting.
    Fitted grown = fit(fonts, text, box, wanted, laidOut);
    // Too big for its box at its own size too: drawn as it always was, never cut.
    if (grown.text != text) {
        return {laidOut, std::string(text)};
    }
    return grown;
}

std::u32string TextLayout::decodeUtf8(std::string_view text) {
    // Indexed by sequence length: the smallest code point that needs that many bytes. Anything
    // below it is overlong, such as C0 80, which decodes to 0 where two bytes must give at least
    // 0x80.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = sequenceLength(lead);
        // A sequence running past the end gives up its lead byte only, so a final E2 80 yields two
        // replacement characters.
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = valid && (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3F);
        }
        const bool overlong = value < kMinimum[length];
        const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
        out.push_back(valid && !overlong && !surrogate && value <= 0x10FFFF ? value : kReplacement);
        // After a bad continuation byte only the lead is skipped, so E2 41 42 gives a replacement
        // and then A and B. Overlong forms and surrogates are well-formed in their bytes and are
        // consumed whole as one replacement.
        i += valid ? static_cast<std::size_t>(length) : 1;
    }
    return out;
}

int TextLayout::lineWidth(GlyphAtlas& atlas, const std::u32string& line) {
    int width = 0;
    char32_t previous = 0;
    for (const char32_t c : line) {
        // Must add up the same advances and kerning as the pen in layout(), or centred and
        // right-aligned lines would shift.
        width += atlas.glyph(c).advance + (previous ? atlas.kerning(previous, c) : 0);
        previous = c;
    }
    return width;
}

std::vector<std::u32string> TextLayout::breakLines(GlyphAtlas& atlas, const std::u32string& text,
                                                   float maxWidth) {
    std::vector<std::u32string> lines;
    std::u32string paragraph;
    auto flushParagraph = [&] {
        // Greedy word wrap: a line grows word by word until the next word would overflow.
        std::u32string line;
        std::size_t start = 0;
        // The bound is inclusive so that an empty paragraph still makes one pass and yields one
        // empty line; blank lines in the text survive that way.
        while (start <= paragraph.size()) {
            std::size_t end = paragraph.find(U' ', start);
            if (end == std::u32string::npos) {
                end = paragraph.size();
            }
            const std::u32string word = paragraph.substr(start, end - start);
            const std::u32string candidate = line.empty() ? word : line + U' ' + word;
            // A word that is too wide by itself stays whole on its own line, because an empty line
            // accepts anything. A width of zero or less turns wrapping off.
            if (!line.empty() && maxWidth > 0.0f &&
                static_cast<float>(lineWidth(atlas, candidate)) > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            start = end + 1;
        }
        lines.push_back(line);
        paragraph.clear();
    };
    for (const char32_t c : text) {
        if (c == U'\n') {
            flushParagraph();
        } else {
            paragraph.push_back(c);
        }
    }
    // The last paragraph has no newline to end it; this call also gives empty text its single
    // line.
    flushParagraph();
    return lines;
}

std::vector<TextLayout::Quad> TextLayout::layout(GlyphAtlas& atlas, std::string_view text,
                                                 const UiRect& box, TextAlignment alignment) {
    const std::vector<std::u32string> lines = breakLines(atlas, decodeUtf8(text), box.size.x);
    const float blockHeight = static_cast<float>(
        atlas.lineSkip() * static_cast<int>(lines.size() - 1) + atlas.lineHeight());
    float top = box.max().y;
    if (row(alignment) == 1) {
        top = box.center().y + blockHeight * 0.5f;
    } else if (row(alignment) == 2) {
        top = box.min.y + blockHeight;
    }
    // The line skip is an integer, so rounding once here keeps every later line on whole pixels.
    top = std::round(top);

    std::vector<Quad> quads;
    for (const std::u32string& line : lines) {
        const auto width = static_cast<float>(lineWidth(atlas, line));
        float pen = box.min.x;
        if (column(alignment) == 1) {
            pen = box.center().x - width * 0.5f;
        } else if (column(alignment) == 2) {
            pen = box.max().x - width;
        }
        pen = std::round(pen);
        char32_t previous = 0;
        for (const char32_t c : line) {
            if (previous) {
                pen += static_cast<float>(atlas.kerning(previous, c));
            }
            const GlyphAtlas::Glyph& glyph = atlas.glyph(c);
            // A glyph without a page has nothing to draw but still moves the pen.
            if (glyph.page >= 0) {
                const glm::vec2 size(glyph.size);
                // With y up, the quad hangs down from the top of the line by the glyph's height.
                quads.push_back({{pen, top - size.y},
                                 {pen + size.x, top},
                                 glyph.uvMin,
                                 glyph.uvMax,
                                 glyph.page});
            }
            pen += static_cast<float>(glyph.advance);
            previous = c;
        }
        top -= static_cast<float>(atlas.lineSkip());
    }
    return quads;
}

}  // namespace engine::gl
