#pragma once

#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Entity;
}

namespace game {

/// The advert rewards of the menu's coins panel: 2,000 coins or one token for a watched rewarded
/// advert, each confirmed by its own panel.
class QM_ReklamDestekMenu : public engine::Behaviour {
public:
    static constexpr int kAdvertCoins = 2000;
    static constexpr int kAdvertTokens = 1;

    engine::Ref<engine::Entity> CoinOkPanel;
    engine::Ref<engine::Entity> TokenOkPanel;
    /// Shown when a rewarded advert is asked for before one has loaded.
    engine::Ref<engine::Entity> AdNotReadyPanel;
    /// Controls that need an advert; hidden when the run has no advertising service.
    std::vector<engine::Ref<engine::Entity>> advertControls;
    /// Shown in their place when the run has no advertising service.
    engine::Ref<engine::Entity> noAdvertsNote;

    /// A rewarded advert; when it has been watched, `CoinVer`.
    void CoinRewarded();
    /// A rewarded advert; when it has been watched, `TokenVer`.
    void TokenRewarded();
    /// Shows the coin confirmation and adds 2,000 coins.
    void CoinVer();
    /// Shows the token confirmation and adds one token.
    void TokenVer();

protected:
    void onEnable() override;

private:
    void showRewarded(void (QM_ReklamDestekMenu::*pay)(), int coins, int tokens);
};

}  // namespace game
