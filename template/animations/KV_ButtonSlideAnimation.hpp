#pragma once

#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Canvas.hpp"
#include "template/animations/AnimationSound.hpp"

namespace engine {
class RectTransform;
}

namespace racing {

/// A results row that slides in when it receives "Animate": the row (the RectTransform on this
/// entity) jumps to `startOffset` from its laid-out anchored position, waits until `previousRow`
/// has arrived, then slides home over `slideTime` with the label slide sound. It runs in real
/// time, because the results show while the game's time scale is 0.
class KV_ButtonSlideAnimation : public engine::Behaviour {
public:
    /// Takes the slide sound from the template properties.
    KV_ButtonSlideAnimation();

    static constexpr std::string_view kAnimateMessage = "Animate";

    /// The row this one slides in after; a row without one slides at once.
    engine::Ref<KV_ButtonSlideAnimation> previousRow;
    /// Where the slide starts, from the laid-out position, in canvas units: by default one
    /// reference canvas width to the right, off the screen.
    glm::vec2 startOffset{engine::Canvas::kDefaultReferenceResolution.x, 0.0f};
    /// Seconds of real time the slide takes.
    float slideTime = 0.35f;

    /// True while the row rests at its laid-out position: before any "Animate" and once its slide
    /// has ended.
    [[nodiscard]] bool arrived() const { return phase_ == Phase::Arrived; }

    /// What "Animate" does: moves the row off-screen and slides it in after its previous row. A
    /// row already under way starts over.
    void Animate();

protected:
    void awake() override;
    void update() override;

private:
    enum class Phase { Arrived, Waiting, Sliding };

    [[nodiscard]] bool previousRowArrived() const;
    void slide(float deltaTime);
    void place(float progress);

    Phase phase_ = Phase::Arrived;
    engine::Ref<engine::RectTransform> row_;
    // Taken at the first "Animate", so a second one slides to the same place.
    std::optional<glm::vec2> home_;
    float elapsed_ = 0.0f;
    AnimationSound sound_;
};

}  // namespace racing
