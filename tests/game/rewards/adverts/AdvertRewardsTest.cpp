/*
 * Checks what rewarded adverts pay in the menu and on the results panel, and how the rectangle
 * banner and the advert countdown behave. A handler is called, time is run past the watching time,
 * and the profile, the panels or the advertising service are then read. Menu tests choose through
 * build() whether adverts have fill or whether a service exists at all; results tests always have
 * a service and start a race first. Payment depends on the advert being watched to its end, so the
 * waits are part of what is tested.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "game/profile/Profile.hpp"
#include "game/rewards/adverts/QM_ReklamDestekGame.hpp"
#include "game/rewards/adverts/QM_ReklamDestekMenu.hpp"
#include "game/rewards/adverts/RectBannerController.hpp"
#include "platform/ads/AdService.hpp"
#include "support/EngineFixture.hpp"
#include "support/InMemoryStore.hpp"
#include "tests/game/race/RaceFixture.hpp"

namespace {

using platform::ads::AdService;
using platform::ads::AdSettings;

/// The coins panel's handlers on a menu object, with or without an advertising service.
class MenuAdvertsTest : public testing_support::EngineFixture {
protected:
    // Must be called first in each menu test, since the pointers below are null until then. With
    // nullopt no service is added and ads stays null; otherwise the value decides whether adverts
    // have fill. Both confirmation panels start hidden, so an active one afterwards means a
    // payment was announced.
    void build(std::optional<bool> fill) {
        store = &testing_support::addInMemoryStore(engine);
        if (fill) {
            AdSettings settings;
            settings.fill = *fill;
            ads = &engine.addModule(std::make_unique<AdService>(settings));
        }
        auto& panel = engine.createEntity("GetCoins");
        coinOk = &engine.createEntity("CoinOk");
        tokenOk = &engine.createEntity("TokenOk");
        coinOk->setActive(false);
        tokenOk->setActive(false);
        menu = &panel.addComponent<game::QM_ReklamDestekMenu>();
        menu->CoinOkPanel = coinOk;
        menu->TokenOkPanel = tokenOk;
    }
    game::Profile profile() { return game::Profile(*store); }

    engine::Store* store = nullptr;
    AdService* ads = nullptr;
    game::QM_ReklamDestekMenu* menu = nullptr;
    engine::Entity* coinOk = nullptr;
    engine::Entity* tokenOk = nullptr;
};

// coins and tokens are the balances expected after one coin advert and one token advert, starting
// from an empty profile. closeEarly needs a fill value, because closing goes through ads, which is
// null without a service.
struct RewardCase {
    const char* name;
    std::optional<bool> fill;
    bool closeEarly;
    int coins;
    int tokens;
};

// Named in test lists by its case, not by its bytes.
void PrintTo(const RewardCase& c, std::ostream* out) {
    *out << c.name;
}

class MenuRewardTest : public MenuAdvertsTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(MenuRewardTest, RewardedAdvertsPayOnlyWhenWatchedToTheEnd) {
    const RewardCase& c = GetParam();
    build(c.fill);
    // The single frame lets the advert come up before it may be closed. The second request follows
    // the first on the same service, so the wait has to cover the reload too, or the token advert
    // would not be ready.
    auto watch = [&](const std::function<void()>& ask) {
        ask();
        frames(1);
        if (c.closeEarly) {
            ads->closeFullScreen();
        }
        // Long enough to watch it and to load the next one.
        seconds(8.0);
    };
    watch([this] { menu->CoinRewarded(); });
    watch([this] { menu->TokenRewarded(); });
    EXPECT_EQ(profile().getInt("Currency"), c.coins) << c.name;
    EXPECT_EQ(profile().getInt("Token"), c.tokens) << c.name;
    // A confirmation panel may open only together with its payment, so the three unpaid cases
    // expect both to stay hidden.
    EXPECT_EQ(coinOk->activeSelf(), c.coins > 0) << c.name;
    EXPECT_EQ(tokenOk->activeSelf(), c.tokens > 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuRewardTest,
    ::testing::Values(RewardCase{"Watched", true, false, 2000, 1},
                      RewardCase{"ClosedEarly", true, true, 0, 0},
                      RewardCase{"NoAdvertLoaded", false, false, 0, 0},
                      RewardCase{"NoAdvertisingService", std::nullopt, false, 0, 0}),
    [](const ::testing::TestParamInfo<RewardCase>& c) { return std::string(c.param.name); });

TEST_F(MenuAdvertsTest, TwoWatchedCoinAdvertsAddFourThousand) {
    build(true);
    for (int i = 0; i < 2; ++i) {
        menu->CoinRewarded();
        // The wait covers watching and reloading plus a small margin. Without the reload time the
        // second request would find no advert and the total would stay at 2000.
        seconds(ads->settings().rewardedWatchSeconds + ads->settings().reloadSeconds + 0.2);
    }
    EXPECT_EQ(profile().getInt("Currency"), 4000);
}

TEST_F(MenuAdvertsTest, AnAdvertWithoutFillSaysSoAndAsksForANewOne) {
    build(false);
    menu->CoinRewarded();
    EXPECT_EQ(log.count("Rewarded ad is not ready yet."), 1);
    // Nothing may be left on screen when the request could not be met.
    EXPECT_EQ(ads->fullScreen(), platform::ads::FullScreenKind::None);
}

TEST_F(MenuAdvertsTest, TheRectanglePanelRequestsAndHidesEachTimeItIsShownAndHidden) {
    build(true);
    auto& panel = engine.createEntity("Panel");
    // The panel is hidden before the controller is added, so its margin is in place before the
    // panel is first shown.
    panel.setActive(false);
    panel.addComponent<game::RectBannerController>().margin = {0.0f, 64.0f};
    // The second round shows that hiding leaves the controller able to request the rectangle
    // again.
    for (int i = 0; i < 2; ++i) {
        panel.setActive(true);
        EXPECT_EQ(ads->rectangle(), platform::ads::AdPosition::TopRight) << "shown " << i;
        EXPECT_EQ(ads->rectangleMargin(), glm::vec2(0.0f, 64.0f)) << "shown " << i;
        panel.setActive(false);
        EXPECT_EQ(ads->rectangle(), std::nullopt) << "hidden " << i;
    }
}

/// The results panel's handlers in a race reduced to the controller and its car.
class GameAdvertsTest : public testing_support::RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        ads = &engine.addModule(std::make_unique<AdService>(AdSettings{}));
        startRace(0);
        auto& panel = engine.createEntity("Results");
        button = &engine.createEntity("Double", &panel);
        okPanel = &engine.createEntity("Ok", &panel);
        okPanel->setActive(false);
        rewards = &panel.addComponent<game::QM_ReklamDestekGame>();
        // Starts out as the controller's entity, not the car's, so that the doubling test can see
        // it replaced.
        rewards->player = &controller->entity();
        rewards->x2bttn = button;
        rewards->OkPanel = okPanel;
        // The button is both the doubling button and a listed advert control.
        rewards->advertControls = {button};
    }

    AdService* ads = nullptr;
    engine::Entity* button = nullptr;
    engine::Entity* okPanel = nullptr;
    game::QM_ReklamDestekGame* rewards = nullptr;
};

TEST_F(GameAdvertsTest, DoubleWinningsPaysTheRaceOnceMoreAndOnlyOnce) {
    // The race paid 1234 coins and 2 tokens already.
    run().money = 1234;
    run().tokenForGame = 2;
    profile().setInt("Currency", 1234);
    profile().setInt("Token", 2);
    profile().setInt("EXP", 1234);
    // Calls the payment directly, without an advert. The race's 1234 coins and 2 tokens are added
    // to balances that already hold them, giving 2468 and 4.
    rewards->x2Ver();
    EXPECT_EQ(profile().getInt("Currency"), 2468);
    EXPECT_EQ(profile().getInt("Token"), 4);
    EXPECT_EQ(profile().getInt("EXP"), 1234) << "experience is not doubled";
    EXPECT_FALSE(button->activeSelf());
    EXPECT_TRUE(okPanel->activeSelf());
    EXPECT_EQ(rewards->player.get(), &run().entity()) << "the holder is replaced by the car";

    rewards->x2Ver();
    EXPECT_EQ(profile().getInt("Currency"), 2468) << "a second doubling pays nothing";
    EXPECT_EQ(profile().getInt("Token"), 4);
}

TEST_F(GameAdvertsTest, DoubleWinningsWaitsForTheWatchedAdvert) {
    run().money = 300;
    profile().setInt("Currency", 300);
    rewards->WatchForDoubleWinnings();
    // Stops half a second short of the end, where nothing may be paid yet. The next wait ends half
    // a second past it, and the 300 coins become 600.
    seconds(ads->settings().rewardedWatchSeconds - 0.5);
    EXPECT_EQ(profile().getInt("Currency"), 300);
    EXPECT_TRUE(button->activeSelf());
    seconds(1.0);
    EXPECT_EQ(profile().getInt("Currency"), 600);
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(GameAdvertsTest, FiveHundredCoinsForAWatchedAdvert) {
    profile().setInt("Currency", 10);
    rewards->Get500Coins();
    // Just past the end of the advert: 10 coins and the 500 paid make 510.
    seconds(ads->settings().rewardedWatchSeconds + 0.1);
    EXPECT_EQ(profile().getInt("Currency"), 510);
}

TEST_F(GameAdvertsTest, TheAdvertCountdownFallsInRealTimeAndRestartsOnlyWhenRunOut) {
    // The countdown is static, shared by all instances and kept between tests, so it is set here
    // instead of relying on a start value.
    game::QM_ReklamDestekGame::reklamSure = 0.0f;
    engine.clock().setTimeScale(0.0f);  // the results stop game time
    seconds(1.0);
    EXPECT_NEAR(game::QM_ReklamDestekGame::reklamSure, -1.0f, 0.05f);
    // The countdown stands near -1, so it has run out and this call starts it again at 60. No
    // frame lies between the call and the check, hence the exact comparison; the other checks
    // allow 0.05 for frame lengths.
    rewards->FinalInterstitial();
    EXPECT_FLOAT_EQ(game::QM_ReklamDestekGame::reklamSure, 60.0f);
    seconds(1.0);
    // About 59 seconds remain, so this call must not put the countdown back to 60.
    rewards->FinalInterstitial();
    EXPECT_NEAR(game::QM_ReklamDestekGame::reklamSure, 59.0f, 0.05f) << "left alone while running";
}

}  // namespace
