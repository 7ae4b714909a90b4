#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Entity;
class RectTransform;
class Text;
}  // namespace engine

namespace racing {

/// Score pop-ups on the HUD canvas: each near miss shows "+<score>" on its side of the screen,
/// rising and fading over a second of scaled time; several can be on screen at once. It sits
/// on an element of the HUD canvas and puts its pop-ups below it.
class KV_DynamicScoreDisplayer : public engine::Behaviour {
public:
    /// Where a pop-up shows; the numbering is fixed.
    enum class Side { Left = 0, Right = 1, Center = 2 };

    /// Seconds of scaled time a pop-up stays on screen.
    static constexpr float kLifetime = 1.0f;
    /// Pop-ups on screen at once; a further one takes the place of the oldest.
    static constexpr int kMaxPopUps = 12;

    /// Shows "+<score>" on `side`. A side outside the three logs a line and shows in the centre.
    void display(int score, Side side);
    /// The pop-ups on screen now, oldest first.
    [[nodiscard]] std::vector<engine::Entity*> popUps() const;

protected:
    void update() override;

private:
    struct PopUp {
        engine::Ref<engine::Entity> entity;
        engine::Ref<engine::RectTransform> rect;
        engine::Ref<engine::Text> text;
        float age = 0.0f;
        bool live = false;
        glm::vec2 start{0.0f};
    };

    [[nodiscard]] PopUp& freePopUp();
    [[nodiscard]] PopUp makePopUp();
    void animate(PopUp& popUp) const;

    std::vector<PopUp> popUps_;
};

}  // namespace racing
