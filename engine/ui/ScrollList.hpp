#pragma once

#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Ref.hpp"

namespace engine {

class RectTransform;

/// A vertical list that scrolls inside the rectangle of the entity it sits on: the mouse wheel
/// over it and a drag that begins on it move its content. The UI draws no clipping, so the
/// children of each clipped group show only while they lie wholly within its height.
class ScrollList : public Behaviour {
public:
    /// The element that moves; it hangs from the top of the list's rectangle.
    void setContent(Entity& content) { content_ = &content; }
    /// A group whose children show only while wholly inside the list.
    void addClippedGroup(Entity& group) { groups_.emplace_back(&group); }
    /// A bar whose height and place within its parent (the track) show the part of the content
    /// in view.
    void setThumb(Entity& thumb) { thumb_ = &thumb; }
    /// Canvas units the content moves per notch of the wheel.
    void setWheelStep(float step) { wheelStep_ = step; }

    /// How far the content is scrolled up, in canvas units: 0 shows its top.
    [[nodiscard]] float offset() const { return offset_; }
    /// The largest offset: the content's bottom at the list's bottom.
    [[nodiscard]] float maxOffset() const;
    /// Scrolls to `offset`, kept within 0 and the largest offset, and lays the content out.
    void scrollTo(float offset);
    /// Scrolls as little as needed, in whole wheel steps, for `element`, a part of the content, to
    /// lie in the list.
    void scrollToShow(const Entity& element);

protected:
    void onEnable() override;
    void update() override;

private:
    [[nodiscard]] RectTransform* contentRect() const;
    void apply();
    void clip() const;
    void placeThumb() const;

    Ref<Entity> content_;
    std::vector<Ref<Entity>> groups_;
    Ref<Entity> thumb_;
    float wheelStep_ = 60.0f;
    float offset_ = 0.0f;
    bool dragging_ = false;
};

}  // namespace engine
