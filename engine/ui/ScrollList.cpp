#include "engine/ui/ScrollList.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {
namespace {

// Rounding in the layout must not hide a row that fits exactly.
constexpr float kFitSlack = 0.5f;

bool inside(const UiRect& inner, const UiRect& outer) {
    return inner.min.x >= outer.min.x - kFitSlack && inner.min.y >= outer.min.y - kFitSlack &&
           inner.max().x <= outer.max().x + kFitSlack && inner.max().y <= outer.max().y + kFitSlack;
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
    return std::max(0.0f, content->rect().size.y - own->rect().size.y);
}

void ScrollList::scrollTo(float offset) {
    offset_ = std::clamp(offset, 0.0f, maxOffset());
    apply();
}

void ScrollList::scrollToShow(const Entity& element) {
    const auto* own = entity().getComponent<RectTransform>();
    const auto* shown = element.getComponent<RectTransform>();
    if (!own || !shown) {
        return;
    }
    apply();
    const UiRect view = own->canvasRect();
    const UiRect rect = shown->canvasRect();
    const float scale = std::max(1e-6f, own->layout().scale.y);
    if (rect.max().y > view.max().y) {
        scrollTo(offset_ - (rect.max().y - view.max().y) / scale);
    } else if (rect.min.y < view.min.y) {
        scrollTo(offset_ + (view.min.y - rect.min.y) / scale);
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
        moved -= input->wheel() * wheelStep_;
    }
    if (const Touch* touch = input->findTouch(0)) {
        if (touch->phase == TouchPhase::Began) {
            dragging_ = screen.contains(touch->position);
        } else if (dragging_) {
            // Screen pixels to the list's own units: the screen rectangle over the local one.
            const float perUnit =
                own->rect().size.y > 0.0f ? screen.size.y / own->rect().size.y : 1.0f;
            moved += touch->deltaPosition.y / perUnit;
        }
        if (touch->phase == TouchPhase::Ended) {
            dragging_ = false;
        }
    } else {
        dragging_ = false;
    }
    if (moved != 0.0f) {
        scrollTo(offset_ + moved);
    }
}

void ScrollList::apply() {
    if (RectTransform* content = contentRect()) {
        content->setAnchorMin({content->anchorMin().x, 1.0f});
        content->setAnchorMax({content->anchorMax().x, 1.0f});
        content->setPivot({content->pivot().x, 1.0f});
        content->setAnchoredPosition({content->anchoredPosition().x, offset_});
    }
    clip();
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
                child->setActive(inside(rect->canvasRect(), view));
            }
        }
    }
}

}  // namespace engine
