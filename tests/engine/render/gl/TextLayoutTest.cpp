#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/gl/FontLibrary.hpp"
#include "engine/render/gl/TextLayout.hpp"

namespace {

using engine::gl::TextLayout;

/// The UI font at every size a test asks for.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(fonts.atlas(20), nullptr) << "the UI font is missing"; }

    /// How wide `text` is drawn at `pixelSize`, from its glyphs' quads.
    float drawnWidth(const std::string& text, int pixelSize) {
        float left = 1e9f;
        float right = -1e9f;
        const engine::UiRect unbounded{{0.0f, 0.0f}, {0.0f, 100.0f}};
        for (const auto& quad : TextLayout::layout(*fonts.atlas(pixelSize), text, unbounded,
                                                   engine::TextAlignment::MiddleLeft)) {
            left = std::min(left, quad.min.x);
            right = std::max(right, quad.max.x);
        }
        return right - left;
    }

    engine::gl::FontLibrary fonts;
    const std::string longest = std::string(16, 'W');
};

// Labels show names that other players chose, so any bytes at all must decode to something
// drawable: malformed sequences become one replacement character each and never swallow the
// text after them.
TEST_F(TextLayoutTest, Utf8DecodesValidTextAndReplacesMalformedBytes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"ascii", "RUSH 34", U"RUSH 34"},
        {"two, three and four bytes", "\xC3\xA7\xE2\x82\xAC\xF0\x9F\x9A\x97",
         U"\u00E7\u20AC\U0001F697"},
        {"stray continuation byte",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"truncated sequence at the end", "ok\xE2\x82", U"ok\uFFFD\uFFFD"},
        {"sequence cut by a plain byte",
         "\xE2"
         "A",
         U"\uFFFDA"},
        {"overlong slash", "\xC0\xAF!", U"\uFFFD!"},
        {"surrogate half", "\xED\xA0\x80z", U"\uFFFDz"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD"},
        {"invalid lead byte",
         "\xFF"
         "x",
         U"\uFFFDx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextLayout::decodeUtf8(c.bytes), c.expected) << c.name;
    }
}

/// What a fitted text must be: its size within `lowest..highest`, and either the whole text or,
/// when `cut`, a start of it of at least three letters followed by an ellipsis.
struct Fit {
    int lowest;
    int highest;
    bool cut;
};

void expectFit(const TextLayout::Fitted& fitted, const std::string& text, const Fit& fit,
               const char* name) {
    EXPECT_GE(fitted.pixelSize, fit.lowest) << name;
    EXPECT_LE(fitted.pixelSize, fit.highest) << name;
    const std::string ellipsis = "\u2026";
    ASSERT_EQ(fitted.text.ends_with(ellipsis), fit.cut) << name << ": " << fitted.text;
    if (fit.cut) {
        const std::string kept = fitted.text.substr(0, fitted.text.size() - ellipsis.size());
        EXPECT_GE(kept.size(), 3U) << name << ": " << fitted.text;
        EXPECT_TRUE(text.starts_with(kept)) << name << ": " << fitted.text;
    } else {
        EXPECT_EQ(fitted.text, text) << name;
    }
}

// Best fit keeps a text that fits as it is, shrinks one that does not, and at its smallest size
// cuts what still does not fit with an ellipsis, so a 16-letter name never leaves its box.
TEST_F(TextLayoutTest, BestFitShrinksThenCutsWithAnEllipsis) {
    struct Case {
        const char* name;
        std::string text;
        glm::vec2 box;
        int size;
        int minSize;
        Fit fit;
    };
    const Case cases[] = {
        {"a short name fits as it is", "GUEST", {130, 48}, 20, 12, {20, 20, false}},
        {"the longest name shrinks into a wide field", longest, {300, 50}, 26, 16, {16, 25, false}},
        {"the longest name is cut in a narrow strip", longest, {130, 48}, 20, 12, {12, 12, true}},
        {"a minimum above the size keeps the size", longest, {130, 48}, 10, 30, {10, 10, true}},
        {"a line too tall shrinks", "RUSH", {200, 14}, 40, 6, {6, 16, false}},
    };
    for (const Case& c : cases) {
        const TextLayout::Fitted fitted = TextLayout::fit(fonts, c.text, c.box, c.size, c.minSize);
        expectFit(fitted, c.text, c.fit, c.name);
        EXPECT_LE(drawnWidth(fitted.text, fitted.pixelSize), c.box.x) << c.name;
    }
}

// The player's text scale enlarges a label only as far as its rectangle holds it, so at 150 %
// nothing runs over its neighbours; smaller scales and the canvas's own scale apply as they are.
TEST_F(TextLayoutTest, ALargerTextScaleGrowsALabelOnlyAsFarAsItsRectangleHoldsIt) {
    const float rushAt20 = drawnWidth("RUSHLINE", 20);
    const float rushAt25 = drawnWidth("RUSHLINE", 25);
    struct Case {
        const char* name;
        std::string text;
        glm::vec2 box;
        int size;
        int bestFitMin;
        float canvasScale;
        float textScale;
        Fit fit;
    };
    const Case cases[] = {
        {"room to grow: the full scale", "GO", {300, 100}, 20, 0, 1.0f, 1.5f, {30, 30, false}},
        {"a full box keeps the laid-out size",
         "RUSHLINE",
         {rushAt20 + 1, 48},
         20,
         0,
         1.0f,
         1.5f,
         {20, 20, false}},
        {"some room: grows as far as it fits",
         "RUSHLINE",
         {rushAt25 + 1, 60},
         20,
         0,
         1.0f,
         1.5f,
         {22, 25, false}},
        {"too wide at its own size: drawn as laid out, uncut",
         longest,
         {130, 48},
         20,
         0,
         1.0f,
         1.5f,
         {20, 20, false}},
        {"best fit keeps its own minimum", longest, {130, 48}, 20, 12, 1.0f, 1.5f, {12, 12, true}},
        {"a smaller scale shrinks", "GO", {300, 100}, 20, 0, 1.0f, 0.8f, {16, 16, false}},
        {"the canvas scale applies whole", "GO", {300, 100}, 20, 0, 2.0f, 1.0f, {40, 40, false}},
    };
    for (const Case& c : cases) {
        expectFit(TextLayout::drawn(fonts, c.text, c.box, c.size, c.bestFitMin, c.canvasScale,
                                    c.textScale),
                  c.text, c.fit, c.name);
    }
}

}  // namespace
