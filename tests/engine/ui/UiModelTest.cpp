/*
 * Checks the values UI components keep and what the UI system reports about a tree of elements. A
 * test builds elements under the fixture's canvas, sets values or fires clicks through direct
 * calls, and reads the outcome back at once, so no frames run here. The component tests cover
 * limits, rounding and odd input. The others ask the UI system for click results, descriptions and
 * texts, with a small translator installed where the shown words must differ from the written
 * ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "UiFixture.hpp"
#include "engine/ui/Slider.hpp"

namespace {

using engine::Button;
using engine::Entity;
using engine::Image;
using engine::RectTransform;
using engine::Slider;
using engine::Text;
using engine::UiSystem;

class UiModelTest : public testing_support::UiFixture {};

// The slider shows its value by moving anchors: the right anchor of the fill and the left anchor
// of the handle both follow the normalized value.
TEST_F(UiModelTest, SliderClampsItsValueAndMovesItsFillAndHandle) {
    auto& e = element("Bar", canvasEntity, {0, 0}, {200, 20});
    auto& slider = e.addComponent<Slider>();
    auto& fill = *element("Fill", e, {0, 0}, {0, 0}).getComponent<RectTransform>();
    // With a size delta of zero the fill gets its whole extent from its anchors. Anchors 0 to 1 in
    // y stretch it over the bar's height, which the last expectation relies on.
    fill.setAnchorMax({0, 1});
    auto& handle = *element("Handle", e, {0, 0}, {10, 0}).getComponent<RectTransform>();
    slider.setFillRect(&fill);
    slider.setHandleRect(&handle);

    struct Case {
        const char* name;
        float min;
        float max;
        bool whole;
        float set;
        float value;
        float normalized;
    };
    // The normalized value is (value - min) / (max - min). In the reversed range that is (2.5 -
    // 10) / (0 - 10) = 0.75. The empty range would divide by zero and must give 0 instead, and a
    // value that is not a number falls back to the minimum.
    const Case cases[] = {
        {"inside", 0, 1, false, 0.25f, 0.25f, 0.25f},
        {"below the minimum", 0, 1, false, -3, 0, 0},
        {"above the maximum", 0, 100, false, 250, 100, 1},
        {"whole numbers round", 0, 10, true, 3.6f, 4, 0.4f},
        {"not a number", 2, 10, false, std::numeric_limits<float>::quiet_NaN(), 2, 0},
        {"empty range", 5, 5, false, 7, 5, 0},
        {"reversed range", 10, 0, false, 2.5f, 2.5f, 0.75f},
    };
    // One slider goes through all the rows, so each row starts from the state of the row before.
    // The value is set last, when both limits and the rounding mode of the row are in place.
    for (const Case& c : cases) {
        slider.setWholeNumbers(c.whole);
        slider.setMinValue(c.min);
        slider.setMaxValue(c.max);
        slider.setValue(c.set);
        EXPECT_FLOAT_EQ(slider.value(), c.value) << c.name;
        EXPECT_FLOAT_EQ(slider.normalizedValue(), c.normalized) << c.name;
        EXPECT_FLOAT_EQ(fill.anchorMax().x, c.normalized) << c.name;
        EXPECT_FLOAT_EQ(handle.anchorMin().x, c.normalized) << c.name;
    }
    // A fill at a quarter covers a quarter of the bar.
    slider.setMinValue(0);
    slider.setMaxValue(1);
    // The last row left whole numbers off; with them on, 0.25 would round to 0 and the fill would
    // be empty.
    slider.setValue(0.25f);
    EXPECT_FLOAT_EQ(fill.canvasRect().size.x, 50);
    EXPECT_FLOAT_EQ(fill.canvasRect().size.y, 20);
}

TEST_F(UiModelTest, SliderRangeSetLowThenHighKeepsTheValueSetLast) {
    // A level bar moves from 0..1 to 1000..2000: the minimum first, so the value is clamped on
    // the way, and the value set afterwards must still land.
    auto& slider = element("Exp", canvasEntity, {0, 0}, {100, 10}).addComponent<Slider>();
    // Until the next call the minimum lies above the old maximum, so the range is reversed for a
    // moment and must not spoil what follows.
    slider.setMinValue(1000);
    slider.setMaxValue(2000);
    slider.setValue(1500);
    EXPECT_FLOAT_EQ(slider.value(), 1500);
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.5f);
}

TEST_F(UiModelTest, ImageFillAmountStaysBetweenZeroAndOne) {
    auto& image = element("Bar", canvasEntity, {0, 0}, {100, 10}).addComponent<Image>();
    // NaN compares false with both limits, so an ordinary clamp would hand it back unchanged; it
    // must end as 0.
    const std::pair<float, float> cases[] = {
        {0.3f, 0.3f}, {-1, 0}, {2, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& [set, expected] : cases) {
        image.setFillAmount(set);
        EXPECT_FLOAT_EQ(image.fillAmount(), expected) << "set " << set;
    }
}

// The buttons share one rectangle, which does no harm because clickAt takes an entity and not a
// point.
TEST_F(UiModelTest, ClickAtRespectsActivityAndInteractability) {
    int clicks = 0;
    Button& play = button("Play", canvasEntity, {0, 0}, {10, 10});
    play.addListener([&clicks] { ++clicks; });
    Button& locked = button("Locked", canvasEntity, {0, 0}, {10, 10});
    locked.setInteractable(false);
    // The locked and the hidden button count clicks too, so a click wrongly let through would show
    // in the shared counter.
    locked.addListener([&clicks] { ++clicks; });
    Button& hidden = button("Hidden", canvasEntity, {0, 0}, {10, 10});
    hidden.addListener([&clicks] { ++clicks; });
    hidden.entity().setActive(false);
    auto& label = element("Label", canvasEntity, {0, 0}, {10, 10});
    label.addComponent<Text>("hello");

    struct Case {
        Entity* entity;
        UiSystem::ClickResult result;
        int clicksAfter;
    };
    // Only the first row may raise the counter; the later rows expect it to stay at 1.
    const Case cases[] = {
        {&play.entity(), UiSystem::ClickResult::Clicked, 1},
        {&locked.entity(), UiSystem::ClickResult::NotInteractable, 1},
        {&hidden.entity(), UiSystem::ClickResult::NotActive, 1},
        {&label, UiSystem::ClickResult::NotAButton, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UiSystem::clickAt(*c.entity), c.result) << c.entity->path();
        EXPECT_EQ(clicks, c.clicksAfter) << c.entity->path();
    }
    EXPECT_EQ(UiSystem::clickResultText(UiSystem::ClickResult::NotInteractable),
              "is not interactable");
}

// Parents come before their children and siblings keep their order of creation. A button also
// carries an Image yet is listed as a button, and an element with nothing but a rectangle is a
// panel. The last column is yes only for a button that can be pressed, so the slider reads no.
TEST_F(UiModelTest, DescribeListsEveryActiveUiEntityWithKindTextAndInteractable) {
    auto& menu = element("Menu", canvasEntity, {0, 0}, {100, 100});
    Button& start = button("Start", menu, {0, 0}, {50, 20});
    element("Label", start.entity(), {0, 0}, {50, 20}).addComponent<Text>("START");
    Button& shop = button("Shop", menu, {0, 30}, {50, 20});
    shop.setInteractable(false);
    element("Bar", menu, {0, 60}, {50, 5}).addComponent<Slider>();
    element("Logo", menu, {0, 70}, {50, 5}).addComponent<Image>();
    element("Secret", menu, {0, 80}, {50, 5}).setActive(false);
    engine.createEntity("Car");  // no UI at all

    std::vector<std::string> lines;
    for (const auto& info : UiSystem::describe(engine)) {
        lines.push_back(info.path + " " + info.kind + " " + info.text.value_or("-") + " " +
                        (info.interactable ? "yes" : "no"));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Canvas canvas - no",
                         "Canvas/Menu panel - no",
                         "Canvas/Menu/Start button START yes",
                         "Canvas/Menu/Start/Label text START no",
                         "Canvas/Menu/Shop button - no",
                         "Canvas/Menu/Bar slider - no",
                         "Canvas/Menu/Logo image - no",
                     }));
}

// The search goes down each branch before the next sibling: "first" wins although it lies a level
// deeper than "second". Once it is inactive the search moves on, while Row, asked by itself, has
// no active text left and does not look at its siblings.
TEST_F(UiModelTest, ButtonTextIsThatOfItsFirstActiveTextBelowIt) {
    Button& b = button("Ok", canvasEntity, {0, 0}, {10, 10});
    auto& inner = element("Row", b.entity(), {0, 0}, {10, 10});
    auto& first = element("First", inner, {0, 0}, {10, 10});
    first.addComponent<Text>("first");
    element("Second", b.entity(), {0, 0}, {10, 10}).addComponent<Text>("second");
    EXPECT_EQ(UiSystem::textOf(b.entity()), "first");
    first.setActive(false);
    EXPECT_EQ(UiSystem::textOf(b.entity()), "second");
    EXPECT_EQ(UiSystem::textOf(inner), std::nullopt);
}

TEST_F(UiModelTest, AVerbatimTextIsShownAsWrittenWhileOthersAreTranslated) {
    ui.setTextTranslator([](const std::string& text) { return text == "YES" ? "JA" : text; });
    auto& menuWord = element("Answer", canvasEntity, {0, 0}, {10, 10}).addComponent<Text>("YES");
    auto& typed = element("Name", canvasEntity, {0, 0}, {10, 10}).addComponent<Text>("YES");
    typed.setVerbatim(true);
    EXPECT_EQ(ui.shownText(menuWord), "JA");
    EXPECT_EQ(ui.shownText(typed), "YES");
    EXPECT_EQ(UiSystem::textOf(typed.entity()), "YES");
    // The flag counts when the text is shown, so the translation appears without the text being
    // set again.
    typed.setVerbatim(false);
    EXPECT_EQ(ui.shownText(typed), "JA");
}

// The pattern is translated while it still has its marks, and the slots are filled in afterwards.
// Filled first, "YES WINS WITH 42" would no longer match the translator's entry.
TEST_F(UiModelTest, SlotsFillTheTranslatedTextAsTheyAre) {
    ui.setTextTranslator([](const std::string& text) {
        return text == "%s WINS WITH %s" ? "%s GEWINNT MIT %s" : text == "YES" ? "JA" : text;
    });
    auto& line = element("Line", canvasEntity, {0, 0}, {10, 10}).addComponent<Text>();
    line.setText("%s WINS WITH %s", {"YES", "42"});
    EXPECT_EQ(ui.shownText(line), "YES GEWINNT MIT 42") << "a slot is not translated";
    EXPECT_EQ(line.written(), "YES WINS WITH 42");
    // The new list replaces both old slots; were "42" kept from before, the second mark would be
    // filled.
    line.setText("%s WINS WITH %s", {"YES"});
    EXPECT_EQ(ui.shownText(line), "YES GEWINNT MIT %s") << "a missing slot leaves its mark";
    line.setText("YES");
    EXPECT_TRUE(line.slots().empty()) << "a plain text drops the slots";
    EXPECT_EQ(ui.shownText(line), "JA");
}

}  // namespace
