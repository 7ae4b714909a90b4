/*
 * Scrolls a content element by one number, the offset, from which the content's position, the
 * visible children and the thumb all follow. Wheel and drag input is summed in update and, like
 * scrollToShow, goes through scrollTo, which clamps the offset and calls apply. The content must
 * be placed before clipping, because clip measures the children where they now lie.
 */
#include "engine/ui/ScrollList.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {
namespace {

// Rounding in the layout must not hide a row that fits exactly.
constexpr float kFitSlack = 0.5f;

// The list scrolls up and down only, so only the vertical extent decides; a frame around a row
// may reach past the sides.
bool inside(const UiRect& inner, const UiRect& outer) {
    return inner.min.y >= outer.min.y - kFitSlack && inner.max().y <= outer.max().y + kFitSlack;
}

}  // namespace

RectTransform* ScrollList::contentRect() const {
    Entity* content = content_.get();
    return content ? content->getComponent<RectTransform>() : nullptr;
}

float ScrollList::maxOffset() const {
    const auto* own = entity().getComponent<RectTransform>();
    const RectTransform* content = contentRect();
    if (!own || !content) {
        return 0.0f;
    }
    // Content shorter than the list gives 0, so it stays at the top.
    return std::max(0.0f, content->rect().size.y - own->rect().size.y);
}

void ScrollList::scrollTo(float offset) {
    // The limit is measured anew on each call, so content that has shrunk pulls the offset back
    // into range.
    offset_ = std::clamp(offset, 0.0f, maxOffset());
    apply();
}

void ScrollList::scrollToShow(const Entity& element) {
    const auto* own = entity().getComponent<RectTransform>();
    const auto* shown = element.getComponent<RectTransform>();
    if (!own || !shown) {
        return;
    }
    // Places the content at the current offset first, so the rectangles measured below agree with
    // offset_.
    apply();
    const UiRect view = own->canvasRect();
    const UiRect rect = shown->canvasRect();
    // Distances measured on the canvas are divided by this to get the list's own units; the lower
    // bound keeps the divisor above zero.
    const float scale = std::max(1e-6f, own->layout().scale.y);
    // Whole wheel steps keep rows laid out in steps lined up with the list's edges.
    if (rect.max().y > view.max().y) {
        const float wanted = offset_ - (rect.max().y - view.max().y) / scale;
        // Rounds down so that the element's top comes fully into view: at offset 180 with steps of
        // 60, a top 100 above the view wants 80 and lands on 60. The slack keeps a value just
        // short of a step from losing a whole one.
        scrollTo(std::floor(wanted / wheelStep_ + kFitSlack / wheelStep_) * wheelStep_);
    } else if (rect.min.y < view.min.y) {
        const float wanted = offset_ + (view.min.y - rect.min.y) / scale;
        // Rounds up for the same reason: from offset 0, a bottom 70 below the view lands on 120,
        // while a wanted 60.3 stays at 60.
        scrollTo(std::ceil(wanted / wheelStep_ - kFitSlack / wheelStep_) * wheelStep_);
    }
}

void ScrollList::onEnable() {
    dragging_ = false;
    scrollTo(offset_);
}

void ScrollList::update() {
    const auto* input = engine().findModule<Input>();
    const auto* own = entity().getComponent<RectTransform>();
    if (!input || !own) {
        return;
    }
    const UiRect screen = own->screenRect();
    float moved = 0.0f;
    if (input->wheel() != 0.0f && screen.contains(input->mousePosition())) {
        // A positive wheel value lowers the offset, towards the content's top.
        moved -= input->wheel() * wheelStep_;
    }
    if (const Touch* touch = input->findTouch(0)) {
        if (touch->phase == TouchPhase::Began) {
            // Where the touch begins decides the whole drag; it goes on when the finger later
            // leaves the list.
            dragging_ = screen.contains(touch->position);
        } else if (dragging_) {
            // Screen pixels to the list's own units: the screen rectangle over the local one.
            const float perUnit =
                own->rect().size.y > 0.0f ? screen.size.y / own->rect().size.y : 1.0f;
            moved += touch->deltaPosition.y / perUnit;
        }
        // Tested after the movement is added, so the last frame of a drag still counts.
        if (touch->phase == TouchPhase::Ended) {
            dragging_ = false;
        }
    } else {
        dragging_ = false;
    }
    // Laid out every frame: elements of the content may move (a selection marker) or change.
    scrollTo(offset_ + moved);
}

void ScrollList::apply() {
    if (RectTransform* content = contentRect()) {
        // With both anchors and the pivot at the parent's top edge, the anchored y is exactly how
        // far the content is pushed up past that edge.
        content->setAnchorMin({content->anchorMin().x, 1.0f});
        content->setAnchorMax({content->anchorMax().x, 1.0f});
        content->setPivot({content->pivot().x, 1.0f});
        content->setAnchoredPosition({content->anchoredPosition().x, offset_});
    }
    clip();
    placeThumb();
}

void ScrollList::placeThumb() const {
    Entity* thumb = thumb_.get();
    auto* bar = thumb ? thumb->getComponent<RectTransform>() : nullptr;
    const RectTransform* content = contentRect();
    const auto* own = entity().getComponent<RectTransform>();
    if (!bar || !content || !own || content->rect().size.y <= 0.0f) {
        return;
    }
    // For a list of 400, content of 1000 and an offset of 300, shown is 0.4 and top 0.3, so the
    // bar spans 0.3 to 0.7 of its track.
    const float shown = std::min(1.0f, own->rect().size.y / content->rect().size.y);
    const float top = offset_ / content->rect().size.y;
    bar->setAnchorMin({bar->anchorMin().x, 1.0f - top - shown});
    bar->setAnchorMax({bar->anchorMax().x, 1.0f - top});
    // Without extra size or offset the bar fills exactly the span between its anchors.
    bar->setSizeDelta({bar->sizeDelta().x, 0.0f});
    bar->setAnchoredPosition({bar->anchoredPosition().x, 0.0f});
}

void ScrollList::clip() const {
    const auto* own = entity().getComponent<RectTransform>();
    if (!own) {
        return;
    }
    const UiRect view = own->canvasRect();
    for (const auto& group : groups_) {
        const Entity* g = group.get();
        if (!g) {
            continue;
        }
        for (Entity* child : g->children()) {
            if (const auto* rect = child->getComponent<RectTransform>()) {
                // Sets the active state both ways on each pass, so a child of a clipped group that
                // was hidden elsewhere is shown again while it lies inside. Children without a
                // RectTransform are left alone.
                child->setActive(inside(rect->canvasRect(), view));
            }
        }
    }
}

}  // namespace engine
