/*
 * Keeps the race HUD in step with one run. Waking records where the sliding panels rest, and a
 * spawn notice later supplies the run to show; until then nothing is refreshed. Two paths then
 * read that run: a timed routine rewrites the labels and the escape's slider, siren and pursuer
 * height, while the frame update slides the panels, switches the time panel, pursuer and hint, and
 * turns the needle. Both leave the run unchanged and skip widgets that are not set.
 */
#include "game/race/RaceDashboardDisplay.hpp"

#include "game/online/NetView.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"
#include "game/race/KV_GamePlayHandler.hpp"
#include "game/race/KV_PlayerHandler.hpp"
#include "platform/vehicle/VehicleController.hpp"

namespace game {
namespace {

constexpr float kNeedleRestRpm = 1500.0f;
constexpr float kNeedleRestAngle = 35.0f;
constexpr float kNeedleZeroAngle = 70.0f;
constexpr float kRpmPerDegree = 52.0f;
// A chain of one is not announced; the panel first slides in with "x2".
constexpr int kComboShownFrom = 2;
// A stretch has to pass this mark, so a momentary one does not bring its panel in.
constexpr float kStretchShownAfter = 0.1f;
// The lead is drawn as metres to the pursuer: a full lead of 100 is 500 m.
constexpr float kMetresPerLead = 5.0f;
// The pursuer's whole climb stays above the bottom banner: lane pixels per point of lead.
constexpr float kPursuerPixelsPerLead = 2.0f;

/// `value` with `decimals` decimals ("F0", "F1", "F2").
[[nodiscard]] std::string fixed(double value, int decimals) {
    char text[64];  // a float's 39 integer digits and the decimals fit
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    // to_chars writes no terminator, so the string ends at the returned pointer. It also ignores
    // the locale, and the decimal separator stays a dot.
    return std::string(text, result.ptr);
}

/// `value` rounded to a whole number, halves away from zero, with at least `digits` digits
/// ("00", "000").
[[nodiscard]] std::string padded(double value, int digits) {
    char text[64];
    // The star takes the width from `digits`: 7.5 with two digits gives "08", and a longer number
    // is not cut.
    std::snprintf(text, sizeof text, "%0*lld", digits, std::llround(value));
    return text;
}

void show(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* shown = label.get()) {
        shown->setText(std::move(text));
    }
}

/// The image on `label`'s entity or the nearest one above it.
[[nodiscard]] engine::Image* panelOf(const engine::Ref<engine::Text>& label) {
    engine::Text* text = label.get();
    return text ? text->entity().getComponentInParent<engine::Image>() : nullptr;
}

[[nodiscard]] engine::RectTransform* rectOf(const engine::Ref<engine::Image>& image) {
    engine::Image* shown = image.get();
    return shown ? shown->entity().getComponent<engine::RectTransform>() : nullptr;
}

// Without an image or a rect the position is zero, which does no harm because slidePanels skips
// such a panel too.
[[nodiscard]] glm::vec2 restingPosition(const engine::Ref<engine::Image>& image) {
    engine::RectTransform* rect = rectOf(image);
    return rect ? rect->anchoredPosition() : glm::vec2(0.0f);
}

void setActive(const engine::Ref<engine::Image>& image, bool active) {
    // update() asks for this every frame, so the entity is touched only when its state really
    // changes.
    if (engine::Image* shown = image.get(); shown && shown->entity().activeSelf() != active) {
        shown->entity().setActive(active);
    }
}

}  // namespace

// From 1500 rpm up the angle drops one degree per 52 rpm: 5200 rpm gives 70 - 100 = -30.
float RaceDashboardDisplay::needleAngle(float rpm) {
    return rpm >= kNeedleRestRpm ? kNeedleZeroAngle - rpm / kRpmPerDegree : kNeedleRestAngle;
}

// The siren grows louder as the pursuer closes in: silent at a lead of 55 or more, 0.3 at 22 and
// 0.5 at 0.
float RaceDashboardDisplay::sirenVolume(float bombHealth) {
    return std::clamp(0.5f - bombHealth / 110.0f, 0.0f, 1.0f);
}

void RaceDashboardDisplay::awake() {
    comboMImage = panelOf(combo);
    highSpeedImage = panelOf(highSpeed);
    oppositeDirectionImage = panelOf(oppositeDirection);
    // The resting positions must be read before the first slide; read later, a panel's hidden or
    // half-way place would become its target.
    comboDefPos = restingPosition(comboMImage);
    highSpeedDefPos = restingPosition(highSpeedImage);
    oppositeDirectionDefPos = restingPosition(oppositeDirectionImage);
    timeAttackImage = panelOf(timeLeft);
}

// The refresh starts here rather than at wake-up: enabling follows wake-up at once and restarts
// it anyway, and a behaviour runs no routine before it is enabled.
void RaceDashboardDisplay::onEnable() {
    spawnedSubscription_ = KV_PlayerHandler::OnPlayerSpawned.subscribe(
        *this, [this](KV_PlayerHandler& player) { OnPlayerSpawned(player); });
    // Stopping first keeps a second enabling from leaving two refresh loops running side by side.
    stopAllRoutines();
    startRoutine(LateDisplay());
}

void RaceDashboardDisplay::onDisable() {
    KV_PlayerHandler::OnPlayerSpawned.unsubscribe(spawnedSubscription_);
}

void RaceDashboardDisplay::OnPlayerSpawned(KV_PlayerHandler& player) {
    // In a duel the opponent's replica announces itself too; it must not take the display.
    if (NetView::isRemote(player.entity())) {
        return;
    }
    // Outside a room any car that is not remote takes the display, and a later spawn replaces an
    // earlier one. In a room only the local player's car does.
    if (!room.inRoom() || room.isLocalPlayers(player)) {
        handler = &player;
    }
}

bool RaceDashboardDisplay::escapeRace() const {
    const KV_GamePlayHandler* race = KV_GamePlayHandler::instance(engine());
    return race && race->mode == Mode::Bomb;
}

bool RaceDashboardDisplay::timeAttack() const {
    const KV_GamePlayHandler* race = KV_GamePlayHandler::instance(engine());
    return race && race->mode == Mode::TimeAttack;
}

engine::Routine RaceDashboardDisplay::LateDisplay() {
    for (;;) {
        co_await engine::waitSeconds(kRefreshInterval);
        // The run is looked up afresh after each wait, because a spawn may have set or replaced it
        // in the meantime.
        if (const KV_PlayerHandler* run = handler.get()) {
            refreshLabels(*run);
            if (escapeRace()) {
                refreshEscape(*run);
            }
        }
    }
}

void RaceDashboardDisplay::refreshLabels(const KV_PlayerHandler& run) const {
    show(score, fixed(run.score, 0));
    show(speed, fixed(run.speed, 0));
    show(distance, fixed(run.distance, 2) + " km");
    show(highSpeed, fixed(run.highSpeedCurrent, 1));
    show(oppositeDirection, fixed(run.opposideDirectionCurrent, 1));
    // Two digits keep the label's width steady: 7.4 seconds left reads "07".
    show(timeLeft, padded(run.timeLeft, 2));
    show(combo, "x" + std::to_string(run.combo));
}

void RaceDashboardDisplay::refreshEscape(const KV_PlayerHandler& run) const {
    if (engine::Slider* lead = bombSlider.get()) {
        // The slider takes a fraction, so a full lead of 100 becomes 1.
        lead->setValue(run.bombHealth / 100.0f);
    }
    engine::Image* pursuer = polis.get();
    if (!pursuer) {
        return;
    }
    if (auto* siren = pursuer->entity().getComponent<engine::AudioSource>()) {
        siren->setVolume(sirenVolume(run.bombHealth));
    }
    if (engine::RectTransform* rect = rectOf(polis)) {
        // Only the height changes. A lead of 100 puts the pursuer at -200 and a lead of 0 at 0, so
        // it climbs as the lead shrinks.
        rect->setAnchoredPosition(
            {rect->anchoredPosition().x, -kPursuerPixelsPerLead * run.bombHealth});
    }
}

void RaceDashboardDisplay::update() {
    const KV_PlayerHandler* run = handler.get();
    if (!run) {
        return;
    }
    slidePanels(*run);
    showTimePanel();
    showPursuer(*run);
    showEscapeHint(*run);
    turnNeedle(*run);
}

void RaceDashboardDisplay::slidePanels(const KV_PlayerHandler& run) const {
    // The step is a share of the way still to go, so a panel slows as it arrives. At 60 frames a
    // second it is about 0.083; from 0.2 s per frame it is held at 1, which lands on the target
    // instead of overshooting it.
    const float step = std::clamp(kSlideRate * engine().clock().deltaTime(), 0.0f, 1.0f);
    auto slide = [step](const engine::Ref<engine::Image>& panel, glm::vec2 target) {
        if (engine::RectTransform* rect = rectOf(panel)) {
            const glm::vec2 at = rect->anchoredPosition();
            rect->setAnchoredPosition(at + (target - at) * step);
        }
    };
    const glm::vec2 right{1.0f, 0.0f};
    // The sign of each offset picks the side a panel leaves by: combo and oncoming go towards
    // negative x, high speed towards positive x.
    slide(comboMImage,
          run.combo >= kComboShownFrom ? comboDefPos : comboDefPos + right * kComboHiddenOffset);
    slide(highSpeedImage, run.highSpeedCurrent > kStretchShownAfter
                              ? highSpeedDefPos
                              : highSpeedDefPos + right * kHighSpeedHiddenOffset);
    slide(oppositeDirectionImage,
          run.opposideDirectionCurrent > kStretchShownAfter
              ? oppositeDirectionDefPos
              : oppositeDirectionDefPos + right * kOppositeDirectionHiddenOffset);
}

void RaceDashboardDisplay::showTimePanel() const {
    const engine::Text* label = timeLeft.get();
    if (!label || !timeAttackImage) {
        return;
    }
    // The label's own flag is compared with the mode, and the panel is switched only when the two
    // disagree; otherwise it keeps its state.
    const bool labelActive = label->entity().activeSelf();
    if (!timeAttack() && labelActive) {
        setActive(timeAttackImage, false);
    } else if (timeAttack() && !labelActive) {
        setActive(timeAttackImage, true);
    }
}

void RaceDashboardDisplay::showPursuer(const KV_PlayerHandler& run) const {
    setActive(polis, run.bombTriggered);
    setActive(polisIcon, run.bombTriggered);
    engine::Image* badge = polisIcon.get();
    // The distance text is expected on the badge's first child, so reordering the badge's children
    // would silence it.
    if (!run.bombTriggered || !badge || badge->entity().children().empty()) {
        return;
    }
    if (auto* text = badge->entity().children().front()->getComponent<engine::Text>()) {
        // A lead of 12 is 60 metres and reads "060 M".
        text->setText(padded(run.bombHealth * kMetresPerLead, 3) + " M");
    }
}

void RaceDashboardDisplay::showEscapeHint(const KV_PlayerHandler& run) const {
    engine::Text* hint = escapeHint.get();
    if (!hint) {
        return;
    }
    // The hint belongs to the time before the chase: it goes once the escape is triggered, and it
    // is not shown in other modes or without a race controller.
    const bool shown = escapeRace() && !run.bombTriggered;
    if (hint->entity().activeSelf() == shown) {
        return;
    }
    // The limit is read from the profile only as the hint appears, so a change made while it is
    // visible does not alter the text.
    if (shown) {
        const float limit = profileOf(engine()).getFloat(keys::kEscapeSpeedLimit);
        hint->setText("GO ABOVE " + fixed(limit, 0) + " KM/H TO START THE ESCAPE");
    }
    hint->entity().setActive(shown);
}

void RaceDashboardDisplay::turnNeedle(const KV_PlayerHandler& run) const {
    const platform::vehicle::VehicleController* car = run.carController.get();
    engine::Image* needle = devir.get();
    if (!car || !needle) {
        return;
    }
    // All three angles are written together, so the dial's tilt has to be given again with every
    // turn.
    needle->entity().transform().setLocalEulerAngles(
        {kNeedleTilt, 0.0f, needleAngle(car->engineRpm())});
}

}  // namespace game
