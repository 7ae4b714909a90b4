/*
 * Checks the advert service against simulated time: full-screen adverts, the banner and rectangle,
 * and the loading overlay that shows a rectangle while its bar fills. Each test adds a service
 * through service(), asks for an advert and steps seconds() or frames(), since rewards, reloading
 * and the overlay's end all depend on time passing. Setting fill to false makes a network with no
 * adverts to give. Results are read from the service's state, the callbacks and the log.
 */
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.hpp"
#include "platform/ads/AdService.hpp"
#include "support/EngineFixture.hpp"

namespace {

using platform::ads::AdPosition;
using platform::ads::AdService;
using platform::ads::AdSettings;
using platform::ads::FullScreenKind;

class AdServiceTest : public testing_support::EngineFixture {
protected:
    // The engine owns the service, and a test gets a reference to it. Settings are fixed here, so
    // a test that needs others adds another service.
    AdService& service(AdSettings settings = {}) {
        return engine.addModule(std::make_unique<AdService>(settings));
    }
};

TEST_F(AdServiceTest, RewardComesOnceAfterTheWatchTime) {
    auto& ads = service();
    int rewards = 0;
    ads.showRewarded([&] { ++rewards; });
    EXPECT_EQ(ads.fullScreen(), FullScreenKind::Rewarded);
    // 4.9 s is just short of the watch time and the 0.2 s after it passes the end. The 10 s that
    // follow show that the reward is not given again.
    seconds(4.9);
    EXPECT_EQ(rewards, 0);
    seconds(0.2);
    EXPECT_EQ(rewards, 1);
    seconds(10.0);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(ads.fullScreen(), FullScreenKind::None);
}

TEST_F(AdServiceTest, RewardNeverComesWhenClosedEarlyOrNotShown) {
    auto& ads = service();
    int rewards = 0;
    ads.showRewarded([&] { ++rewards; });
    seconds(2.0);
    ads.closeFullScreen();
    // Waits well past the watch time, so a timer left running after the early close would give its
    // reward here.
    seconds(10.0);
    EXPECT_EQ(rewards, 0);

    auto& emptyNetwork = service(AdSettings{.fill = false});
    emptyNetwork.showRewarded([&] { ++rewards; });
    seconds(10.0);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(emptyNetwork.fullScreen(), FullScreenKind::None);
}

TEST_F(AdServiceTest, RewardedWithoutAnAdvertSaysSoAndLoadsOne) {
    auto& ads = service();
    ads.showRewarded([] {});
    seconds(5.5);  // watched; the next advert is still loading
    // The first advert is used up and the next is not loaded yet, so this request is turned down
    // with a log line and nothing opens.
    ads.showRewarded([] {});
    EXPECT_TRUE(log.contains("Rewarded ad is not ready yet."));
    EXPECT_EQ(ads.fullScreen(), FullScreenKind::None);
    // The wait is taken from the service's own settings, with 0.1 s to spare, so the test holds if
    // the reload time changes.
    seconds(ads.settings().reloadSeconds + 0.1);
    EXPECT_TRUE(ads.rewardedReady());
}

TEST_F(AdServiceTest, RefusedRequestsAreSilent) {
    auto& ads = service(AdSettings{.fill = false});
    ads.showInterstitial();
    ads.showAppOpen();
    seconds(1.0);
    EXPECT_EQ(ads.fullScreen(), FullScreenKind::None);
    // Unlike a rewarded advert that is still loading, these two kinds are refused without a log
    // line.
    EXPECT_TRUE(log.records().empty());
}

TEST_F(AdServiceTest, WithoutFillNoBannerOrRectangleShowsButTheLoadingOverlayStillRuns) {
    auto& ads = service(AdSettings{.fill = false});
    ads.showBanner(AdPosition::Bottom, platform::ads::BannerSize::Standard);
    ads.showRectangle(AdPosition::TopRight);
    ads.showLoadingOverlay(false);
    seconds(0.1);
    EXPECT_FALSE(ads.banner().has_value());
    EXPECT_FALSE(ads.rectangle().has_value());
    EXPECT_TRUE(ads.loadingOverlayShown());
    EXPECT_TRUE(log.records().empty());
}

TEST_F(AdServiceTest, PositionCodesAndRectangleGoneAfterHide) {
    auto& ads = service();
    // Pins the numeric values, so that reordering the positions cannot shift them unnoticed.
    EXPECT_EQ(static_cast<int>(AdPosition::Top), 0);
    EXPECT_EQ(static_cast<int>(AdPosition::Center), 6);
    ads.showBanner(AdPosition::Bottom, platform::ads::BannerSize::Standard);
    ads.showRectangle(AdPosition::TopRight);
    EXPECT_EQ(ads.banner(), AdPosition::Bottom);
    EXPECT_EQ(ads.rectangle(), AdPosition::TopRight);
    ads.hideRectangle();
    EXPECT_FALSE(ads.rectangle().has_value());
}

TEST_F(AdServiceTest, LoadingOverlayFillsWithARectangleThenEndsAndAsksForAnInterstitial) {
    auto& ads = service();
    int ended = 0;
    ads.setLoadingOverlayEndAction([&] { ++ended; });
    ads.showLoadingOverlay(true);
    EXPECT_TRUE(ads.rectangle().has_value());
    seconds(2.5);
    // Half full after 2.5 s means the overlay lasts 5 s; the tolerance of 0.02 is 0.1 s of that.
    EXPECT_NEAR(ads.loadingProgress(), 0.5f, 0.02f);
    // Brings the total to 5.1 s, just past the end. The overlay and its rectangle must be gone
    // before the interstitial is checked, and the end action must have run once.
    seconds(2.6);
    EXPECT_FALSE(ads.loadingOverlayShown());
    EXPECT_FALSE(ads.rectangle().has_value());
    EXPECT_EQ(ads.fullScreen(), FullScreenKind::Interstitial);
    EXPECT_EQ(ended, 1);
}

TEST_F(AdServiceTest, HidingTheOverlayEarlyHidesItsRectangleAndSkipsTheInterstitial) {
    auto& ads = service();
    ads.showLoadingOverlay(true);
    seconds(1.0);
    ads.hideLoadingOverlay();
    EXPECT_FALSE(ads.rectangle().has_value());
    // This reaches 7 s from the start, beyond the 5 s at which the overlay would have ended and
    // opened its interstitial.
    seconds(6.0);
    EXPECT_EQ(ads.fullScreen(), FullScreenKind::None);
}

TEST_F(AdServiceTest, TheLoadingOverlaysRectangleLeavesItsBarAndTitleInView) {
    // The rectangle shows in the middle of the overlay; the bar that fills as it loads and the
    // title above it must not lie under it, or the player waits without seeing how long.
    auto& ads = service();
    ads.showLoadingOverlay(false);
    // One frame lets the interface be laid out before its rectangles are read.
    frames(1);
    // Finds an entity by path and gives its place on screen. A missing one fails the test and
    // gives an empty rectangle instead of following a null pointer.
    auto rectOf = [this](const char* path) {
        const engine::Entity* entity = engine.findByPath(path, false);
        EXPECT_NE(entity, nullptr) << path;
        return entity ? entity->getComponent<engine::RectTransform>()->screenRect()
                      : engine::UiRect{};
    };
    const engine::UiRect advert = rectOf("AdCanvas/Rectangle");
    // An advert without width could pass as lying apart from everything, so the check below needs
    // this one.
    EXPECT_GT(advert.size.x, 0.0f);
    for (const char* path : {"AdCanvas/Loading/Bar", "AdCanvas/Loading/Text"}) {
        const engine::UiRect shown = rectOf(path);
        // Two rectangles are apart if, on either axis, one ends where the other begins or earlier.
        // A bar at y 100..120 and an advert at y 150..400 are apart because 120 <= 150; touching
        // edges count as apart too.
        const bool apart = shown.max().y <= advert.min.y || advert.max().y <= shown.min.y ||
                           shown.max().x <= advert.min.x || advert.max().x <= shown.min.x;
        EXPECT_TRUE(apart) << path << " at y " << shown.min.y << ".." << shown.max().y
                           << " under the rectangle at y " << advert.min.y << ".."
                           << advert.max().y;
    }
}

}  // namespace
