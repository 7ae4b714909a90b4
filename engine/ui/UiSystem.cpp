/*
 * Lays the canvases out into a back-to-front list of screen rectangles and searches it from the
 * end, so what is drawn last is hit first. In pollInput one such list serves hover, focus and
 * press, and the hovered, pressed and focused references carry the state from frame to frame.
 * Automation maps its points through the same layout and injects touches into Input, so they take
 * the player's path on a later poll; clickAt skips that path and clicks the button directly. The
 * describing functions walk the entity tree instead of the list.
 */
#include "engine/ui/UiSystem.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"

namespace engine {
namespace {

// An entity waiting to be destroyed counts as gone already, so it is neither laid out, hit nor
// described.
bool isLive(const Entity& entity) {
    return entity.activeInHierarchy() && !entity.pendingDestroy();
}

bool canClick(const Button& button) {
    return button.interactable() && isLive(button.entity());
}

// The walk goes on below a canvas, so a nested canvas gets its own entry; collect relies on this
// when it stops at one. An inactive entity hides its whole subtree.
void findCanvases(Entity& entity, std::vector<Canvas*>& found) {
    if (!isLive(entity)) {
        return;
    }
    if (Canvas* canvas = entity.getComponent<Canvas>()) {
        found.push_back(canvas);
    }
    for (Entity* child : entity.children()) {
        findCanvases(*child, found);
    }
}

// The first match wins, so the order matters: a button that also carries an Image is a "button",
// not an "image". An empty result means the entity is no UI element.
std::string_view kindOf(const Entity& entity) {
    if (entity.getComponent<Canvas>()) {
        return "canvas";
    }
    if (entity.getComponent<Button>()) {
        return "button";
    }
    if (entity.getComponent<Slider>()) {
        return "slider";
    }
    if (entity.getComponent<Text>()) {
        return "text";
    }
    if (entity.getComponent<Image>()) {
        return "image";
    }
    if (entity.getComponent<RectTransform>()) {
        return "panel";
    }
    return {};
}

/// The screen rectangle an element is laid out in: a canvas covers the screen, and an entity
/// with no rectangle of its own fills its parent's.
UiRect screenRectOf(const Entity& entity) {
    for (const Entity* at = &entity; at; at = at->parent()) {
        // The canvas is asked before the rectangle, so a canvas entity that also has a
        // RectTransform still counts as the whole screen.
        if (const Canvas* canvas = at->getComponent<Canvas>()) {
            return canvas->screenRect();
        }
        if (const RectTransform* rect = at->getComponent<RectTransform>()) {
            return rect->screenRect();
        }
    }
    return {};
}

// An entity of no UI kind adds no entry, but its children are still visited, so UI below a plain
// grouping entity is found.
void describeTree(const Engine& engine, const Entity& entity,
                  std::vector<UiSystem::EntityInfo>& out) {
    if (!isLive(entity)) {
        return;
    }
    if (const std::string_view kind = kindOf(entity); !kind.empty()) {
        const Button* button = entity.getComponent<Button>();
        out.push_back({entity.path(), std::string(kind), UiSystem::textOf(entity),
                       button != nullptr && button->interactable(),
                       UiSystem::referenceFromScreen(engine, screenRectOf(entity))});
    }
    for (const Entity* child : entity.children()) {
        describeTree(engine, *child, out);
    }
}

// Without an Input module the default size stands in, so layout and descriptions still work in a
// run that has no pointer.
glm::vec2 screenSizeOf(const Engine& engine) {
    const Input* input = engine.findModule<Input>();
    return glm::vec2(input ? input->screenSize() : Input::kDefaultScreenSize);
}

}  // namespace

void UiSystem::pollInput(Engine& engine) {
    Input* input = engine.findModule<Input>();
    if (!input) {
        if (!warnedNoInput_) {
            Log::warning("UiSystem: the run has no Input module, so the pointer does nothing");
            warnedNoInput_ = true;
        }
        return;
    }
    // The pointer goes first: a press may move the focus, and text typed in the same frame then
    // reaches the newly focused field.
    updatePointer(*input);
    typeIntoFocusedField(*input);
}

void UiSystem::updatePointer(const Input& input) {
    // Laying out every canvas is the costliest thing the UI does; with no pointer activity
    // (headless runs, an idle mouse) there is nothing to hover or press.
    const glm::vec2 pointer = input.mousePosition();
    // A live press keeps the update going even with no touch left, so that updatePress can drop
    // it.
    if (input.touchCount() == 0 && !pressed_.alive() && pointer == lastPointer_) {
        return;
    }
    lastPointer_ = pointer;
    // One list serves the whole pointer update: nothing changes the UI until a click runs.
    const std::vector<DrawItem> items = drawList();
    updateHover(items, input.mousePosition());
    updatePress(items, input);
}

void UiSystem::typeIntoFocusedField(Input& input) {
    InputField* field = focused_.get();
    // A field that was hidden or disabled since the last frame loses the focus before any text can
    // reach it.
    if (field && (!isLive(field->entity()) || !field->interactable())) {
        focus(nullptr);
        field = nullptr;
    }
    if (field && !input.typedText().empty()) {
        field->type(input.typedText());
        if (!field->isFocused()) {
            focused_ = nullptr;  // Enter ended the editing
        }
    }
    // Set last, so Input hears of the focus as the press and the typing of this frame left it.
    input.setTextInputWanted(focused_.alive());
}

// A field that cannot take the focus is treated as nullptr, so asking for it also takes the focus
// from the current one. The old field is told before the new one, and focusing the same field
// again does nothing.
void UiSystem::focus(InputField* field) {
    if (field && (!field->interactable() || !isLive(field->entity()))) {
        field = nullptr;
    }
    InputField* before = focused_.get();
    if (before == field) {
        return;
    }
    if (before) {
        before->setFocused(false);
    }
    focused_ = field;
    if (field) {
        field->setFocused(true);
    }
}

// The search goes up from the element hit, so pressing a label inside a field focuses that field.
// A press anywhere else ends the editing.
void UiSystem::updateFocus(const std::vector<DrawItem>& items, glm::vec2 pressedAt) {
    Entity* hit = topmostTarget(items, pressedAt);
    focus(hit ? hit->getComponentInParent<InputField>() : nullptr);
}

// Flags are written only when the button under the pointer changes, which keeps at most one button
// hovered by this system. A button that is not interactable can be hovered too.
void UiSystem::updateHover(const std::vector<DrawItem>& items, glm::vec2 pointer) {
    Button* over = buttonOver(items, pointer);
    Button* before = hovered_.get();
    if (over == before) {
        return;
    }
    if (before) {
        before->hovered_ = false;
    }
    if (over) {
        over->hovered_ = true;
    }
    hovered_ = over;
}

// Began remembers the button, the phases between change nothing, and Ended clicks if the touch
// lifts over that same button. Only the end point counts: dragging off the button and back still
// clicks, while lifting elsewhere does not.
void UiSystem::updatePress(const std::vector<DrawItem>& items, const Input& input) {
    const Touch* touch = input.findTouch(0);
    if (touch && touch->phase == TouchPhase::Began) {
        updateFocus(items, touch->position);
        Button* target = buttonOver(items, touch->position);
        // A button that cannot be clicked is not remembered, so enabling it while the finger is
        // down does not make the release a click.
        pressed_ = target && canClick(*target) ? target : nullptr;
        if (pressed_) {
            pressed_->pointerDown_ = true;
        }
        return;
    }
    if (touch && touch->phase != TouchPhase::Ended) {
        return;
    }
    Button* pressed = pressed_.get();
    // Cleared before the click runs, so a listener finds no press still pending.
    pressed_ = nullptr;
    if (!pressed) {
        return;
    }
    pressed->pointerDown_ = false;
    // Touch 0 gone without an Ended phase seen here drops the press without a click.
    if (touch && buttonOver(items, touch->position) == pressed && canClick(*pressed)) {
        // The click stays the last step: its listeners may change the UI, after which the
        // rectangles in `items` no longer hold.
        pressed->click();
    }
}

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> found;
    for (Entity* root : engine_.roots()) {
        findCanvases(*root, found);
    }
    // The sort must be stable to keep hierarchy order among equals: A, B and C with orders 1, 0
    // and 0 come out as B, C, A.
    std::stable_sort(found.begin(), found.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortOrder() < b->sortOrder();
    });
    return found;
}

std::vector<UiSystem::DrawItem> UiSystem::drawList() const {
    return drawListFor(screenSizeOf(engine_));
}

std::vector<UiSystem::DrawItem> UiSystem::drawListFor(glm::vec2 screen) const {
    std::vector<DrawItem> items;
    for (Canvas* canvas : canvases()) {
        // Layout runs in canvas units and only the results are scaled to pixels. At scale 2 a
        // 2560x1440 screen is a 1280x720 canvas, and an element at x 100, 50 wide, covers pixels
        // 200 to 300.
        const float scale = canvas->scaleFactorFor(screen);
        const RectTransform::Layout layout{glm::vec2(0.0f), glm::vec2(1.0f),
                                           UiRect{glm::vec2(0.0f), screen / scale}};
        items.push_back({&canvas->entity(), canvas, UiRect{glm::vec2(0.0f), screen}});
        for (Entity* child : canvas->entity().children()) {
            collect(*child, *canvas, layout, scale, items);
        }
    }
    return items;
}

// Adds the entity before its children, which gives the back-to-front order hit testing needs. An
// entity without a RectTransform adds no item and hands its parent's layout on to its children.
void UiSystem::collect(Entity& entity, Canvas& canvas, const RectTransform::Layout& parent,
                       float scale, std::vector<DrawItem>& items) const {
    // A canvas below this one draws in its own place among the canvases.
    if (!isLive(entity) || entity.getComponent<Canvas>()) {
        return;
    }
    RectTransform::Layout layout = parent;
    if (const RectTransform* rect = entity.getComponent<RectTransform>()) {
        layout = rect->layoutIn(parent);
        const UiRect inCanvas = layout.canvasRect();
        items.push_back({&entity, &canvas, {inCanvas.min * scale, inCanvas.size * scale}});
    }
    for (Entity* child : entity.children()) {
        collect(*child, canvas, layout, scale, items);
    }
}

Entity* UiSystem::hitTest(glm::vec2 screenPoint) const {
    return topmostTarget(drawList(), screenPoint);
}

Button* UiSystem::buttonAt(glm::vec2 screenPoint) const {
    return buttonOver(drawList(), screenPoint);
}

// Graphics that are not raycast targets let the point through to what lies below. Each rectangle
// is tested alone, so a child reaching outside its parent can still be hit there.
Entity* UiSystem::topmostTarget(const std::vector<DrawItem>& items, glm::vec2 screenPoint) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const Graphic* graphic = it->entity->getComponent<Graphic>();
        if (graphic && graphic->raycastTarget() && it->screenRect.contains(screenPoint)) {
            return it->entity;
        }
    }
    return nullptr;
}

// The topmost target alone decides: a raycast graphic with no button on or above it blocks a
// button it covers.
Button* UiSystem::buttonOver(const std::vector<DrawItem>& items, glm::vec2 screenPoint) {
    Entity* hit = topmostTarget(items, screenPoint);
    return hit ? hit->getComponentInParent<Button>() : nullptr;
}

bool UiSystem::tap(glm::vec2 referencePoint, std::string& error) {
    if (!press(referencePoint, error)) {
        return false;
    }
    release(referencePoint);
    return true;
}

bool UiSystem::press(glm::vec2 referencePoint, std::string& error) {
    // Fails when the run has no Input, so the module found below needs no check of its own.
    const auto at = pointerTarget(referencePoint, error);
    if (!at) {
        return false;
    }
    // The pointer moves there first, as a mouse would, so hover follows the tap too.
    Input* input = engine_.findModule<Input>();
    input->injectTouchMove(0, *at);
    input->injectTouchDown(0, *at);
    return true;
}

bool UiSystem::dragTo(glm::vec2 referencePoint, std::string& error) {
    const auto at = pointerTarget(referencePoint, error);
    if (!at) {
        return false;
    }
    engine_.findModule<Input>()->injectTouchMove(0, *at);
    return true;
}

// The point is not checked against the screen, so lifting at a point outside it still ends the
// press.
void UiSystem::release(glm::vec2 referencePoint) {
    if (Input* input = engine_.findModule<Input>()) {
        input->injectTouchUp(0, screenPointOf(referencePoint));
    }
}

bool UiSystem::touch(glm::vec2 referencePoint, bool down, std::string& error) {
    if (!down) {
        release(referencePoint);
        return true;
    }
    return press(referencePoint, error);
}

void UiSystem::setTextScale(float scale) {
    // NaN is caught first because clamp would pass it through.
    textScale_ = std::isnan(scale) ? 1.0f : std::clamp(scale, 0.5f, 2.0f);
}

std::optional<glm::vec2> UiSystem::pointerTarget(glm::vec2 referencePoint,
                                                 std::string& error) const {
    if (!engine_.findModule<Input>()) {
        error = "this run has no pointer";
        return std::nullopt;
    }
    const glm::vec2 reference = Canvas::kDefaultReferenceResolution;
    // Written as a negated "inside" test so that NaN coordinates, which fail every comparison, are
    // refused too.
    if (!(referencePoint.x >= 0.0f && referencePoint.y >= 0.0f && referencePoint.x < reference.x &&
          referencePoint.y < reference.y)) {
        error = "the point lies off the screen of " + std::to_string(std::lround(reference.x)) +
                "x" + std::to_string(std::lround(reference.y));
        return std::nullopt;
    }
    return screenPointOf(referencePoint);
}

// Lays the UI out at the reference size and at the real one, finds the topmost target under the
// point in the first, and returns the same relative spot of it in the second. An element at x 540
// to 740 that is shown at 800 to 1100 maps 590, a quarter of the way in, to 875.
glm::vec2 UiSystem::screenPointOf(glm::vec2 referencePoint) const {
    const glm::vec2 reference = Canvas::kDefaultReferenceResolution;
    const glm::vec2 screen = screenSizeOf(engine_);
    // Reference points count y down from the top while the layout counts it up: 20 from the top of
    // 720 becomes 700.
    const glm::vec2 point{referencePoint.x, reference.y - referencePoint.y};
    // Scaling both axes by the width would miss everything anchored to the bottom of a screen
    // taller than 16:9; the element under the point moves with its own anchors instead.
    const std::vector<DrawItem> laidOut = drawListFor(reference);
    const std::vector<DrawItem> shown = drawList();
    for (std::size_t i = laidOut.size(); i-- > 0;) {
        const Graphic* graphic = laidOut[i].entity->getComponent<Graphic>();
        const UiRect& from = laidOut[i].screenRect;
        // Both lists come from the same walk, so index `i` names the same element in each; the
        // entity comparison guards that pairing.
        if (!graphic || !graphic->raycastTarget() || !from.contains(point) || i >= shown.size() ||
            shown[i].entity != laidOut[i].entity) {
            continue;
        }
        const UiRect& to = shown[i].screenRect;
        const glm::vec2 within = from.size.x > 0.0f && from.size.y > 0.0f
                                     ? (point - from.min) / from.size
                                     : glm::vec2(0.5f);
        return to.min + within * to.size;
    }
    // Over no element, the point keeps its place across the screen.
    return point * (screen / reference);
}

float UiSystem::referenceScale(const Engine& engine) {
    return screenSizeOf(engine).x / Canvas::kDefaultReferenceResolution.x;
}

// Turns y over by measuring from the rectangle's upper edge. On a 1920x1080 screen the scale is
// 1.5, and a rectangle at (150, 900) sized 300x90 becomes 100, 60, 200, 60.
glm::vec4 UiSystem::referenceFromScreen(const Engine& engine, const UiRect& rect) {
    const float scale = referenceScale(engine);
    const float top = screenSizeOf(engine).y - rect.max().y;
    return {rect.min.x / scale, top / scale, rect.size.x / scale, rect.size.y / scale};
}

// Does no hit test and needs no Input, so a button covered by another element still clicks.
// Activity is checked first: a hidden entity without a button gives NotActive.
UiSystem::ClickResult UiSystem::clickAt(Entity& entity) {
    if (!isLive(entity)) {
        return ClickResult::NotActive;
    }
    Button* button = entity.getComponent<Button>();
    if (!button) {
        return ClickResult::NotAButton;
    }
    if (!button->interactable()) {
        return ClickResult::NotInteractable;
    }
    button->click();
    return ClickResult::Clicked;
}

std::string_view UiSystem::clickResultText(ClickResult result) {
    switch (result) {
        case ClickResult::Clicked:
            return "clicked";
        case ClickResult::NotActive:
            return "is not active";
        case ClickResult::NotAButton:
            return "is not a button";
        case ClickResult::NotInteractable:
            return "is not interactable";
    }
    return "clicked";
}

std::vector<UiSystem::EntityInfo> UiSystem::describe(const Engine& engine) {
    std::vector<EntityInfo> out;
    for (const Entity* root : engine.roots()) {
        describeTree(engine, *root, out);
    }
    return out;
}

std::string UiSystem::shownText(const Text& text) const {
    // Translation comes before filling, so the translator sees the pattern with its "%s" still in
    // place and the slots stay as given. A verbatim label skips the translator but still gets its
    // slots filled.
    return text.filledIn(text.verbatim() ? text.text() : translated(text.text()));
}

std::string UiSystem::translated(const std::string& words) const {
    // Calling an empty std::function throws, hence the test.
    return translator_ ? translator_(words) : words;
}

std::optional<std::string> UiSystem::textOf(const Entity& entity) {
    const UiSystem* ui = entity.engine().findModule<UiSystem>();
    auto shown = [ui](const Text& text) { return ui ? ui->shownText(text) : text.text(); };
    if (const Text* own = entity.getComponent<Text>()) {
        return shown(*own);
    }
    // Only a button borrows text from below; a panel around a label reports none, and the label
    // has its own entry.
    if (!entity.getComponent<Button>()) {
        return std::nullopt;
    }
    for (const Entity* child : entity.children()) {
        if (const Text* text = child->getComponentInChildren<Text>()) {
            return shown(*text);
        }
    }
    return std::nullopt;
}

}  // namespace engine
