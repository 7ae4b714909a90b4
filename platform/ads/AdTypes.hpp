#pragma once

namespace platform::ads {

/// Where a banner or rectangle sits; the codes 0 to 6 are those the game's scene data uses.
enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

/// Banner sizes of the house adverts, in canvas units.
enum class BannerSize { Standard, Large, MediumRectangle };

/// The full-screen advert kinds.
enum class FullScreenKind { None, Interstitial, AppOpen, Rewarded };

/// Fill and timing of the local house adverts. `fill` false makes every load fail, so the "not
/// ready" paths of callers can be exercised.
struct AdSettings {
    bool fill = true;
    double rewardedWatchSeconds = 5.0;
    double fullScreenSeconds = 3.0;
    double reloadSeconds = 2.0;
    double loadingOverlaySeconds = 5.0;
    AdPosition loadingRectanglePosition = AdPosition::Center;
};

}  // namespace platform::ads
