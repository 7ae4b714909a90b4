#pragma once

#include <string>
#include <utility>

#include "engine/core/Color.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

/// Which point of a block of 3D text sits at its entity's origin.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// Text standing in the scene (number plates). It lies in its entity's xy plane, reads along +x
/// with +y up, and faces -z, towards a viewer looking along +z. Lines are `characterSize` high.
class TextMesh : public Renderer {
public:
    /// The advance of one character as a share of its height; the bounds assume every character
    /// is this wide, since the font is the backend's.
    static constexpr float kCharacterAdvance = 0.6f;

    /// Shows nothing until given text.
    TextMesh() : Renderer(RendererKind::Text) {}
    explicit TextMesh(std::string text) : Renderer(RendererKind::Text), text_(std::move(text)) {}

    /// UTF-8; "\n" breaks lines.
    [[nodiscard]] const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    /// The colour of the characters; white by default.
    [[nodiscard]] const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }
    /// The height of a line, in the entity's units.
    [[nodiscard]] float characterSize() const { return characterSize_; }
    /// Refused with a log line unless a positive finite number.
    void setCharacterSize(float size);
    /// The point of the block placed at the entity's origin; upper left by default.
    [[nodiscard]] TextAnchor anchor() const { return anchor_; }
    void setAnchor(TextAnchor anchor) { anchor_ = anchor; }

    /// The block of text, each character `kCharacterAdvance` × `characterSize` wide, placed by
    /// its anchor; flat in z.
    [[nodiscard]] Bounds localBounds() const override;

private:
    std::string text_;
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    float characterSize_ = 1.0f;
    TextAnchor anchor_ = TextAnchor::UpperLeft;
};

}  // namespace engine
