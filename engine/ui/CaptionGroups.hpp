#pragma once

#include <vector>

#include "engine/ui/UiSystem.hpp"

namespace engine {

/// Texts that belong together: the labels of a row or list of equal buttons, cards or rows
/// (faces or bare rows of one size under one parent, or filling bare holders under it, each
/// with a label of the same name and font settings), and labels of one size and font settings
/// side by side under one parent (a column of captions). A row whose captions each grew or
/// shrank to their own box would read at mixed sizes, so they are drawn at the size of the one
/// that fits least. Groups that share a text are one group: a table's figures across its rows.
class CaptionGroups {
public:
    /// For each item of `items`, the index of its group, or `kNone` for a text that stands on its
    /// own (and for items that are not texts). Groups hold two captions or more.
    [[nodiscard]] static std::vector<int> of(const std::vector<UiSystem::DrawItem>& items);

    static constexpr int kNone = -1;
};

}  // namespace engine
