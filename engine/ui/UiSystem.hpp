#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EngineModule.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiRect.hpp"

namespace engine {

class Canvas;
class Input;
class Entity;

/// The UI in the frame: turns the pointer (touch 0 of the Input module) into presses, hovers and
/// clicks, gives the focus to the text field pressed and types the frame's typed text into it,
/// hit-tests the screen, and lists what a renderer draws and what automation inspects.
/// It reads Input in pollInput, so it must be added after the Input module; click listeners run
/// there too, before the frame's fixed steps and updates.
class UiSystem : public EngineModule {
public:
    /// One element to draw: its entity, its canvas and its final rectangle in screen pixels.
    struct DrawItem {
        Entity* entity = nullptr;
        Canvas* canvas = nullptr;
        UiRect screenRect;
    };

    /// One active UI entity, as `--dump-ui` reports it.
    struct EntityInfo {
        std::string path;
        /// "canvas", "button", "slider", "text", "image" or "panel" (a rectangle only).
        std::string kind;
        std::optional<std::string> text;
        bool interactable = false;
        /// Where it lies: x, y, width, height in pixels of the reference resolution, measured
        /// from the top-left corner of the screen.
        glm::vec4 rect{0.0f};
    };

    /// What `clickAt` did.
    enum class ClickResult { Clicked, NotActive, NotAButton, NotInteractable };

    /// The UI of `engine`, which must be the engine the module is added to.
    explicit UiSystem(Engine& engine) : engine_(engine) {}

    void pollInput(Engine& engine) override;

    /// The active canvases, back to front: by sort order, then in hierarchy order.
    [[nodiscard]] std::vector<Canvas*> canvases() const;
    /// Every active canvas and every active entity with a RectTransform on one, back to front:
    /// canvases by sort order, and within a canvas parents before children, later siblings above.
    [[nodiscard]] std::vector<DrawItem> drawList() const;
    /// `drawList` as a screen of `screen` pixels would lay it out.
    [[nodiscard]] std::vector<DrawItem> drawListFor(glm::vec2 screen) const;
    /// The topmost active raycast-target graphic at this point of the screen, or nullptr.
    [[nodiscard]] Entity* hitTest(glm::vec2 screenPoint) const;
    /// The button that a press at this point goes to: the one on or above the topmost raycast
    /// target, or nullptr.
    [[nodiscard]] Button* buttonAt(glm::vec2 screenPoint) const;

    /// Presses and releases at a point given in pixels of the reference resolution (1280x720)
    /// from the top-left corner, as the mouse would: the press lands in the next frame, the
    /// release in the one after, through the same hit testing. On a screen of another shape the
    /// point is mapped through the layout: it lands on the same spot of the element under it at
    /// the reference resolution, wherever that element's anchors put it on this screen. False
    /// with a reason in `error` when the run has no Input module or the point lies outside the
    /// reference resolution.
    [[nodiscard]] bool tap(glm::vec2 referencePoint, std::string& error);
    /// The press of `tap` alone, held until `release`: a finger resting on an on-screen pedal.
    [[nodiscard]] bool press(glm::vec2 referencePoint, std::string& error);
    /// Lifts the pointer pressed by `press` at that point.
    void release(glm::vec2 referencePoint);
    /// `press` when `down`, else `release`: a finger put down or lifted by automation.
    [[nodiscard]] bool touch(glm::vec2 referencePoint, bool down, std::string& error);
    /// Moves the pointer pressed by `press` to that point, dragging; false with a reason in
    /// `error` as `press`.
    [[nodiscard]] bool dragTo(glm::vec2 referencePoint, std::string& error);
    /// Screen pixels (y up) per pixel of the dumped rectangles: a canvas with the default
    /// reference resolution, matched to the screen's width.
    [[nodiscard]] static float referenceScale(const Engine& engine);
    /// A screen rectangle as x, y, width, height in pixels of the reference resolution from the
    /// top-left corner; on a screen of another shape than 16:9 the height runs past 720.
    [[nodiscard]] static glm::vec4 referenceFromScreen(const Engine& engine, const UiRect& rect);

    /// The text field that has the focus, or nullptr.
    [[nodiscard]] InputField* focusedField() const { return focused_.get(); }
    /// Gives the focus to `field` (an interactable, active one), or takes it away with nullptr.
    void focus(InputField* field);

    /// Turns a label's text into the text shown (a translation); an empty translator, the
    /// default, shows every text as it is.
    using TextTranslator = std::function<std::string(const std::string&)>;
    void setTextTranslator(TextTranslator translator) { translator_ = std::move(translator); }
    /// What `text` shows on screen: its text through the translator.
    [[nodiscard]] std::string shownText(const Text& text) const;
    /// `words` through the translator: for a word that goes into a label's slot, which is shown
    /// as it is.
    [[nodiscard]] std::string translated(const std::string& words) const;

    /// Scales every text as it is drawn, 0.5 to 2 (a player's text size); 1 until set.
    [[nodiscard]] float textScale() const { return textScale_; }
    /// Clamped to 0.5..2; not a number counts as 1.
    void setTextScale(float scale);

    /// Presses and releases the button on `entity` for automation: only an active, interactable
    /// button clicks.
    [[nodiscard]] static ClickResult clickAt(Entity& entity);
    /// "clicked", "is not active", "is not a button" or "is not interactable".
    [[nodiscard]] static std::string_view clickResultText(ClickResult result);
    /// Every active UI entity, roots in creation order and each depth first.
    [[nodiscard]] static std::vector<EntityInfo> describe(const Engine& engine);
    /// The text the entity shows, as `shownText` gives it: its own Text, or for a button the
    /// first active Text below it.
    [[nodiscard]] static std::optional<std::string> textOf(const Entity& entity);

private:
    void collect(Entity& entity, Canvas& canvas, const RectTransform::Layout& parent, float scale,
                 std::vector<DrawItem>& items) const;
    [[nodiscard]] static Entity* topmostTarget(const std::vector<DrawItem>& items,
                                               glm::vec2 screenPoint);
    [[nodiscard]] static Button* buttonOver(const std::vector<DrawItem>& items,
                                            glm::vec2 screenPoint);
    /// The screen point of a point of the reference resolution, or nothing with a reason when the
    /// run has no pointer or the point lies off the screen.
    [[nodiscard]] std::optional<glm::vec2> pointerTarget(glm::vec2 referencePoint,
                                                         std::string& error) const;
    /// Where a point of the reference resolution lies on this screen, through the layout.
    [[nodiscard]] glm::vec2 screenPointOf(glm::vec2 referencePoint) const;
    void updateHover(const std::vector<DrawItem>& items, glm::vec2 pointer);
    void updatePointer(const Input& input);
    void updatePress(const std::vector<DrawItem>& items, const Input& input);
    void updateFocus(const std::vector<DrawItem>& items, glm::vec2 pressedAt);
    void typeIntoFocusedField(Input& input);

    Engine& engine_;
    Ref<Button> hovered_;
    Ref<Button> pressed_;
    Ref<InputField> focused_;
    glm::vec2 lastPointer_{-1.0f};
    bool warnedNoInput_ = false;
    float textScale_ = 1.0f;
    TextTranslator translator_;
};

}  // namespace engine
