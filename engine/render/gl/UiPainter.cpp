/*
 * Converts the UI's draw items into triangles for the sprite batch. gather() first obtains the
 * fitted texts for all items, then starts a new batch and visits the items in order, adding each
 * one's image and then its text, so a label lies over its own background. Every corner is computed
 * in the unrotated screen rectangle and then turned about the item's pivot by its Placement.
 * Nothing is drawn by these methods: the batch holds the vertices until its own draw() is called.
 * Textures and glyph pages, however, are fetched during gathering.
 */
#include "engine/render/gl/UiPainter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "engine/core/Entity.hpp"
#include "engine/render/gl/DrawnTexts.hpp"
#include "engine/render/gl/TextLayout.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace engine::gl {
namespace {

glm::vec4 toVec4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

/// The sprite's rectangle as texture coordinates: x0, y0 (top), x1, y1 (bottom). An image
/// without one reads the white texture's texel at its centre all over, which a software renderer
/// fetches without stepping or clamping.
glm::vec4 uvRectOf(const Image& image) {
    const auto& sprite = image.sprite();
    if (!sprite || !sprite->texture() || sprite->texture()->empty()) {
        return glm::vec4(0.5f);
    }
    // Pixel edges divided by the texture's size: a 32 by 16 rectangle at (64, 0) in a 128 by 64
    // texture gives 0.5, 0, 0.75, 0.25.
    const auto w = static_cast<float>(sprite->texture()->width());
    const auto h = static_cast<float>(sprite->texture()->height());
    const PixelRect& r = sprite->rect();
    return {static_cast<float>(r.x) / w, static_cast<float>(r.y) / h,
            static_cast<float>(r.x + r.width) / w, static_cast<float>(r.y + r.height) / h};
}

/// The texture coordinate at a point of the rectangle given as fractions across it (y up).
glm::vec2 uvAt(const glm::vec4& uvRect, glm::vec2 fraction) {
    // Fractions count up from the bottom while v counts down from the top, so y runs from the
    // rectangle's w to its y. When all four values are 0.5, every fraction gives the same texel.
    return {uvRect.x + (uvRect.z - uvRect.x) * fraction.x,
            uvRect.w + (uvRect.y - uvRect.w) * fraction.y};
}

}  // namespace

glm::vec2 UiPainter::Placement::apply(glm::vec2 point) const {
    // Counter-clockwise rotation with y up: at 90 degrees a point 10 to the right of the pivot
    // lands 10 above it.
    const glm::vec2 d = point - pivot;
    return pivot + glm::vec2(d.x * cosine - d.y * sine, d.x * sine + d.y * cosine);
}

Color UiPainter::stateTint(Button::State state) {
    switch (state) {
        case Button::State::Highlighted:
            return {0.9f, 0.9f, 0.9f, 1.0f};
        case Button::State::Pressed:
            return {0.7f, 0.7f, 0.7f, 1.0f};
        case Button::State::Disabled:
            return {0.75f, 0.75f, 0.75f, 0.5f};
        case Button::State::Normal:
            break;
    }
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

UiPainter::Placement UiPainter::placementOf(const UiSystem::DrawItem& item) {
    Placement placement;
    const RectTransform* rect = item.entity->getComponent<RectTransform>();
    const glm::vec2 pivot = rect ? rect->pivot() : glm::vec2(0.5f);
    // The pivot is a fraction of the rectangle: for a minimum of (100, 50), a size of (200, 40)
    // and a pivot of (0.5, 0), the item turns about (200, 50). Without a RectTransform it turns
    // about its centre.
    placement.pivot = item.screenRect.min + item.screenRect.size * pivot;
    const float radians = glm::radians(item.entity->transform().eulerAngles().z);
    placement.cosine = std::cos(radians);
    placement.sine = std::sin(radians);
    return placement;
}

void UiPainter::gather(const std::vector<UiSystem::DrawItem>& items, glm::vec2 screenSize,
                       const UiSystem& ui) {
    // Entry i belongs to item i; an empty entry means that no text is drawn for that item.
    const std::vector<std::optional<TextLayout::Fitted>> drawn = DrawnTexts::of(fonts_, ui, items);
    batch_.begin(screenSize);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const UiSystem::DrawItem& item = items[i];
        const Placement placement = placementOf(item);
        const Button* button = item.entity->getComponent<Button>();
        // The button's tint multiplies only the image colour; the text below keeps its own.
        const glm::vec4 tint = button ? toVec4(stateTint(button->state())) : glm::vec4(1.0f);
        if (const Image* image = item.entity->getComponent<Image>()) {
            drawImage(*image, item.screenRect, placement, toVec4(image->color()) * tint);
        }
        const Text* text = item.entity->getComponent<Text>();
        if (text && drawn[i]) {
            drawText(*drawn[i], *text, item.screenRect, placement, toVec4(text->color()));
        }
    }
}

void UiPainter::drawImage(const Image& image, const UiRect& rect, const Placement& placement,
                          const glm::vec4& color) {
    if (color.a <= 0.0f) {
        return;
    }
    const GLuint texture =
        textures_.textureFor(image.sprite() ? image.sprite()->texture() : nullptr);
    const glm::vec4 uvRect = uvRectOf(image);
    // Upper-right corner of the visible part, as a fraction of the rectangle. The same fractions
    // choose the texture coordinates, so a horizontal fill of 0.25 shows the left quarter of the
    // sprite uncompressed.
    glm::vec2 to{1.0f};
    if (image.type() == Image::Type::Filled) {
        const float fill = image.fillAmount();
        if (fill <= 0.0f) {
            return;
        }
        if (image.fillMethod() == Image::FillMethod::Radial360) {
            drawRadial(texture, image, rect, placement, color, uvRect);
            return;
        }
        (image.fillMethod() == Image::FillMethod::Horizontal ? to.x : to.y) = fill;
    }
    auto corner = [&](glm::vec2 fraction) {
        return SpriteBatch::Vertex{placement.apply(rect.min + rect.size * fraction),
                                   uvAt(uvRect, fraction), color};
    };
    batch_.quad(texture, corner({0.0f, 0.0f}), corner({to.x, 0.0f}), corner(to),
                corner({0.0f, to.y}));
}

void UiPainter::drawRadial(GLuint texture, const Image& image, const UiRect& rect,
                           const Placement& placement, const glm::vec4& color, glm::vec4 uvRect) {
    // Clockwise from the top. The edge between two corners is straight, so the fan needs a
    // vertex only where the sweep starts, at each corner it passes and where it ends.
    constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
    const glm::vec2 half = rect.size * 0.5f;
    // The angle from straight up to the upper-right corner, hence atan2 with x first. A square
    // gives 45 degrees, and by symmetry the other corners lie at 135, 225 and 315.
    const float cornerAngle = std::atan2(half.x, half.y);
    const float sweep = image.fillAmount() * kTurn;
    std::vector<float> angles{0.0f};
    for (const float corner : {cornerAngle, kTurn * 0.5f - cornerAngle, kTurn * 0.5f + cornerAngle,
                               kTurn - cornerAngle}) {
        // The corners come in rising order, so the list stays sorted. A square filled by half gets
        // 0, 45, 135 and 180 degrees, which makes three triangles.
        if (corner < sweep) {
            angles.push_back(corner);
        }
    }
    angles.push_back(sweep);
    auto vertexAt = [&](glm::vec2 fraction) {
        return SpriteBatch::Vertex{placement.apply(rect.min + rect.size * fraction),
                                   uvAt(uvRect, fraction), color};
    };
    auto edgePoint = [&](float angle) {
        const glm::vec2 direction(std::sin(angle), std::cos(angle));
        // The ray from the centre leaves through whichever side it meets first. On a 100 by 100
        // rectangle at 45 degrees both sides are about 70.7 away, which lands on the corner (100,
        // 100). A direction parallel to a side never meets it, so a huge distance takes the place
        // of a division by nearly zero.
        const float reach =
            std::min(std::abs(direction.x) > 1e-6f ? half.x / std::abs(direction.x) : 1e30f,
                     std::abs(direction.y) > 1e-6f ? half.y / std::abs(direction.y) : 1e30f);
        const glm::vec2 point = half + direction * reach;
        // A rectangle without width or height collapses to its centre instead of dividing by zero.
        return vertexAt(rect.size.x > 0.0f && rect.size.y > 0.0f ? point / rect.size
                                                                 : glm::vec2(0.5f));
    };
    const SpriteBatch::Vertex center = vertexAt({0.5f, 0.5f});
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        // The later angle goes first because the sweep is clockwise; the triangles then wind
        // counter-clockwise, like those of a quad.
        batch_.triangle(texture, center, edgePoint(angles[i + 1]), edgePoint(angles[i]));
    }
}

void UiPainter::drawText(const TextLayout::Fitted& fitted, const Text& text, const UiRect& rect,
                         const Placement& placement, const glm::vec4& color) {
    if (color.a <= 0.0f) {
        return;
    }
    // The atlas must be of the fitted size, since the text was wrapped and perhaps cut by that
    // size's measurements.
    GlyphAtlas* atlas = fonts_.atlas(fitted.pixelSize);
    if (!atlas) {
        return;
    }
    // Laid out whole first, so every new glyph is rasterised before its page is uploaded.
    const std::vector<TextLayout::Quad> quads =
        TextLayout::layout(*atlas, fitted.text, rect, text.alignment());
    for (const TextLayout::Quad& q : quads) {
        const GLuint page = atlas->pageTexture(q.page);
        auto vertex = [&](glm::vec2 at, glm::vec2 uv) {
            return SpriteBatch::Vertex{placement.apply(at), uv, color};
        };
        // The quad's minimum is its bottom, but uvMin is the glyph's top, so the lower corners
        // take uvMax.y and the upper ones uvMin.y.
        batch_.quad(page, vertex(q.min, {q.uvMin.x, q.uvMax.y}),
                    vertex({q.max.x, q.min.y}, q.uvMax), vertex(q.max, {q.uvMax.x, q.uvMin.y}),
                    vertex({q.min.x, q.max.y}, q.uvMin));
    }
}

}  // namespace engine::gl
