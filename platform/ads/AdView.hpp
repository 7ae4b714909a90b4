#pragma once

#include "engine/core/Ref.hpp"

namespace engine {
class Engine;
class Entity;
class Image;
class Text;
}  // namespace engine

namespace platform::ads {

class AdService;

/// The house adverts on screen: a canvas above the game's, kept across scene loads, showing the
/// full-screen advert with its close button, the banner, the medium rectangle and the loading
/// overlay as the service's state says.
class AdView {
public:
    /// Builds the canvas when it is missing and mirrors the service's state onto it.
    void sync(engine::Engine& engine, AdService& service);

private:
    void build(engine::Engine& engine, AdService& service);

    engine::Ref<engine::Entity> canvas_;
    engine::Ref<engine::Entity> fullScreen_;
    engine::Ref<engine::Text> fullScreenTitle_;
    engine::Ref<engine::Text> countdown_;
    engine::Ref<engine::Entity> banner_;
    engine::Ref<engine::Entity> rectangle_;
    engine::Ref<engine::Entity> loading_;
    engine::Ref<engine::Image> loadingFill_;
};

}  // namespace platform::ads
