/*
 * Turns the stored career level into a row index and scrolls that row into view; a missing list or
 * an empty container leaves the scroll alone.
 */
#include "game/career/CareerBoardView.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "game/career/QM_CarrierLevel.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"

namespace game {

void CareerBoardView::onEnable() {
    engine::ScrollList* scroll = list.get();
    const engine::Entity* rows = entries.get();
    if (!scroll || !rows || rows->children().empty()) {
        return;
    }
    const int level = profileOf(engine()).getInt(keys::kCarrierLevel);
    const int last = static_cast<int>(rows->children().size()) - 1;
    // Level 7 shows the eighth row. Once the level reaches the mission count it shows row 0, and
    // the clamp keeps a level beyond the last row on that last row.
    const int shown = level >= QM_CarrierLevel::kMissionCount ? 0 : std::clamp(level, 0, last);
    scroll->scrollToShow(*rows->children()[static_cast<std::size_t>(shown)]);
}

}  // namespace game
