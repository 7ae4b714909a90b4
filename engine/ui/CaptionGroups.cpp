#include "engine/ui/CaptionGroups.hpp"

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/core/Entity.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace engine {
namespace {

/// What makes captions alike: the face's parent, the face's size in whole pixels, the label's
/// name and its font settings.
using Likeness = std::tuple<const Entity*, long, long, std::string, int, int>;

}  // namespace

std::vector<int> CaptionGroups::of(const std::vector<UiSystem::DrawItem>& items) {
    std::unordered_map<const Entity*, const UiRect*> faces;
    for (const UiSystem::DrawItem& item : items) {
        if (item.entity->getComponent<Image>() || item.entity->getComponent<Button>()) {
            faces[item.entity] = &item.screenRect;
        }
    }
    std::vector<int> groups(items.size(), kNone);
    std::map<Likeness, std::vector<std::size_t>> alike;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Entity& label = *items[i].entity;
        const Text* text = label.getComponent<Text>();
        const Entity* face = label.parent();
        const auto faceRect = face ? faces.find(face) : faces.end();
        if (!text || faceRect == faces.end() || !face->parent()) {
            continue;
        }
        const glm::vec2 size = faceRect->second->size;
        alike[{face->parent(), std::lround(size.x), std::lround(size.y), label.name(),
               text->fontSize(), text->bestFitMinSize()}]
            .push_back(i);
    }
    int next = 0;
    for (const auto& [likeness, members] : alike) {
        if (members.size() < 2) {
            continue;
        }
        for (const std::size_t member : members) {
            groups[member] = next;
        }
        ++next;
    }
    return groups;
}

}  // namespace engine
