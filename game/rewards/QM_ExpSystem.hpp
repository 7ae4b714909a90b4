#pragma once

#include <optional>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "game/rewards/ExpLevelLimits.hpp"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

/// Turns the stored experience points ("EXP") into the player's level with a table of thresholds
/// and shows points, level and the progress within the level. It refreshes when it starts, every
/// frame, and whenever `RefreshExp` is called.
class QM_ExpSystem : public engine::Behaviour {
public:
    /// Levels above 0 that the table reaches.
    static constexpr int kHighestLevel = 22;
    /// Thresholds a table needs: one upper bound for each level, 0 to `kHighestLevel`.
    static constexpr int kThresholdCount = kHighestLevel + 1;

    /// The points last read from "EXP".
    int exp = 0;
    /// The current level; points at or below the first threshold leave it as it is. A level
    /// outside 0 to `kHighestLevel` is brought into that range with a log line.
    int expLevel = 0;
    /// Entry i is the upper bound of level i, the game's table unless the scene sets another; at
    /// least `kThresholdCount` strictly increasing entries, else it is refused with a log line and
    /// nothing shown changes.
    std::vector<int> expLevelLimits{kExpLevelLimits.begin(), kExpLevelLimits.end()};
    /// Progress within the level, from the threshold below it to the one above.
    engine::Ref<engine::Slider> expSlider;
    /// "EXP <points>/<threshold above the level>".
    engine::Ref<engine::Text> expText;
    /// The level.
    engine::Ref<engine::Text> expLvlText;

    /// Reads the points and updates the level, the slider and the labels.
    void RefreshExp();

protected:
    void start() override;
    void update() override;

private:
    [[nodiscard]] bool tableAccepted();
    [[nodiscard]] int levelAbove(int points) const;
    void keepLevelInTable();
    void show() const;

    // The last table refused, so a bad table is reported once, not every frame.
    std::optional<std::vector<int>> refusedTable_;
};

}  // namespace game
