/*
 * Fills a pattern in one pass from left to right, so a "%s" inside a slot's own text is copied and
 * never filled.
 */
#include "engine/ui/Text.hpp"

namespace engine {

std::string fillSlots(const std::string& pattern, const std::vector<std::string>& slots) {
    if (slots.empty()) {
        return pattern;
    }
    std::string filled;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (next < slots.size() && pattern.compare(i, 2, "%s") == 0) {
            filled += slots[next++];
            ++i;
        } else {
            filled += pattern[i];
        }
    }
    return filled;
}

}  // namespace engine
