/*
 * Fits the UI texts of a draw list in three passes over the items. The first fits each text on its
 * own, the second finds the smallest pixel size in each caption group, and the third refits the
 * larger captions of a group at that size. Results, strings and groups all share the index of
 * their item.
 */
#include "engine/render/gl/DrawnTexts.hpp"

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/Entity.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CaptionGroups.hpp"
#include "engine/ui/Text.hpp"

namespace engine::gl {

std::vector<std::optional<TextLayout::Fitted>> DrawnTexts::of(
    FontLibrary& fonts, const UiSystem& ui, const std::vector<UiSystem::DrawItem>& items) {
    std::vector<std::optional<TextLayout::Fitted>> drawn(items.size());
    std::vector<std::string> shown(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const UiSystem::DrawItem& item = items[i];
        const Text* text = item.entity->getComponent<Text>();
        if (!text) {
            continue;
        }
        shown[i] = ui.shownText(*text);
        if (!shown[i].empty()) {
            drawn[i] = TextLayout::drawn(fonts, shown[i], item.screenRect.size, text->fontSize(),
                                         text->bestFitMinSize(), item.canvas->scaleFactor(),
                                         ui.textScale());
        }
    }
    const std::vector<int> groups = CaptionGroups::of(items);
    std::map<int, int> smallest;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (groups[i] != CaptionGroups::kNone && drawn[i]) {
            // try_emplace leaves an existing entry alone, so min does the work from the second
            // caption on: sizes 18, 14 and 16 leave 14.
            const auto [at, added] = smallest.try_emplace(groups[i], drawn[i]->pixelSize);
            at->second = std::min(at->second, drawn[i]->pixelSize);
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Items outside a group find nothing here, because kNone is never put in the map.
        const auto group = smallest.find(groups[i]);
        if (!drawn[i] || group == smallest.end() || drawn[i]->pixelSize <= group->second) {
            continue;
        }
        // Smaller than it fitted on its own, so it fits whole at the group's size.
        const int size = group->second;
        // Passing the same value as both sizes pins the fit to the group's size.
        drawn[i] = TextLayout::fit(fonts, shown[i], items[i].screenRect.size, size, size);
    }
    return drawn;
}

}  // namespace engine::gl
