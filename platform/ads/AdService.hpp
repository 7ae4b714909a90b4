#pragma once

#include <functional>
#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/EngineModule.hpp"
#include "platform/ads/AdTypes.hpp"
#include "platform/ads/AdView.hpp"

namespace platform::ads {

/// The advertising service, backed by local house adverts. Requests it cannot serve are refused
/// silently; timers run in real time so adverts play through a paused race. Callbacks (the
/// reward) run on the main thread at the end of a frame.
class AdService : public engine::EngineModule {
public:
    explicit AdService(AdSettings settings);

    void showInterstitial();
    void showAppOpen();
    /// Calls `onReward` once, after the advert was watched for the watch time; never when it was
    /// closed early or not shown. Without a loaded advert logs "Rewarded ad is not ready yet."
    /// and loads one.
    void showRewarded(std::function<void()> onReward);
    /// Without fill shows nothing, like a network with no banner to serve.
    void showBanner(AdPosition position, BannerSize size);
    void hideBanner();
    /// Shows the medium rectangle at `position`, kept `margin` canvas units in from the edges it
    /// is anchored to, so a caller can keep it clear of its own bars. Without fill shows nothing.
    void showRectangle(AdPosition position, glm::vec2 margin = {0.0f, 0.0f});
    void hideRectangle();
    /// Covers the screen with a bar that fills over the overlay time, with a medium rectangle;
    /// when full, hides both, asks for an interstitial if `interstitialAfter`, and runs the end
    /// action.
    void showLoadingOverlay(bool interstitialAfter);
    void hideLoadingOverlay();
    void setLoadingOverlayEndAction(std::function<void()> action) {
        loadingEndAction_ = std::move(action);
    }
    /// The player closes the full-screen advert on show.
    void closeFullScreen();

    [[nodiscard]] const AdSettings& settings() const { return settings_; }
    [[nodiscard]] FullScreenKind fullScreen() const { return fullScreen_; }
    [[nodiscard]] double fullScreenElapsed() const { return fullScreenElapsed_; }
    [[nodiscard]] bool rewardedReady() const { return rewardedReady_; }
    [[nodiscard]] bool interstitialReady() const { return interstitialReady_; }
    [[nodiscard]] std::optional<AdPosition> banner() const { return banner_; }
    [[nodiscard]] BannerSize bannerSize() const { return bannerSize_; }
    [[nodiscard]] std::optional<AdPosition> rectangle() const { return rectangle_; }
    [[nodiscard]] glm::vec2 rectangleMargin() const { return rectangleMargin_; }
    [[nodiscard]] bool loadingOverlayShown() const { return loadingShown_; }
    /// 0 to 1 while the overlay is shown.
    [[nodiscard]] float loadingProgress() const;

    void frameEnd(engine::Engine& engine) override;

private:
    void beginFullScreen(FullScreenKind kind);
    void endFullScreen();
    void advanceLoads(double seconds);
    void advanceFullScreen(double seconds);
    void advanceLoadingOverlay(double seconds);

    AdSettings settings_;
    bool interstitialReady_;
    bool appOpenReady_;
    bool rewardedReady_;
    double interstitialReload_ = -1.0;
    double appOpenReload_ = -1.0;
    double rewardedReload_ = -1.0;

    FullScreenKind fullScreen_ = FullScreenKind::None;
    double fullScreenElapsed_ = 0.0;
    std::function<void()> onReward_;
    bool rewardDue_ = false;

    std::optional<AdPosition> banner_;
    BannerSize bannerSize_ = BannerSize::Standard;
    std::optional<AdPosition> rectangle_;
    glm::vec2 rectangleMargin_{0.0f, 0.0f};

    bool loadingShown_ = false;
    bool interstitialAfterLoading_ = false;
    double loadingElapsed_ = 0.0;
    std::function<void()> loadingEndAction_;
    AdView view_;
};

}  // namespace platform::ads
