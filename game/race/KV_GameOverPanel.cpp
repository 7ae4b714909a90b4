/*
 * Fills and reveals the results panel once the player's run has ended. While enabled, the panel
 * listens for the player's death, which starts a routine that waits, reads the run's figures from
 * the player handler, writes them with the money into the labels and then broadcasts the
 * animations. Labels and rows are optional references and are skipped when absent. The order
 * inside the routine matters: the count-up starts from labels that are already filled.
 */
#include "game/race/KV_GameOverPanel.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Entity.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/race/KV_PlayerHandler.hpp"
#include "game/race/RunRules.hpp"
#include "game/rewards/QM_ExpSystem.hpp"
#include "template/animations/KV_ButtonSlideAnimation.hpp"
#include "template/animations/KV_CountAnimation.hpp"
#include "template/assets/KV_VantorroProperties.hpp"

namespace game {
namespace {

/// `value` with `decimals` decimals, as the results show measures ("F0", "F1", "F2").
[[nodiscard]] std::string fixed(double value, int decimals) {
    char text[64];  // a float's 39 integer digits and the decimals fit
    // to_chars ignores the locale, so the decimal point is a dot on every machine. It writes no
    // terminator, which is why the string is built up to result.ptr.
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

void show(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* shown = label.get()) {
        shown->setText(std::move(text));
    }
}

[[nodiscard]] const racing::KV_VantorroProperties& properties() {
    return racing::KV_VantorroProperties::Instance();
}

}  // namespace

int KV_GameOverPanel::totalDistanceMoneyMP() {
    return properties()._totalDistanceMoneyMP;
}

int KV_GameOverPanel::totalNearMissMoneyMP() {
    return properties()._totalNearMissMoneyMP;
}

int KV_GameOverPanel::totalOverspeedMoneyMP() {
    return properties()._totalOverspeedMoneyMP;
}

int KV_GameOverPanel::totalOppositeDirectionMP() {
    return properties()._totalOppositeDirectionMP;
}

// Paired with onDisable, which gives the subscription back, so a disabled panel no longer reacts
// and its lambda, which holds this, is not called.
void KV_GameOverPanel::onEnable() {
    diedSubscription_ = KV_PlayerHandler::OnPlayerDied.subscribe(
        *this, [this](KV_PlayerHandler& player) { KV_PlayerHandler_OnPlayerDied(player); });
}

void KV_GameOverPanel::onDisable() {
    KV_PlayerHandler::OnPlayerDied.unsubscribe(diedSubscription_);
}

void KV_GameOverPanel::KV_PlayerHandler_OnPlayerDied(KV_PlayerHandler& player) {
    // The routine gets a Ref instead of the plain reference, because the car may be destroyed
    // during the wait that follows.
    startRoutine(DisplayResults(engine::Ref<KV_PlayerHandler>(&player)));
}

engine::Routine KV_GameOverPanel::DisplayResults(engine::Ref<KV_PlayerHandler> player) {
    co_await engine::waitRealSeconds(kResultsDelay);
    // Looked up only after the wait, so the figures are those of this moment and a vanished car
    // ends the routine before the panel is revealed.
    const KV_PlayerHandler* run = player.get();
    if (!run) {
        engine::Log::warning("Results panel " + entity().path() +
                             ": the run ended but its car is gone; no results to show");
        co_return;
    }
    if (engine::Entity* body = content.get()) {
        body->setActive(true);
    }
    // The labels have to hold their final values before the "GetNumber" broadcast below, which
    // sets off the counting.
    showFigures(*run);
    showMoney(*run);
    refreshExperience();
    engine::Log::info(std::to_string(moneySon));
    entity().broadcastMessage(racing::KV_ButtonSlideAnimation::kAnimateMessage);
    entity().broadcastMessage(racing::KV_CountAnimation::kGetNumberMessage);
    // After "GetNumber", so the tokens are shown as they are rather than counted up.
    show(totalToken, std::to_string(run->tokenForGame));
}

void KV_GameOverPanel::showFigures(const KV_PlayerHandler& run) {
    // Floored first because formatting with no decimals rounds: a score of 1234.7 shows as 1234,
    // where fixed alone would give 1235.
    show(totalScore, fixed(std::floor(run.score), 0));
    show(totalDistance, fixed(run.distance, 2));
    show(totalNearMiss, std::to_string(run.nearMisses));
    show(totalOverspeed, fixed(run.highSpeedTotal, 1));
    show(totalOppositeDirection, fixed(run.opposideDirectionTotal, 1));
}

void KV_GameOverPanel::showMoney(const KV_PlayerHandler& run) {
    // Filled by position, and all four rates are integers, so two swapped arguments would still
    // compile and pay the wrong rate. The measures below follow the same order.
    const run_rules::MoneyRates rates{totalDistanceMoneyMP(), totalNearMissMoneyMP(),
                                      totalOverspeedMoneyMP(), totalOppositeDirectionMP()};
    const run_rules::RunMeasures measures{run.distance, run.nearMisses, run.highSpeedTotal,
                                          run.opposideDirectionTotal};
    const run_rules::MoneyBreakdown money = run_rules::baseMoney(measures, rates);
    show(totalDistanceMoney, std::to_string(money.distance));
    show(totalNearMissMoney, std::to_string(money.nearMiss));
    show(totalOverspeedMoney, std::to_string(money.overspeed));
    show(totalOppositeDirectionMoney, std::to_string(money.oppositeDirection));
    show(totalMissionBonusMoney, std::to_string(run.missionBonus));
    showMissionBonusRow(run.bonusOnOffer);
    // The total is moneySon as it stands, not a sum of the rows above.
    show(totalMoney, std::to_string(moneySon));
}

// Shows or hides the bonus row and, the first time it is hidden, moves the rows after it up by one
// place. With places at -40 (bonus), -80 and -120, the two rows below end at -40 and -80.
void KV_GameOverPanel::showMissionBonusRow(bool shown) {
    engine::Entity* row = missionBonusRow.get();
    if (!row) {
        return;
    }
    row->setActive(shown);
    engine::Entity* rows = row->parent();
    if (shown || bonusRowClosed_ || !rows) {
        return;
    }
    // Remembered because the shift is relative to the current places: running it a second time
    // would move the rows up once more.
    bonusRowClosed_ = true;
    // Each row below takes the place of the one above it, so the rows keep their even pitch.
    const auto& siblings = rows->children();
    // The list is the row's own parent's, so the search finds the row, and stepping past it gives
    // the next row or the end.
    auto below = std::find(siblings.begin(), siblings.end(), row);
    glm::vec2 freed = row->getComponent<engine::RectTransform>()->anchoredPosition();
    for (++below; below != siblings.end(); ++below) {
        if (auto* place = (*below)->getComponent<engine::RectTransform>()) {
            // The old place is saved before it is overwritten, since the next row moves into it.
            // Siblings without a RectTransform are passed over and do not use up a place.
            const glm::vec2 own = place->anchoredPosition();
            place->setAnchoredPosition(freed);
            freed = own;
        }
    }
}

void KV_GameOverPanel::refreshExperience() {
    if (auto* experience = entity().getComponent<QM_ExpSystem>()) {
        experience->RefreshExp();
    }
}

}  // namespace game
