#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Text;
}

namespace game {

/// One mission entry of the career board. Its position among its siblings is its mission index;
/// its first three children are the locked, selected and available looks. Once active in a
/// loaded menu scene it shows its state from the stored career level, and the newest mission
/// selects itself.
class QM_CarrierLevel : public engine::Behaviour {
public:
    /// Selects this mission: fills the board's labels, moves the selection marker onto it and
    /// hands its parameters to the start control. A locked mission does nothing.
    void missionSelected();

    /// The entry's position among its siblings.
    [[nodiscard]] int missionIndex() const;
    /// The entry selected last, or nullptr.
    [[nodiscard]] static QM_CarrierLevel* selected() { return lastSelected.get(); }

    /// The mission can be selected: won or the newest.
    bool isActive = false;
    std::string missionTitle;
    engine::Ref<engine::Text> missionNoText;
    engine::Ref<engine::Text> missionTitleText;
    std::array<engine::Ref<engine::Text>, 4> infoText;
    std::array<std::string, 5> info;
    engine::Ref<engine::Entity> selectedIcon;
    engine::Ref<engine::Entity> startButton;
    int timeAttackDistance = 0;
    float timeAttackTime = 0.0f;
    int escapeDistance = 0;
    float escapeMinSpeed = 0.0f;
    int comboPiece = 0;
    float comboTime = 0.0f;
    bool isOneWay = true;
    int coin = 0;

    static inline engine::Ref<QM_CarrierLevel> lastSelected;

    static constexpr int kLockedLook = 0;
    static constexpr int kSelectedLook = 1;
    static constexpr int kAvailableLook = 2;
    static constexpr int kMissionCount = 25;
    /// Optional children by name: a tag on the newest mission and one on each won mission.
    static constexpr std::string_view kNewTag = "New";
    static constexpr std::string_view kWonTag = "Won";

protected:
    void start() override;

private:
    [[nodiscard]] int storedLevel() const;
    void showLook(int look, bool shown) const;
    void showTag(std::string_view name, bool shown) const;
    void fillBoard(bool won) const;
    void handToStart(bool won) const;
};

}  // namespace game
