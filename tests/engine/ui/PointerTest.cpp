/*
 * Tests how presses reach buttons and other graphics. Touches are injected into the input, frames
 * carry them to the UI, and the UI picks the topmost target under the point. PointerTest's
 * recordingButton() adds a listener that writes the button's name into clicks, so a test can tell
 * which buttons fired and in what order. Other tests read a button's state, click it directly or
 * ask hitTest() without any touch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.hpp"

namespace {

using engine::Button;
using engine::Canvas;
using engine::Entity;

class PointerTest : public testing_support::UiFixture {
protected:
    /// A button that records its clicks under `name`.
    Button& recordingButton(const std::string& name, Entity& parent, glm::vec2 min,
                            glm::vec2 size) {
        Button& b = button(name, parent, min, size);
        // The name is captured by copy, since the reference may be gone by the time of a click.
        b.addListener([this, name] { clicks.push_back(name); });
        return b;
    }

    std::vector<std::string> clicks;
};

TEST_F(PointerTest, TapOnAButtonClicksItOnceOnRelease) {
    recordingButton("Play", canvasEntity, {100, 100}, {200, 80});
    // Both events are injected before a frame runs, yet the first frame must show only the press;
    // the release follows in a later one.
    input.injectTouchDown(0, {150, 120});
    input.injectTouchUp(0, {150, 120});
    frames(1);
    EXPECT_TRUE(clicks.empty()) << "a press alone must not click";
    frames(2);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

TEST_F(PointerTest, PressAndReleaseMustBothBeOnTheSameButton) {
    struct Case {
        const char* name;
        glm::vec2 down;
        glm::vec2 up;
        std::vector<std::string> clicks;
    };
    // Left covers x 100 to 300 and y 100 to 180, Right x 400 to 600. A point at x 300 is therefore
    // already outside Left.
    const Case cases[] = {
        {"down and up inside", {110, 110}, {290, 170}, {"Left"}},
        {"dragged off before release", {110, 110}, {50, 50}, {}},
        {"pressed outside, released inside", {50, 50}, {110, 110}, {}},
        {"pressed on one, released on another", {110, 110}, {410, 110}, {}},
        // The lower and left edges belong to a rectangle; its upper and right edges do not.
        {"on the lower-left corner", {100, 100}, {100, 100}, {"Left"}},
        {"on the right edge", {300, 110}, {300, 110}, {}},
    };
    recordingButton("Left", canvasEntity, {100, 100}, {200, 80});
    recordingButton("Right", canvasEntity, {400, 100}, {200, 80});
    for (const Case& c : cases) {
        // The buttons are shared by all cases, so clicks from the case before must go.
        clicks.clear();
        tap(c.down, c.up);
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

TEST_F(PointerTest, TopmostRaycastTargetTakesThePress) {
    Button& below = recordingButton("Below", canvasEntity, {0, 0}, {400, 400});
    Button& above = recordingButton("Above", canvasEntity, {0, 0}, {400, 400});  // later sibling
    // A child of Below is drawn over Below, but still under Above, which comes later as a sibling.
    auto& label = engine.createEntity("Label", &below.entity());
    label.addComponent<engine::RectTransform>();
    label.addComponent<engine::Text>("Go");

    tap({200, 200});
    EXPECT_EQ(clicks, std::vector<std::string>{"Above"}) << "the later sibling is on top";

    clicks.clear();
    // The steps build on each other: Above stays uninteractable to the end of the test.
    above.setInteractable(false);
    tap({200, 200});
    EXPECT_TRUE(clicks.empty()) << "a disabled button on top still takes the press";

    clicks.clear();
    above.entity().getComponent<engine::Image>()->setRaycastTarget(false);
    tap({200, 200});
    EXPECT_EQ(clicks, std::vector<std::string>{"Below"})
        << "a graphic that is no raycast target lets the press through; the label on the "
           "button passes it to its button";

    clicks.clear();
    // Made a target again first, so that only being inactive can let the press through. If Above
    // still took it, clicks would be empty.
    above.entity().getComponent<engine::Image>()->setRaycastTarget(true);
    above.entity().setActive(false);
    tap({200, 200});
    EXPECT_EQ(clicks, std::vector<std::string>{"Below"}) << "an inactive button is not hit";
}

TEST_F(PointerTest, HigherSortOrderCanvasIsOnTopWhateverItsPlaceInTheHierarchy) {
    recordingButton("Menu", canvasEntity, {0, 0}, {400, 400});
    auto& overlayEntity = engine.createEntity("Overlay");
    auto& overlay = overlayEntity.addComponent<Canvas>();
    recordingButton("Dialog", overlayEntity, {0, 0}, {400, 400});

    // Overlay was created later, but -1 puts it under the first canvas, so Menu gets this tap.
    overlay.setSortOrder(-1);
    tap({10, 10});
    // Now -5 is below -1 and the same point reaches Dialog.
    canvas.setSortOrder(-5);
    tap({10, 10});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Menu", "Dialog"}));
}

TEST_F(PointerTest, ButtonThatTurnsUninteractableDuringThePressDoesNotClick) {
    Button& b = recordingButton("Buy", canvasEntity, {0, 0}, {100, 100});
    input.injectTouchDown(0, {50, 50});
    frames(1);
    // Changed between press and release: the click is decided at the release, with the button's
    // state at that time.
    b.setInteractable(false);
    input.injectTouchUp(0, {50, 50});
    frames(1);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(PointerTest, HoverAndPressedStatesFollowThePointer) {
    Button& b = button("Spin", canvasEntity, {0, 0}, {100, 100});
    // A move without a press is enough to highlight.
    input.injectTouchMove(0, {50, 50});
    frames(1);
    EXPECT_EQ(b.state(), Button::State::Highlighted);
    input.injectTouchDown(0, {50, 50});
    frames(1);
    EXPECT_EQ(b.state(), Button::State::Pressed);
    input.injectTouchMove(0, {500, 500});
    frames(1);
    EXPECT_EQ(b.state(), Button::State::Normal) << "pressed only while the pointer is over it";
    // The release happens away from the button, and only then does the pointer come back; the
    // button must not still count as pressed.
    input.injectTouchUp(0, {500, 500});
    input.injectTouchMove(0, {50, 50});
    frames(2);
    EXPECT_EQ(b.state(), Button::State::Highlighted) << "the press ended with the release";
    b.setInteractable(false);
    // Read without a frame in between, so the state must change at once.
    EXPECT_EQ(b.state(), Button::State::Disabled);
}

TEST_F(PointerTest, ListenerBoundToAnOwnerLapsesWithIt) {
    Button& b = button("Back", canvasEntity, {0, 0}, {100, 100});
    auto& owner = engine.createEntity("Handler");
    int calls = 0;
    b.addListener(owner, [&calls] { ++calls; });
    b.click();
    engine.destroy(owner);
    // Runs a frame after the destroy before the second click, which must no longer reach the
    // listener; the button itself lives on.
    frames(1);
    b.click();
    EXPECT_EQ(calls, 1);
}

TEST_F(PointerTest, HitTestFindsTheTopmostTarget) {
    auto& back = element("Backdrop", canvasEntity, {0, 0}, {1280, 720});
    back.addComponent<engine::Image>();
    auto& label = element("Label", canvasEntity, {10, 10}, {100, 30});
    label.addComponent<engine::Text>("x");
    // Drawn last and covers (20, 20) as well, but without a graphic it must not hide the label
    // from the test.
    element("Frame", canvasEntity, {0, 0}, {200, 200});  // a panel, nothing to hit
    EXPECT_EQ(ui.hitTest({20, 20}), &label);
    EXPECT_EQ(ui.hitTest({500, 500}), &back);
    // The backdrop's upper right corner is outside it, as upper and right edges do not belong to a
    // rectangle.
    EXPECT_EQ(ui.hitTest({1280, 720}), nullptr);
    // An inactive canvas takes all its elements out of the hit test.
    canvasEntity.setActive(false);
    EXPECT_EQ(ui.hitTest({20, 20}), nullptr);
}

}  // namespace
