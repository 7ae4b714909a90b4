#pragma once

#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Ref.hpp"

namespace game {

/// The career board's start control: holds the selected mission's parameters and, when pressed,
/// stores them as the race's hand-over values and has the menu load a race scene.
class QM_CarrierStart : public engine::Behaviour {
public:
    /// Starts the selected mission by its kind; any other kind only marks a career start.
    void StartCarrier();

    /// The object carrying the menu handler.
    engine::Ref<engine::Entity> Handler;
    /// The mission's kind: "TIME ATTACK", "COMBO" or "ESCAPE".
    std::string mode;
    int timeAttackDistance = 0;
    float timeAttackTime = 0.0f;
    int escapeDistance = 0;
    float escapeMinSpeed = 0.0f;
    int comboPiece = 0;
    float comboTime = 0.0f;
    bool isOneWay = true;
    int coin = 0;

protected:
    /// A race's pause leaves time stopped; the board runs at normal time while it is open.
    void update() override;
};

}  // namespace game
