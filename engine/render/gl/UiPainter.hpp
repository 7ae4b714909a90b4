#pragma once

#include <glm/glm.hpp>

#include "engine/core/Color.hpp"
#include "engine/render/gl/FontLibrary.hpp"
#include "engine/render/gl/SpriteBatch.hpp"
#include "engine/render/gl/TextLayout.hpp"
#include "engine/render/gl/TextureCache.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace engine::gl {

/// Draws the UI model as the UI system lists it, back to front: images (sprite or plain colour,
/// whole or filled), text, and buttons tinted by their state. Rectangles arrive already scaled
/// from the canvas' reference resolution to the screen; text is sized by the same factor.
class UiPainter {
public:
    /// Draws through `batch` with the given texture and font caches.
    UiPainter(SpriteBatch& batch, TextureCache& textures, FontLibrary& fonts)
        : batch_(batch), textures_(textures), fonts_(fonts) {}

    /// Gathers `items` into the batch for a screen of `screenSize` pixels, every text as `ui`
    /// shows it at its text scale; the batch's `draw` draws them.
    void gather(const std::vector<UiSystem::DrawItem>& items, glm::vec2 screenSize,
                const UiSystem& ui);

    /// The tint a button's look multiplies its image by.
    [[nodiscard]] static Color stateTint(Button::State state);

private:
    /// Turns screen points by the element's rotation about its pivot.
    struct Placement {
        glm::vec2 pivot{0.0f};
        float cosine = 1.0f;
        float sine = 0.0f;

        [[nodiscard]] glm::vec2 apply(glm::vec2 point) const;
    };

    void drawImage(const Image& image, const UiRect& rect, const Placement& placement,
                   const glm::vec4& color);
    void drawRadial(GLuint texture, const Image& image, const UiRect& rect,
                    const Placement& placement, const glm::vec4& color, glm::vec4 uvRect);
    /// Draws `fitted`, the text as the player reads it at the size it is drawn, laid out as
    /// `text` asks.
    void drawText(const TextLayout::Fitted& fitted, const Text& text, const UiRect& rect,
                  const Placement& placement, const glm::vec4& color);
    [[nodiscard]] static Placement placementOf(const UiSystem::DrawItem& item);

    SpriteBatch& batch_;
    TextureCache& textures_;
    FontLibrary& fonts_;
};

}  // namespace engine::gl
