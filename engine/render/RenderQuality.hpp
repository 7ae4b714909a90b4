#pragma once

namespace engine {

/// What the backend spends on a frame: the resolution of the 3D scene, the lamps that shade
/// each pixel, the falling weather and the effects drawn over the scene. The UI is always drawn
/// at the window's full resolution.
struct RenderQuality {
    /// The three presets, cheapest first.
    enum class Level { Low = 0, Medium = 1, High = 2 };

    /// The 3D scene is drawn at this fraction of the window's width and height and scaled up.
    float sceneScale = 1.0f;
    /// Point and spot lamps that may shade a pixel with high-quality lights on, the nearest to
    /// the camera first.
    int lampBudget = 8;
    /// Raindrops or snowflakes falling round the camera.
    int weatherParticles = 1500;
    /// A glow spreads round bright parts of the scene.
    bool bloom = true;
    /// Every lamp in view within the budget shades the scene; off, only the two nearest do (the
    /// player's headlights) and the others only glow.
    bool hqLights = true;
    /// Lamps shining at the camera draw flares across the view.
    bool lensFlare = true;

    /// Lamps that shade a pixel with high-quality lights off.
    static constexpr int kBasicLamps = 2;
    /// The most lamps any preset lets shade a pixel.
    static constexpr int kMaxLamps = 8;

    /// The preset's trade-offs and the effects it turns on: none on low, all but bloom on
    /// medium, all on high.
    [[nodiscard]] static RenderQuality preset(Level level);
    /// Lamps that shade a pixel as the switches stand.
    [[nodiscard]] int shadingLamps() const { return hqLights ? lampBudget : kBasicLamps; }

    friend bool operator==(const RenderQuality&, const RenderQuality&) = default;
};

}  // namespace engine
