#pragma once

#include "engine/core/Behaviour.hpp"
#include "template/race/TrafficMode.hpp"

namespace racing {

/// What the racing template reads of the race in progress. The game's race controller derives
/// from it; the template finds it in the loaded scene by type, so it never needs a game header.
class RaceStatus : public engine::Behaviour {
public:
    /// True once the start countdown has ended; traffic stands still before that.
    [[nodiscard]] virtual bool gameStarted() const = 0;
    /// The race mode, which decides how re-placed traffic faces.
    [[nodiscard]] virtual TrafficMode trafficMode() const = 0;
    /// True when the road carries one-way traffic (read in time attack and bomb races).
    [[nodiscard]] virtual bool isOneWay() const = 0;
};

}  // namespace racing
