#pragma once

namespace engine {
class Engine;
}

namespace game {

/// The boot screen: the timed hand-over to the menu, the loading bar that ends with an app-open
/// advert, an interstitial on show, the object hider and the back key.
void buildBootScene(engine::Engine& engine);

}  // namespace game
