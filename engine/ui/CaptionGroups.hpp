#pragma once

#include <vector>

#include "engine/ui/UiSystem.hpp"

namespace engine {

/// Captions that belong together: the labels of a row or list of equal buttons or cards (faces
/// of one size under one parent, each with a label of the same name and font settings). A row
/// whose captions each grew or shrank to their own face would read at mixed sizes, so they are
/// drawn at the size of the one that fits least.
class CaptionGroups {
public:
    /// For each item of `items`, the index of its group, or `kNone` for a text that stands on its
    /// own (and for items that are not texts). Groups hold two captions or more.
    [[nodiscard]] static std::vector<int> of(const std::vector<UiSystem::DrawItem>& items);

    static constexpr int kNone = -1;
};

}  // namespace engine
