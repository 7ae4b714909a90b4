/*
 * Checks the lucky wheel's spin from the token taken at the start to the prize paid twenty seconds
 * later. The fixture builds a small panel around the wheel with an in-memory store and a game
 * services module, and the tests start spins, run time and compare balances, panels and angles.
 * The outcome is drawn when the spin starts and can be read from the wheel's rand, while payment
 * waits for the end. A spin needs a token, so tests set that balance first.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/store/StoreModule.hpp"
#include "engine/ui/Text.hpp"
#include "game/profile/Profile.hpp"
#include "game/rewards/wheel/LuckyWheelAnimator.hpp"
#include "game/rewards/wheel/QM_LuckyWheel.hpp"
#include "game/services/AchievementSettings.hpp"
#include "game/services/Achievements.hpp"
#include "platform/gameservices/GameServices.hpp"
#include "support/EngineFixture.hpp"

namespace {

using game::LuckyWheelAnimator;
using game::QM_LuckyWheel;

/// The wheel as its panel holds it: the wheel object with its animator and audio source, the
/// spinner, the disc, and the back button and the two panels.
class LuckyWheelTest : public testing_support::EngineFixture {
protected:
    // The pointers on the wheel component are filled in before any frame runs. The animator and
    // the panels start switched off and the back button on, which is the resting state the tests
    // compare against.
    LuckyWheelTest() {
        store =
            &engine.addModule(std::make_unique<engine::StoreModule>(engine::Store::openInMemory()))
                 .store();
        engine.addModule(std::make_unique<platform::gameservices::GameServices>(
            platform::gameservices::GameServicesSettings{game::AchievementSettings{}.ids(),
                                                         false}));
        auto& panel = engine.createEntity("LuckyWheel");
        auto& wheelObject = engine.createEntity("Wheel", &panel);
        spinner = &engine.createEntity("Spinner", &wheelObject);
        disc = &engine.createEntity("Disc", spinner);
        animator = &wheelObject.addComponent<LuckyWheelAnimator>();
        animator->setEnabled(false);
        wheelObject.addComponent<engine::AudioSource>();
        back = &engine.createEntity("Back", &panel);
        enoughToken = &engine.createEntity("NotEnoughToken", &panel);
        enoughToken->setActive(false);
        infoPanel = &engine.createEntity("WheelPrize", &panel);
        infoPanel->setActive(false);
        wheel = &panel.addComponent<QM_LuckyWheel>();
        wheel->cark = &wheelObject;
        wheel->backbttn = back;
        wheel->enoughTokenPanel = enoughToken;
        wheel->infoPanel = infoPanel;
        wheel->info = &engine.createEntity("Info", infoPanel).addComponent<engine::Text>();
    }

    game::Profile profile() { return game::Profile(*store); }
    [[nodiscard]] float angleOf(const engine::Entity& e) const {
        return e.transform().localEulerAngles().z;
    }
    /// Runs a whole spin in the largest frames the clock takes whole, so thousands stay quick.
    void wholeSpin() {
        // 70 frames of 0.3 seconds make 21 seconds, one more than the spin needs, so the prize is
        // paid when this returns. The caller must have provided a token.
        wheel->spin();
        frames(70, 0.3);
    }

    engine::Store* store = nullptr;
    engine::Entity* spinner = nullptr;
    engine::Entity* disc = nullptr;
    engine::Entity* back = nullptr;
    engine::Entity* enoughToken = nullptr;
    engine::Entity* infoPanel = nullptr;
    LuckyWheelAnimator* animator = nullptr;
    QM_LuckyWheel* wheel = nullptr;
};

TEST_F(LuckyWheelTest, WithoutATokenASpinOnlyOpensTheNotEnoughTokenPanel) {
    profile().setInt("Token", 0);
    wheel->spin();
    // Longer than a full spin, so a prize that was wrongly on its way would have shown by now.
    seconds(21.0);
    EXPECT_TRUE(enoughToken->activeSelf());
    EXPECT_FALSE(animator->enabled()) << "the wheel does not move";
    EXPECT_FALSE(infoPanel->activeSelf());
    EXPECT_TRUE(back->activeSelf());
    EXPECT_EQ(profile().getInt("Token"), 0);
}

TEST_F(LuckyWheelTest, ASpinTakesATokenAtOnceAndPaysOnePrizeTwentySecondsLater) {
    profile().setInt("Token", 3);
    profile().setInt("Currency", 0);
    wheel->spin();
    EXPECT_EQ(profile().getInt("Token"), 2);
    EXPECT_FALSE(back->activeSelf());
    EXPECT_TRUE(animator->enabled());
    // The drawn outcome is already fixed here. Each sector spans 45 degrees, so outcome 2 turns
    // the disc by 90, and the highest outcome, 6, by 270, which stays within one turn.
    EXPECT_FLOAT_EQ(angleOf(*disc), static_cast<float>(wheel->rand) * 45.0f)
        << "the disc is turned so the drawn sector comes to rest under the pointer";
    seconds(1.0);
    wheel->spin();
    EXPECT_EQ(profile().getInt("Token"), 2) << "a second press while it turns is ignored";
    // 1.0 and 18.9 seconds make 19.9, just before the prize; the next 0.2 reach 20.1, just after
    // it.
    seconds(18.9);
    EXPECT_FALSE(infoPanel->activeSelf());
    seconds(0.2);
    EXPECT_TRUE(infoPanel->activeSelf());
    EXPECT_TRUE(back->activeSelf());
    EXPECT_FALSE(animator->enabled());
    // The remainder folds the angle to the nearest whole turn, so 359.9999 counts as almost 0
    // instead of almost 360.
    EXPECT_NEAR(std::remainder(angleOf(*spinner), 360.0f), 0.0f, 1e-3f)
        << "the spinner rests where sector 0 of an unturned disc is under the pointer";
}

TEST_F(LuckyWheelTest, TheSpinEasesOutThroughWholeTurns) {
    EXPECT_FLOAT_EQ(LuckyWheelAnimator::spinAngle(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(LuckyWheelAnimator::spinAngle(1.0f), -360.0f * 8);
    // 0.875 is 1 - 0.5 cubed, as a cubic ease-out gives: half the time already covers seven
    // eighths of the eight turns, 2520 of 2880 degrees.
    EXPECT_FLOAT_EQ(LuckyWheelAnimator::spinAngle(0.5f), -360.0f * 8 * 0.875f);
    // Faster at the start than at the end.
    const float first = LuckyWheelAnimator::spinAngle(0.1f) - LuckyWheelAnimator::spinAngle(0.0f);
    const float last = LuckyWheelAnimator::spinAngle(1.0f) - LuckyWheelAnimator::spinAngle(0.9f);
    // The angles are negative, so smaller means further. With the cubic curve the first tenth
    // turns about -780 degrees and the last about -2.9, which is still only -288 when multiplied
    // by 100.
    EXPECT_LT(first, last * 100.0f);
}

TEST_F(LuckyWheelTest, OutcomesAreDrawnEvenlyAndPayInTheirRanges) {
    constexpr int kSpins = 7000;
    // Each spin costs one token, so this is enough for every spin even if none were won back.
    profile().setInt("Token", kSpins);
    std::array<int, QM_LuckyWheel::kOutcomes> drawn{};
    for (int i = 0; i < kSpins; ++i) {
        const int coins = profile().getInt("Currency");
        const int tokens = profile().getInt("Token");
        wholeSpin();
        ASSERT_GE(wheel->rand, 0);
        ASSERT_LT(wheel->rand, QM_LuckyWheel::kOutcomes);
        ++drawn[static_cast<std::size_t>(wheel->rand)];
        const int wonCoins = profile().getInt("Currency") - coins;
        // The token paid for the spin is taken off the earlier balance first, so only tokens won
        // remain. Going from 10 to 12 means 3 were won.
        const int wonTokens = profile().getInt("Token") - (tokens - 1);
        // Outcomes 0, 3 and 6 pay coins and outcome 4 pays tokens; the remaining ones must leave
        // both balances alone apart from the spin's cost.
        const bool coinOutcome = wheel->rand == 0 || wheel->rand == 3 || wheel->rand == 6;
        if (coinOutcome) {
            ASSERT_GE(wonCoins, 200) << "spin " << i;
            ASSERT_LE(wonCoins, 6000) << "spin " << i;
        } else {
            ASSERT_EQ(wonCoins, 0) << "spin " << i << " outcome " << wheel->rand;
        }
        if (wheel->rand == 4) {
            ASSERT_GE(wonTokens, 1) << "spin " << i;
            ASSERT_LE(wonTokens, 5) << "spin " << i;
        } else {
            ASSERT_EQ(wonTokens, 0) << "spin " << i << " outcome " << wheel->rand;
        }
    }
    for (std::size_t outcome = 0; outcome < drawn.size(); ++outcome) {
        // 1000 expected, 29 the standard deviation.
        EXPECT_NEAR(drawn[outcome], 1000, 150) << "outcome " << outcome;
    }
}

TEST_F(LuckyWheelTest, ATokenCostsExactly2500Coins) {
    struct Case {
        int coins;
        int coinsAfter;
        int tokensAfter;
        bool bought;
    };
    // The exact price and one coin less: 2500 leaves 0 coins and 1 token, while 2499 must change
    // neither balance.
    for (const Case& c : {Case{2500, 0, 1, true}, Case{2499, 2499, 0, false}}) {
        log.clear();
        profile().setInt("Currency", c.coins);
        profile().setInt("Token", 0);
        // Both panels are set to the opposite of what a purchase leaves, so the checks show
        // whether the call switched them.
        enoughToken->setActive(true);
        infoPanel->setActive(false);
        wheel->BuyTokenWithCoin();
        EXPECT_EQ(profile().getInt("Currency"), c.coinsAfter) << c.coins;
        EXPECT_EQ(profile().getInt("Token"), c.tokensAfter) << c.coins;
        EXPECT_EQ(enoughToken->activeSelf(), !c.bought) << c.coins;
        EXPECT_EQ(infoPanel->activeSelf(), c.bought) << c.coins;
        EXPECT_EQ(log.count("reklam bas"), c.bought ? 0 : 1) << c.coins;
        if (c.bought) {
            EXPECT_EQ(wheel->info->text(), "1 token received");
        }
    }
}

TEST_F(LuckyWheelTest, EverySpinReportsTheAchievement) {
    ASSERT_TRUE(engine.findModule<platform::gameservices::GameServices>()->signInAs("Player"));
    frames(2);  // the sign-in is answered on a later frame
    // Exactly enough for the two spins below.
    profile().setInt("Token", 2);
    for (int i = 1; i <= 2; ++i) {
        wholeSpin();
        // The count must rise by one with each spin, so the report is neither skipped nor limited
        // to the first.
        EXPECT_EQ(log.count(game::Achievements::kReportedLine), i);
    }
}

TEST_F(LuckyWheelTest, APanelGoneBeforeThePrizeCostsTheTokenAndPaysNothing) {
    profile().setInt("Token", 1);
    profile().setInt("Currency", 0);
    wheel->spin();
    // Destroys the panel that carries the wheel component, after the token was taken but before
    // the prize is due. The wheel pointer must not be used from here on, so only the profile is
    // read.
    engine.destroy(wheel->entity());
    seconds(21.0);
    EXPECT_EQ(profile().getInt("Token"), 0);
    EXPECT_EQ(profile().getInt("Currency"), 0);
}

}  // namespace
