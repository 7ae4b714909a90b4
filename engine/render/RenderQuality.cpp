#include "engine/render/RenderQuality.hpp"

namespace engine {

RenderQuality RenderQuality::preset(Level level) {
    RenderQuality quality;
    switch (level) {
        case Level::Low:
            // A quarter of the pixels shaded, lit by the player's headlights, no effects.
            quality.sceneScale = 0.5f;
            quality.lampBudget = 4;
            quality.weatherParticles = 700;
            quality.bloom = false;
            quality.hqLights = false;
            quality.lensFlare = false;
            break;
        case Level::Medium:
            quality.sceneScale = 0.75f;
            quality.lampBudget = 6;
            quality.weatherParticles = 1100;
            quality.bloom = false;
            break;
        case Level::High:
            break;
    }
    return quality;
}

}  // namespace engine
