#pragma once

#include "engine/core/Behaviour.hpp"

namespace game {

/// Gives a fresh install its starting coins and tokens, nitrous on the car on show and a plate
/// text on every catalogue car, once per install ("ilkAcilis" stays 1 afterwards). It starts after
/// the menu handler, so the car on show and the mod shop exist.
class QM_IlkAcilis : public engine::Behaviour {
public:
    static constexpr int kStartingCoins = 3500;
    static constexpr int kStartingTokens = 2;
    static constexpr const char* kPlateText = "Zentrik";

    /// Seeds the profile unless it was seeded before.
    void IlkAcilis();

protected:
    void start() override { IlkAcilis(); }
};

}  // namespace game
