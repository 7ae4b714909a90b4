#pragma once

#include <optional>
#include <vector>

#include "engine/render/gl/FontLibrary.hpp"
#include "engine/render/gl/TextLayout.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine::gl {

/// How each text of a draw list is drawn: as `TextLayout::drawn` fits it on its own, except that
/// the captions of a row of equal buttons (`CaptionGroups`) are all drawn at the smallest size
/// any of them takes, so the row reads at one size.
class DrawnTexts {
public:
    /// For each item of `items`, its text as drawn; nothing for an item without a text or with
    /// nothing to show.
    [[nodiscard]] static std::vector<std::optional<TextLayout::Fitted>> of(
        FontLibrary& fonts, const UiSystem& ui, const std::vector<UiSystem::DrawItem>& items);
};

}  // namespace engine::gl
