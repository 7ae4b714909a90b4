/*
 * Checks where RectTransform places elements, in canvas units and in screen pixels. The tests set
 * anchors, pivots, sizes and scales, then read the rectangles straight away without running a
 * frame, so layout must follow each change at once. Most expected values are worked out by hand
 * from a 1280x720 reference canvas with y counting upwards. One test also holds the draw list's
 * rectangles against those the elements report themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.hpp"

namespace {

using engine::RectTransform;
using engine::UiRect;

// Goes into the failure messages, so that a failed coordinate is shown with the whole rectangle.
std::string show(const UiRect& r) {
    return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ") size (" +
           std::to_string(r.size.x) + ", " + std::to_string(r.size.y) + ")";
}

void expectNear(const UiRect& actual, const UiRect& expected, const std::string& what) {
    constexpr float kTolerance = 1e-3f;
    EXPECT_NEAR(actual.min.x, expected.min.x, kTolerance) << what << ": " << show(actual);
    EXPECT_NEAR(actual.min.y, expected.min.y, kTolerance) << what << ": " << show(actual);
    EXPECT_NEAR(actual.size.x, expected.size.x, kTolerance) << what << ": " << show(actual);
    EXPECT_NEAR(actual.size.y, expected.size.y, kTolerance) << what << ": " << show(actual);
}

class LayoutTest : public testing_support::UiFixture {
protected:
    /// A 100x50 badge held 10 units in from the right and 20 down from the top.
    RectTransform& topRightBadge() {
        auto& rect = engine.createEntity("Badge", &canvasEntity).addComponent<RectTransform>();
        // Both anchors at the upper right corner, and the pivot there too: at the reference size
        // the badge's corner is (1270, 700) and its lower left is (1170, 650).
        rect.setAnchorMin({1, 1});
        rect.setAnchorMax({1, 1});
        rect.setPivot({1, 1});
        rect.setAnchoredPosition({-10, -20});
        rect.setSizeDelta({100, 50});
        return rect;
    }
};

TEST_F(LayoutTest, AnchoredElementFollowsTheScreenAtEachSizeAndMatch) {
    struct Case {
        const char* name;
        glm::ivec2 screen;
        float match;
        // The first rectangle is in canvas units, the second in pixels; they differ by the canvas
        // scale.
        UiRect canvasRect;
        UiRect screenRect;
    };
    // In the width case the canvas is 480 units high, so the badge's y is 480 - 20 - 50 = 410, and
    // 410 * 1.5 = 615 pixels. In the half case, 110 and 70 are the badge's size plus its margin.
    const Case cases[] = {
        {"reference size", {1280, 720}, 0.0f, {{1170, 650}, {100, 50}}, {{1170, 650}, {100, 50}}},
        {"doubled", {2560, 1440}, 0.0f, {{1170, 650}, {100, 50}}, {{2340, 1300}, {200, 100}}},
        // Matching the width: scale 1.5, so the canvas is 1280 x 480 units.
        {"wide, match width",
         {1920, 720},
         0.0f,
         {{1170, 410}, {100, 50}},
         {{1755, 615}, {150, 75}}},
        // Matching the height: scale 1, so the canvas is 1920 x 720 units.
        {"wide, match height",
         {1920, 720},
         1.0f,
         {{1810, 650}, {100, 50}},
         {{1810, 650}, {100, 50}}},
        // Half way in logarithms: scale sqrt(1.5).
        {"wide, half match",
         {1920, 720},
         0.5f,
         {{1920 / 1.2247449f - 110, 720 / 1.2247449f - 70}, {100, 50}},
         {{1920 - 110 * 1.2247449f, 720 - 70 * 1.2247449f}, {122.47449f, 61.237245f}}},
    };
    RectTransform& badge = topRightBadge();
    for (const Case& c : cases) {
        // One badge serves all cases; nothing of an earlier screen size may linger in its
        // rectangles.
        input.setScreenSize(c.screen);
        canvas.setMatchWidthOrHeight(c.match);
        expectNear(badge.canvasRect(), c.canvasRect, std::string(c.name) + " canvas rect");
        expectNear(badge.screenRect(), c.screenRect, std::string(c.name) + " screen rect");
    }
}

TEST_F(LayoutTest, StretchedParentWithOffsetsPlacesAChildAtItsPivot) {
    // A panel filling the canvas but for 40 units on every side.
    auto& panel = engine.createEntity("Panel", &canvasEntity);
    auto& panelRect = panel.addComponent<RectTransform>();
    panelRect.setAnchorMin({0, 0});
    panelRect.setAnchorMax({1, 1});
    // With stretched anchors the size delta is added to the parent's size: 1280 - 80 = 1200 and
    // 720 - 80 = 640.
    panelRect.setSizeDelta({-80, -80});
    // A child centred on the panel's upper edge.
    auto& child = engine.createEntity("Title", &panel).addComponent<RectTransform>();
    // The middle of the panel's upper edge is (640, 680) in the canvas. Half the title's size
    // taken off gives (540, 660).
    child.setAnchorMin({0.5f, 1});
    child.setAnchorMax({0.5f, 1});
    child.setPivot({0.5f, 0.5f});
    child.setSizeDelta({200, 40});

    expectNear(panelRect.canvasRect(), {{40, 40}, {1200, 640}}, "panel");
    expectNear(child.canvasRect(), {{540, 660}, {200, 40}}, "title");
    // rect() is measured from the element's own pivot, hence the negative half size.
    expectNear(child.rect(), {{-100, -20}, {200, 40}}, "title in its own space");
    EXPECT_EQ(child.canvas(), &canvas);
}

TEST_F(LayoutTest, ParentScaleScalesChildrenAboutThePivot) {
    auto& panel = element("Panel", canvasEntity, {100, 100}, {200, 100});
    // Moving the pivot to the centre leaves the position at (100, 100), so the unscaled panel
    // covers 0 to 200 by 50 to 150.
    panel.getComponent<RectTransform>()->setPivot({0.5f, 0.5f});
    panel.transform().setLocalScale({2, 2, 1});
    auto& child = element("Dot", panel, {0, 0}, {10, 10});
    // Only the anchors move to the panel's centre. The child's rectangle still starts at its
    // position, so it grows from (100, 100) to the upper right, and its 10 units become 20.
    child.getComponent<RectTransform>()->setAnchorMin({0.5f, 0.5f});
    child.getComponent<RectTransform>()->setAnchorMax({0.5f, 0.5f});

    // Panel pivot at (100, 100) in the canvas; its 200x100 rectangle doubles around it.
    expectNear(panel.getComponent<RectTransform>()->canvasRect(), {{-100, 0}, {400, 200}}, "panel");
    expectNear(child.getComponent<RectTransform>()->canvasRect(), {{100, 100}, {20, 20}}, "child");
}

TEST_F(LayoutTest, DrawListRectanglesMatchEachElementsOwnLayout) {
    // 1.5 times the reference in both directions, so the scale is 1.5 whatever the match setting.
    input.setScreenSize({1920, 1080});
    auto& panel = element("Panel", canvasEntity, {10, 20}, {300, 200});
    auto& label = element("Label", panel, {5, 5}, {50, 20});
    const auto items = ui.drawList();
    // Canvas, panel and label, each parent before its child. The test must stop here on a wrong
    // count, as the indices below rely on it.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].entity, &canvasEntity);
    expectNear(items[0].screenRect, {{0, 0}, {1920, 1080}}, "canvas");
    expectNear(items[1].screenRect, panel.getComponent<RectTransform>()->screenRect(), "panel");
    expectNear(items[2].screenRect, label.getComponent<RectTransform>()->screenRect(), "label");
    // The offsets add up before scaling: (10 + 5) * 1.5 = 22.5 and (20 + 5) * 1.5 = 37.5.
    expectNear(items[2].screenRect, {{22.5f, 37.5f}, {75, 30}}, "label at scale 1.5");
}

TEST_F(LayoutTest, InvalidCanvasSettingsFallBack) {
    // One bad component refuses the whole value: the old resolution stays and the log says so.
    canvas.setReferenceResolution({0, 720});
    EXPECT_EQ(canvas.referenceResolution(), glm::vec2(1280, 720));
    EXPECT_TRUE(log.containsPart("reference resolution"));
    // Out of range values are clamped to the nearest end, here 1.
    canvas.setMatchWidthOrHeight(3.0f);
    EXPECT_EQ(canvas.matchWidthOrHeight(), 1.0f);
}

}  // namespace
