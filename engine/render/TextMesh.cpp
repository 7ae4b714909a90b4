#include "engine/render/TextMesh.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/Entity.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

struct TextBlock {
    std::size_t columns = 0;  // characters on the longest line
    std::size_t lines = 1;
};

TextBlock measure(const std::string& text) {
    TextBlock block;
    std::size_t column = 0;
    for (const char c : text) {
        if (c == '\n') {
            ++block.lines;
            column = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            // UTF-8 continuation bytes belong to the character before them.
            block.columns = std::max(block.columns, ++column);
        }
    }
    return block;
}

/// Where the anchor sits across the block, 0 at the left (or bottom) and 1 at the right (top).
glm::vec2 anchorPoint(TextAnchor anchor) {
    const auto index = static_cast<int>(anchor);
    const float across = static_cast<float>(index % 3) * 0.5f;
    const float up = 1.0f - static_cast<float>(index / 3) * 0.5f;
    return {across, up};
}

}  // namespace

void TextMesh::setCharacterSize(float size) {
    if (!(std::isfinite(size) && size > 0.0f)) {
        Log::warning("TextMesh on " + entity().path() + ": character size " + std::to_string(size) +
                     " refused");
        return;
    }
    characterSize_ = size;
}

Bounds TextMesh::localBounds() const {
    if (text_.empty()) {
        return {};
    }
    const TextBlock block = measure(text_);
    const glm::vec2 size(static_cast<float>(block.columns) * kCharacterAdvance * characterSize_,
                         static_cast<float>(block.lines) * characterSize_);
    const glm::vec2 low = -anchorPoint(anchor_) * size;
    return Bounds::fromMinMax(glm::vec3(low, 0.0f), glm::vec3(low + size, 0.0f));
}

}  // namespace engine
