/*
 * Renders small UI scenes and checks the pixels that come out. A test calls open() for a window,
 * builds a canvas with boxes or a label, takes the drawn picture from frame() and probes it with
 * pixel(), whose rows count from the bottom. Expected places are worked out by hand from anchors,
 * sizes and the canvas scale, so a change to layout, fill, tint or texture mapping shows up as a
 * wrong colour at a known point. The button test also feeds SDL mouse events ahead of its frames.
 */
#include <string>

#include <glm/glm.hpp>

#include "GlFixture.hpp"
#include "engine/image/Sprite.hpp"
#include "engine/image/Texture.hpp"
#include "engine/input/sdl/SdlInputFeeder.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "support/SdlMouse.hpp"

namespace {

using testing_support::GlFixture;

// Red and blue differ by a full 255 in two channels, so a probe that lands on the wrong box cannot
// pass within the tolerance of isColor.
constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// Allows a difference of up to 7 out of 255 in each of red, green and blue, which absorbs rounding
// on the way through the framebuffer. Alpha is not compared.
bool isColor(glm::ivec3 c, engine::Color expected) {
    return std::abs(c.r - static_cast<int>(expected.r * 255)) < 8 &&
           std::abs(c.g - static_cast<int>(expected.g * 255)) < 8 &&
           std::abs(c.b - static_cast<int>(expected.b * 255)) < 8;
}

class UiDrawTest : public GlFixture {
protected:
    // The canvas keeps its default settings. In a 1280 x 720 window one canvas unit is then one
    // pixel, which lets the tests below use layout numbers directly as pixel positions.
    engine::Canvas& addCanvas() {
        auto& entity = engine->createEntity("Canvas");
        return entity.addComponent<engine::Canvas>();
    }

    // Uses `anchor` for both anchors and for the pivot. With the anchors equal, the size delta is
    // the box's whole size, and `position` is the offset from a point of the canvas to the same
    // point of the box. Anchor (1, 1) with position (-40, -30) therefore puts the box's top-right
    // corner 40 units left of and 30 below the canvas's.
    engine::Image& addBox(engine::Entity& canvas, glm::vec2 anchor, glm::vec2 position,
                          glm::vec2 size, engine::Color color) {
        auto& entity = engine->createEntity("Box", &canvas);
        auto& rect = entity.addComponent<engine::RectTransform>();
        rect.setAnchorMin(anchor);
        rect.setAnchorMax(anchor);
        rect.setPivot(anchor);
        rect.setAnchoredPosition(position);
        rect.setSizeDelta(size);
        auto& image = entity.addComponent<engine::Image>();
        image.setColor(color);
        return image;
    }

    /// Whether the pixel just inside each corner of `rect` (x, y, width, height in pixels from
    /// the bottom-left) has `color` and the pixels just outside do not.
    void expectBox(const engine::Texture& image, glm::vec4 rect, engine::Color color,
                   const std::string& what) {
        const int x0 = static_cast<int>(rect.x);
        const int y0 = static_cast<int>(rect.y);
        // The last pixel covered, not the first one past it: a box at x = 100 that is 100 wide
        // gives x0 = 100 and x1 = 199, so the probes fall at 101 and 198 inside, and at 98 and 201
        // outside.
        const int x1 = static_cast<int>(rect.x + rect.z) - 1;
        const int y1 = static_cast<int>(rect.y + rect.w) - 1;
        for (const glm::ivec2 inside : {glm::ivec2(x0 + 1, y0 + 1), glm::ivec2(x1 - 1, y1 - 1)}) {
            EXPECT_TRUE(isColor(pixel(image, inside.x, inside.y), color))
                << what << ": inside at " << inside.x << "," << inside.y;
        }
        // One point past each edge: left, right, bottom, top. Together with the inside probes this
        // leaves one pixel of slack for rounding, while a box that is two pixels too large or
        // shifted by two fails.
        for (const glm::ivec2 outside : {glm::ivec2(x0 - 2, y0 + 1), glm::ivec2(x1 + 2, y1 - 1),
                                         glm::ivec2(x0 + 1, y0 - 2), glm::ivec2(x1 - 1, y1 + 2)}) {
            EXPECT_FALSE(isColor(pixel(image, outside.x, outside.y), color))
                << what << ": outside at " << outside.x << "," << outside.y;
        }
    }
};

TEST_F(UiDrawTest, AnchoredElementsScaleFromTheReferenceResolutionToTheWindow) {
    // `scale` is the window's width over 1280. The 640 x 480 case has another aspect ratio on
    // purpose: its height alone would give 0.667, so a canvas that matched the height would miss
    // the expected boxes.
    struct Case {
        const char* name;
        glm::ivec2 window;
        float scale;
    };
    // The canvas matches the width of its 1280 x 720 reference.
    for (const Case& c : {Case{"1280x720", {1280, 720}, 1.0f}, Case{"640x480", {640, 480}, 0.5f}}) {
        open(c.window);
        auto& canvas = addCanvas();
        addBox(canvas.entity(), {1.0f, 1.0f}, {-40.0f, -30.0f}, {100.0f, 50.0f}, kRed);
        addBox(canvas.entity(), {0.0f, 0.0f}, {20.0f, 60.0f}, {80.0f, 40.0f}, kBlue);
        const engine::Texture image = frame();
        // Stops the test here on a mismatch, since the probes below are computed from the window's
        // size and would mean nothing in a picture of another width.
        ASSERT_EQ(image.width(), c.window.x) << c.name;
        const glm::vec2 screen(c.window);
        const float s = c.scale;
        // The box's far edge lies margin plus size in from the corner. At 640 x 480 that gives x =
        // 640 - 140 * 0.5 = 570 and y = 480 - 80 * 0.5 = 440, with a size of 50 x 25.
        expectBox(image,
                  {screen.x - (40.0f + 100.0f) * s, screen.y - (30.0f + 50.0f) * s, 100.0f * s,
                   50.0f * s},
                  kRed, std::string(c.name) + " top-right box");
        expectBox(image, {20.0f * s, 60.0f * s, 80.0f * s, 40.0f * s}, kBlue,
                  std::string(c.name) + " bottom-left box");
        // Closes this case's window so that the next pass can open one of another size. GoogleTest
        // calls TearDown once more after the body, so it has to cope with a second call in a row.
        TearDown();
    }
}

TEST_F(UiDrawTest, FilledImagesDrawTheirFillAmount) {
    open({1280, 720});
    auto& canvas = addCanvas();
    auto& bar = addBox(canvas.entity(), {0.0f, 0.0f}, {100.0f, 100.0f}, {400.0f, 40.0f}, kRed);
    bar.setType(engine::Image::Type::Filled);
    bar.setFillMethod(engine::Image::FillMethod::Horizontal);
    bar.setFillAmount(0.25f);
    auto& dial = addBox(canvas.entity(), {0.0f, 0.0f}, {700.0f, 100.0f}, {200.0f, 200.0f}, kBlue);
    dial.setType(engine::Image::Type::Filled);
    dial.setFillMethod(engine::Image::FillMethod::Radial360);
    dial.setFillAmount(0.5f);
    const engine::Texture image = frame();

    // 0.25 of 400 is 100 pixels, kept at the left end. The outside probe at x = 201 would turn red
    // if the bar were drawn in full.
    expectBox(image, {100.0f, 100.0f, 100.0f, 40.0f}, kRed, "a quarter of the bar");
    // Half a clockwise sweep from the top covers the right half of the dial only.
    EXPECT_TRUE(isColor(pixel(image, 850, 200), kBlue)) << "right half of the dial";
    // The dial spans x 700 to 900 and y 100 to 300, so its centre is (800, 200) and the two probes
    // sit 50 pixels to either side of it.
    EXPECT_FALSE(isColor(pixel(image, 750, 200), kBlue)) << "left half of the dial";
}

TEST_F(UiDrawTest, ASpriteShowsTheColoursOfItsTextureWhereTheTextureHasThem) {
    open({1280, 720});
    auto& canvas = addCanvas();
    // Two texels, red then blue, stretched over a 400 x 100 box in the middle of the screen.
    auto texture = std::make_shared<engine::Texture>(
        "two", 2, 1, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255});
    // White leaves the texture's colours unchanged when the tint is multiplied in.
    auto& image = addBox(canvas.entity(), {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 100.0f},
                         {1.0f, 1.0f, 1.0f, 1.0f});
    image.setSprite(std::make_shared<engine::Sprite>(texture));
    const engine::Texture drawnFrame = frame();
    // The box spans x 440 to 840, 200 pixels per texel, so 540 and 740 are the texels' centres.
    // There the colour is pure even when the texture is filtered linearly; nearer the middle the
    // two could blend.
    EXPECT_TRUE(isColor(pixel(drawnFrame, 540, 360), kRed)) << "the left texel's quarter";
    EXPECT_TRUE(isColor(pixel(drawnFrame, 740, 360), kBlue)) << "the right texel's quarter";
}

TEST_F(UiDrawTest, TextIsDrawnInTheColourItAsksForFrameAfterFrame) {
    open({1280, 720});
    auto& canvas = addCanvas();
    auto& label = engine->createEntity("Label", &canvas.entity());
    auto& rect = label.addComponent<engine::RectTransform>();
    rect.setAnchorMin({0.5f, 0.5f});
    rect.setAnchorMax({0.5f, 0.5f});
    rect.setSizeDelta({400.0f, 120.0f});
    auto& text = label.addComponent<engine::Text>("HHHH");
    text.setFontSize(80);
    text.setAlignment(engine::TextAlignment::MiddleCenter);
    struct Step {
        const char* name;
        engine::Color color;
        int channel;  // the one channel the text lights
    };
    // The same label is recoloured between frames, so a colour kept over from an earlier frame
    // would light the wrong channel.
    for (const Step& step :
         {Step{"red", {1.0f, 0.0f, 0.0f, 1.0f}, 0}, Step{"green", {0.0f, 1.0f, 0.0f, 1.0f}, 1},
          Step{"blue", {0.0f, 0.0f, 1.0f, 1.0f}, 2}}) {
        text.setColor(step.color);
        const engine::Texture drawnFrame = frame();
        // `lit` counts pixels where the text's own channel is nearly full, `off` those where
        // either other channel shows. The scan takes in the background too, so that has to stay
        // dark in those channels.
        int lit = 0;
        int off = 0;
        for (int y = 300; y < 420; ++y) {
            for (int x = 440; x < 840; ++x) {
                const glm::ivec3 c = pixel(drawnFrame, x, y);
                lit += c[step.channel] > 240 ? 1 : 0;
                // Wherever the glyphs cover a pixel, even partly at their edges, it is a shade
                // of the text's colour.
                off += c[(step.channel + 1) % 3] > 8 || c[(step.channel + 2) % 3] > 8 ? 1 : 0;
            }
        }
        EXPECT_GT(lit, 2000) << step.name << ": the strokes of four large letters";
        EXPECT_EQ(off, 0) << step.name << ": pixels of another hue than the text's";
    }
}

TEST_F(UiDrawTest, ButtonsLookHoveredAndPressedUnderTheMouseAndClickOnRelease) {
    open({1280, 720});
    auto& canvas = addCanvas();
    auto& image = addBox(canvas.entity(), {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 100.0f},
                         {1.0f, 1.0f, 1.0f, 1.0f});
    int clicks = 0;
    // The button shares the entity of the white image, so the grey read back is the button's tint
    // times 255: 229 is about 0.9 and 178 about 0.7.
    image.entity().addComponent<engine::Button>().addListener([&clicks] { ++clicks; });
    engine::SdlInputFeeder feeder(*input, window->handle());
    auto mouse = [&feeder](Uint32 type, int x, int y) {
        feeder.handle(testing_support::mouseEvent(type, x, y));
    };
    struct Step {
        const char* what;
        Uint32 event;
        glm::ivec2 at;  // SDL's window coordinates, rows from the top
        int shade;      // the button's drawn grey, 0..255
        int clicks;
    };
    // The steps build on one another: the release counts as a click because the press before it
    // hit the button. Row 340 from the top is 380 from the bottom, inside the box's 310 to 410.
    const Step steps[] = {
        {"mouse away", SDL_MOUSEMOTION, {100, 100}, 255, 0},
        {"mouse over", SDL_MOUSEMOTION, {640, 340}, 229, 0},
        {"pressed", SDL_MOUSEBUTTONDOWN, {640, 340}, 178, 0},
        {"released over it", SDL_MOUSEBUTTONUP, {640, 340}, 229, 1},
    };
    for (const Step& step : steps) {
        // The event goes in before the frame, which then has to show its effect.
        mouse(step.event, step.at.x, step.at.y);
        const engine::Texture drawnFrame = frame();
        EXPECT_NEAR(pixel(drawnFrame, 640, 360).r, step.shade, 3) << step.what;
        EXPECT_EQ(clicks, step.clicks) << step.what;
    }
}

}  // namespace
