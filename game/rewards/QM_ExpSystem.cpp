/*
 * Shows the profile's experience as a level, a progress bar and a text. Every frame it reads the
 * points again, checks the threshold table, derives the level and then writes the widgets. The
 * order matters: the table check and the level clamp are what make the later indexing valid.
 */
#include "game/rewards/QM_ExpSystem.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"

namespace game {
namespace {

/// Why `limits` cannot be a level table, or empty when it can.
[[nodiscard]] std::string tableFault(const std::vector<int>& limits) {
    if (limits.size() < static_cast<std::size_t>(QM_ExpSystem::kThresholdCount)) {
        return "it has " + std::to_string(limits.size()) + " entries";
    }
    // The search returns the first entry of a pair that does not rise, and equal neighbours count:
    // 500, 1200, 1200 reports entry 2 against entry 1.
    const auto notRising = std::adjacent_find(limits.begin(), limits.end(),
                                              [](int below, int above) { return above <= below; });
    if (notRising != limits.end()) {
        const auto index = notRising - limits.begin();
        return "entry " + std::to_string(index + 1) + " (" + std::to_string(*(notRising + 1)) +
               ") is not above entry " + std::to_string(index) + " (" + std::to_string(*notRising) +
               ")";
    }
    return {};
}

}  // namespace

void QM_ExpSystem::start() {
    RefreshExp();
}

void QM_ExpSystem::update() {
    RefreshExp();
}

void QM_ExpSystem::RefreshExp() {
    exp = profileOf(engine()).getInt(keys::kExp, 0);
    if (!tableAccepted()) {
        return;
    }
    // With too few points for level 1 the current expLevel stands, so it still has to pass the
    // range check below.
    if (const int level = levelAbove(exp); level > 0) {
        expLevel = level;
    }
    keepLevelInTable();
    show();
}

bool QM_ExpSystem::tableAccepted() {
    const std::string fault = tableFault(expLevelLimits);
    if (fault.empty()) {
        refusedTable_.reset();
        return true;
    }
    // This runs every frame, so a table is reported once and remembered. A different bad table is
    // reported anew, as is the same one after a good table in between.
    if (refusedTable_ != expLevelLimits) {
        engine::Log::error("Experience levels on " + entity().path() + ": the table needs " +
                           std::to_string(kThresholdCount) +
                           " strictly increasing thresholds, but " + fault +
                           "; the display is left as it is");
        refusedTable_ = expLevelLimits;
    }
    return false;
}

int QM_ExpSystem::levelAbove(int points) const {
    // Searching from the top makes the first threshold passed the highest one. With the game's
    // table 1200 points are level 1 and 1201 are level 2.
    for (int i = kHighestLevel - 1; i >= 0; --i) {
        if (points > expLevelLimits[static_cast<std::size_t>(i)]) {
            return i + 1;
        }
    }
    return 0;
}

void QM_ExpSystem::keepLevelInTable() {
    // levelAbove stays within the range, so only a level set elsewhere can fail here.
    if (expLevel >= 0 && expLevel <= kHighestLevel) {
        return;
    }
    const int kept = std::clamp(expLevel, 0, kHighestLevel);
    engine::Log::warning("Experience level " + std::to_string(expLevel) + " on " + entity().path() +
                         " is outside 0 to " + std::to_string(kHighestLevel) + "; using " +
                         std::to_string(kept));
    expLevel = kept;
}

void QM_ExpSystem::show() const {
    const auto level = static_cast<std::size_t>(expLevel);
    // The bar spans the current level alone: 1500 points are level 2, so it runs from 1200 to 2200
    // and the text reads "EXP 1500/2200".
    const int floor = level == 0 ? 0 : expLevelLimits[level - 1];
    const int ceiling = expLevelLimits[level];
    if (auto* slider = expSlider.get()) {
        slider->setMinValue(static_cast<float>(floor));
        slider->setMaxValue(static_cast<float>(ceiling));
        slider->setValue(static_cast<float>(exp));
    }
    if (auto* text = expText.get()) {
        text->setText("EXP " + std::to_string(exp) + "/" + std::to_string(ceiling));
    }
    if (auto* text = expLvlText.get()) {
        text->setText(std::to_string(expLevel));
    }
}

}  // namespace game
