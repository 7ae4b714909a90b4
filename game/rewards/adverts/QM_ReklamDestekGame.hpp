#pragma once

#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Entity;
}

namespace game {

/// The advert rewards of the race results panel: 500 coins for a rewarded advert, and the race's
/// winnings paid once more after a watched rewarded advert, once per panel.
class QM_ReklamDestekGame : public engine::Behaviour {
public:
    static constexpr int kAdvertCoins = 500;
    /// Seconds the end-of-race advert countdown restarts from.
    static constexpr float kFinalInterstitialSeconds = 60.0f;

    /// Shown once the winnings have been doubled.
    engine::Ref<engine::Entity> OkPanel;
    /// The object that carries the race controller; once the winnings are doubled, the car.
    engine::Ref<engine::Entity> player;
    /// The double-winnings button, hidden once used.
    engine::Ref<engine::Entity> x2bttn;
    /// Shown when a rewarded advert is asked for before one has loaded.
    engine::Ref<engine::Entity> AdNotReadyPanel;
    /// Controls that need an advert; hidden when the run has no advertising service.
    std::vector<engine::Ref<engine::Entity>> advertControls;

    /// The end-of-race advert countdown shared by every panel; it falls by the real frame time
    /// while a panel is active.
    static inline float reklamSure = 0.0f;

    /// A rewarded advert; 500 coins when it has been watched.
    void Get500Coins();
    /// A rewarded advert; the winnings are doubled when it has been watched.
    void WatchForDoubleWinnings();
    /// Pays the run's coins and tokens once more and hides the double-winnings button.
    void x2Ver();
    /// Restarts the countdown when it has run out.
    void FinalInterstitial();

protected:
    void onEnable() override;
    void update() override;

private:
    bool doubled_ = false;
};

}  // namespace game
