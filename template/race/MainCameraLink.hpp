#pragma once

#include <string_view>

#include "engine/core/Ref.hpp"

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace racing {

/// A cached look-up of the scene's main camera entity, the active one tagged "MainCamera".
class MainCameraLink {
public:
    static constexpr std::string_view kTag = "MainCamera";

    /// The camera entity, or nullptr when the scene has none.
    [[nodiscard]] engine::Entity* get(const engine::Engine& engine);

private:
    engine::Ref<engine::Entity> ref_;
};

}  // namespace racing
