/*
 * Simulates an advert network with timers and flags. The show methods only change state; frameEnd
 * moves that state on by the frame's real time and then passes it to the view. Each full-screen
 * kind has its own ready flag and reload countdown, but all share one screen slot, so one advert
 * shows at a time. Showing an advert uses up its ready flag, and closing it starts the next load.
 */
#include "platform/ads/AdService.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

namespace platform::ads {
namespace {

/// Starts loading an advert unless one is loaded or loading already.
void requestLoad(bool ready, double& reload, double seconds) {
    // A negative countdown means no load is running, so repeated requests do not restart one under
    // way.
    if (!ready && reload < 0.0) {
        reload = seconds;
    }
}

/// Counts a load down; when it completes the advert is ready if the network has fill.
void advanceLoad(bool& ready, double& reload, double seconds, bool fill) {
    if (reload < 0.0) {
        return;
    }
    reload -= seconds;
    // With 2.0 seconds to load and frames of 0.5, the fourth frame completes it. Without fill the
    // countdown still returns to idle, so a later request can try again.
    if (reload <= 0.0) {
        reload = -1.0;
        ready = fill;
    }
}

}  // namespace

// With fill, one advert of each kind is ready from the start, so the first show needs no load.
AdService::AdService(AdSettings settings)
    : settings_(settings),
      interstitialReady_(settings.fill),
      appOpenReady_(settings.fill),
      rewardedReady_(settings.fill) {}

void AdService::showInterstitial() {
    if (fullScreen_ != FullScreenKind::None || !interstitialReady_) {
        requestLoad(interstitialReady_, interstitialReload_, settings_.reloadSeconds);
        return;
    }
    interstitialReady_ = false;
    beginFullScreen(FullScreenKind::Interstitial);
}

void AdService::showAppOpen() {
    if (fullScreen_ != FullScreenKind::None || !appOpenReady_) {
        requestLoad(appOpenReady_, appOpenReload_, settings_.reloadSeconds);
        return;
    }
    appOpenReady_ = false;
    beginFullScreen(FullScreenKind::AppOpen);
}

void AdService::showRewarded(std::function<void()> onReward) {
    // Readiness is tested before the screen slot, so an unready advert starts loading even while
    // another is on show. A refused call drops its callback.
    if (!rewardedReady_) {
        engine::Log::info("Rewarded ad is not ready yet.");
        requestLoad(rewardedReady_, rewardedReload_, settings_.reloadSeconds);
        return;
    }
    if (fullScreen_ != FullScreenKind::None) {
        return;
    }
    rewardedReady_ = false;
    onReward_ = std::move(onReward);
    beginFullScreen(FullScreenKind::Rewarded);
}

void AdService::showBanner(AdPosition position, BannerSize size) {
    // A network without fill has no banner to show; the space stays the game's.
    if (!settings_.fill) {
        return;
    }
    banner_ = position;
    bannerSize_ = size;
}

void AdService::hideBanner() {
    banner_.reset();
}

void AdService::showRectangle(AdPosition position, glm::vec2 margin) {
    if (!settings_.fill) {
        return;
    }
    rectangle_ = position;
    rectangleMargin_ = margin;
}

void AdService::hideRectangle() {
    rectangle_.reset();
}

// Calling this while the overlay is up restarts the bar from zero. The rectangle takes the place
// of one already shown, which is not restored afterwards.
void AdService::showLoadingOverlay(bool interstitialAfter) {
    loadingShown_ = true;
    loadingElapsed_ = 0.0;
    interstitialAfterLoading_ = interstitialAfter;
    showRectangle(settings_.loadingRectanglePosition);
}

void AdService::hideLoadingOverlay() {
    // Without this check, a call with no overlay up would hide a rectangle another caller had
    // placed. Hiding early skips both the interstitial and the end action.
    if (!loadingShown_) {
        return;
    }
    loadingShown_ = false;
    hideRectangle();
}

void AdService::closeFullScreen() {
    endFullScreen();
}

float AdService::loadingProgress() const {
    // An overlay time of zero or less would spoil the division, so a shown overlay then counts as
    // full. Otherwise 2 of 5 seconds gives 0.4.
    if (!loadingShown_ || settings_.loadingOverlaySeconds <= 0.0) {
        return loadingShown_ ? 1.0f : 0.0f;
    }
    return static_cast<float>(std::min(loadingElapsed_ / settings_.loadingOverlaySeconds, 1.0));
}

void AdService::frameEnd(engine::Engine& engine) {
    const double seconds = engine.clock().unscaledDeltaTime();
    // Loads advance first, so one started by an advert closing in this frame begins counting in
    // the next. The view comes last to see the frame's final state.
    advanceLoads(seconds);
    advanceFullScreen(seconds);
    advanceLoadingOverlay(seconds);
    view_.sync(engine, *this);
}

void AdService::beginFullScreen(FullScreenKind kind) {
    fullScreen_ = kind;
    fullScreenElapsed_ = 0.0;
}

void AdService::endFullScreen() {
    // As with a network's adverts, the next one starts loading once the shown one is closed.
    switch (fullScreen_) {
        case FullScreenKind::Interstitial:
            requestLoad(interstitialReady_, interstitialReload_, settings_.reloadSeconds);
            break;
        case FullScreenKind::AppOpen:
            requestLoad(appOpenReady_, appOpenReload_, settings_.reloadSeconds);
            break;
        case FullScreenKind::Rewarded:
            requestLoad(rewardedReady_, rewardedReload_, settings_.reloadSeconds);
            break;
        case FullScreenKind::None:
            break;
    }
    fullScreen_ = FullScreenKind::None;
    fullScreenElapsed_ = 0.0;
    // Dropping the callback here is what denies the reward when the player closes the advert
    // early.
    onReward_ = nullptr;
}

void AdService::advanceLoads(double seconds) {
    advanceLoad(interstitialReady_, interstitialReload_, seconds, settings_.fill);
    advanceLoad(appOpenReady_, appOpenReload_, seconds, settings_.fill);
    advanceLoad(rewardedReady_, rewardedReload_, seconds, settings_.fill);
}

void AdService::advanceFullScreen(double seconds) {
    if (fullScreen_ == FullScreenKind::None) {
        return;
    }
    fullScreenElapsed_ += seconds;
    if (fullScreen_ == FullScreenKind::Rewarded) {
        // The small tolerance keeps rounding in the summed frame times from costing an extra
        // frame.
        if (fullScreenElapsed_ + 1e-9 >= settings_.rewardedWatchSeconds) {
            // The callback is taken out first because endFullScreen clears it. It runs once the
            // slot is free, so it can itself open another kind of advert.
            auto reward = std::move(onReward_);
            endFullScreen();
            if (reward) {
                reward();
            }
        }
        return;
    }
    if (fullScreenElapsed_ + 1e-9 >= settings_.fullScreenSeconds) {
        endFullScreen();
    }
}

void AdService::advanceLoadingOverlay(double seconds) {
    if (!loadingShown_) {
        return;
    }
    loadingElapsed_ += seconds;
    if (loadingElapsed_ + 1e-9 < settings_.loadingOverlaySeconds) {
        return;
    }
    // The overlay is down before the end action runs, so the action can show it again. The
    // interstitial is requested first and, if ready, already holds the screen by then. The action
    // stays set for later overlays.
    loadingShown_ = false;
    hideRectangle();
    if (interstitialAfterLoading_) {
        showInterstitial();
    }
    if (loadingEndAction_) {
        loadingEndAction_();
    }
}

}  // namespace platform::ads
