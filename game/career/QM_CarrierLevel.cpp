/*
 * Shows one mission entry as locked, selected or available and passes the chosen mission on to the
 * board and the start control. start() compares the stored career level with the entry's index:
 * equal is the newest, a higher level means won, a lower one locked. missionSelected() then moves
 * the selection, which the entries share through the static lastSelected. It fills the labels and
 * copies the parameters, so the start control holds the mission selected last.
 */
#include "game/career/QM_CarrierLevel.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/career/QM_CarrierStart.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"

namespace game {

// Reordering the entries in the list changes which mission each one stands for. An entry without a
// parent counts as mission 0.
int QM_CarrierLevel::missionIndex() const {
    const engine::Entity* list = entity().parent();
    if (!list) {
        return 0;
    }
    const auto& siblings = list->children();
    const auto at = std::find(siblings.begin(), siblings.end(), &entity());
    return static_cast<int>(at - siblings.begin());
}

int QM_CarrierLevel::storedLevel() const {
    return profileOf(engine()).getInt(keys::kCarrierLevel);
}

void QM_CarrierLevel::showLook(int look, bool shown) const {
    if (engine::Entity* marker = entity().child(static_cast<std::size_t>(look))) {
        marker->setActive(shown);
    }
}

void QM_CarrierLevel::start() {
    const int level = storedLevel();
    const int index = missionIndex();
    // All three looks are cleared first, so whatever the scene left visible cannot show beside the
    // right one.
    for (int look : {kLockedLook, kSelectedLook, kAvailableLook}) {
        showLook(look, false);
    }
    if (level == index) {
        showLook(kSelectedLook, true);
        // Has to be set before the call below, which ignores an entry that is not active.
        isActive = true;
        missionSelected();
    } else if (level < index) {
        showLook(kLockedLook, true);
        isActive = false;
    } else {
        showLook(kAvailableLook, true);
        isActive = true;
    }
    // With every mission won, the level is 25 and equals no index from 0 to 24, so the first entry
    // selects itself instead. It is already active, having passed through the last branch above.
    if (level == kMissionCount && index == 0) {
        missionSelected();
    }
    // The newest and the won missions keep a tag of their own, whichever look the selection
    // leaves them in.
    showTag(kNewTag, level == index);
    // At level 3, entries 0 to 2 are tagged won, entry 3 new, and entry 4 onwards neither.
    showTag(kWonTag, level > index);
}

void QM_CarrierLevel::showTag(std::string_view name, bool shown) const {
    if (engine::Entity* tag = entity().findChild(name)) {
        tag->setActive(shown);
    }
}

void QM_CarrierLevel::missionSelected() {
    if (!isActive) {
        return;
    }
    QM_CarrierLevel* previous = lastSelected.get();
    // The old entry goes back to available, not locked, because only an active entry gets this
    // far. Selecting the same entry again skips this step.
    if (previous && previous != this) {
        previous->showLook(kSelectedLook, false);
        previous->showLook(kAvailableLook, true);
    }
    lastSelected = this;
    const int index = missionIndex();
    profileOf(engine()).setInt(keys::kCarrierLastLevel, index);
    const bool won = storedLevel() > index;
    fillBoard(won);
    if (engine::Entity* icon = selectedIcon.get()) {
        auto* iconRect = icon->getComponent<engine::RectTransform>();
        const auto* ownRect = entity().getComponent<engine::RectTransform>();
        // Anchored positions are used only when both objects have a rectangle; otherwise the
        // marker takes the entry's transform position.
        if (iconRect && ownRect) {
            iconRect->setAnchoredPosition(ownRect->anchoredPosition());
        } else {
            icon->transform().setPosition(transform().position());
        }
    }
    handToStart(won);
    showLook(kSelectedLook, true);
    showLook(kAvailableLook, false);
}

void QM_CarrierLevel::fillBoard(bool won) const {
    if (engine::Text* title = missionTitleText.get()) {
        title->setText(missionTitle);
    }
    if (engine::Text* number = missionNoText.get()) {
        number->setText(std::to_string(missionIndex() + 1));
    }
    for (std::size_t line = 0; line < infoText.size(); ++line) {
        if (engine::Text* text = infoText[line].get()) {
            // The first three labels take info[0] to info[2]; the fourth takes info[3] before the
            // win and info[4] after it.
            text->setText(line < 3 ? info[line] : info[won ? 4 : 3]);
        }
    }
}

void QM_CarrierLevel::handToStart(bool won) const {
    engine::Entity* button = startButton.get();
    auto* start = button ? button->getComponent<QM_CarrierStart>() : nullptr;
    if (!start) {
        return;
    }
    start->mode = missionTitle;
    start->timeAttackDistance = timeAttackDistance;
    start->timeAttackTime = timeAttackTime;
    start->escapeDistance = escapeDistance;
    start->escapeMinSpeed = escapeMinSpeed;
    start->comboPiece = comboPiece;
    start->comboTime = comboTime;
    start->isOneWay = isOneWay;
    // A replay of a won mission pays an eighth, rounded down: 500 coins become 62.
    start->coin = won ? coin / 8 : coin;
}

}  // namespace game
