#include "engine/ui/CaptionGroups.hpp"

#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/core/Entity.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace engine {
namespace {

/// What makes texts alike: a parent they share, a size in whole pixels (their faces' or their
/// own), the label's name where it is a face's label, and the font settings.
using Likeness = std::tuple<const Entity*, long, long, std::string, int, int>;

/// The group a text ends up in, following the merges of groups that share a text.
std::size_t rootOf(std::vector<std::size_t>& parents, std::size_t i) {
    while (parents[i] != i) {
        parents[i] = parents[parents[i]];
        i = parents[i];
    }
    return i;
}

/// The entity a face stands for in its row: the face itself, or the bare holder it fills (one
/// that only shows and hides it), whose siblings are the face's row.
const Entity& standingOf(const Entity& face, const UiRect& rect) {
    const Entity* at = &face;
    while (const Entity* holder = at->parent()) {
        const auto* holderRect = holder->getComponent<RectTransform>();
        const bool bare = !holder->getComponent<Image>() && !holder->getComponent<Button>();
        if (!bare || !holderRect || !holder->parent() || !(holderRect->screenRect() == rect)) {
            break;
        }
        at = holder;
    }
    return *at;
}

}  // namespace

std::vector<int> CaptionGroups::of(const std::vector<UiSystem::DrawItem>& items) {
    std::unordered_map<const Entity*, const UiRect*> faces;
    for (const UiSystem::DrawItem& item : items) {
        if (item.entity->getComponent<Image>() || item.entity->getComponent<Button>()) {
            faces[item.entity] = &item.screenRect;
        }
    }
    std::map<Likeness, std::size_t> firstAlike;
    std::vector<std::size_t> parents(items.size());
    std::iota(parents.begin(), parents.end(), std::size_t{0});
    std::vector<bool> joined(items.size(), false);
    auto join = [&](const Likeness& likeness, std::size_t i) {
        const auto [first, added] = firstAlike.try_emplace(likeness, i);
        if (!added) {
            parents[rootOf(parents, i)] = rootOf(parents, first->second);
            joined[i] = joined[first->second] = true;
        }
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Entity& label = *items[i].entity;
        const Text* text = label.getComponent<Text>();
        const Entity* parent = label.parent();
        if (!text || !parent) {
            continue;
        }
        const int font = text->fontSize();
        const int fit = text->bestFitMinSize();
        // Labels side by side: of one size under one parent (a column of captions, a table's
        // figures in a row).
        const glm::vec2 own = items[i].screenRect.size;
        join({parent, std::lround(own.x), std::lround(own.y), "", font, fit}, i);
        // The same label on each of a row of equal faces or bare rows (the captions of equal
        // buttons, the names of a list's rows).
        const auto face = faces.find(parent);
        const auto* parentRect = parent->getComponent<RectTransform>();
        if (parent->parent() && (face != faces.end() || parentRect)) {
            const UiRect rect = face != faces.end() ? *face->second : parentRect->screenRect();
            const Entity* row = standingOf(*parent, rect).parent();
            join({row, std::lround(rect.size.x), std::lround(rect.size.y), label.name(), font, fit},
                 i);
        }
    }
    std::vector<int> groups(items.size(), kNone);
    std::map<std::size_t, int> numbers;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (joined[i]) {
            const auto [number, added] =
                numbers.try_emplace(rootOf(parents, i), static_cast<int>(numbers.size()));
            groups[i] = number->second;
        }
    }
    return groups;
}

}  // namespace engine
