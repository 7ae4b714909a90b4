#pragma once

#include <memory>
#include <string>

#include "engine/core/Color.hpp"
#include "engine/render/Material.hpp"

namespace racing {

/// A material of `color` named `name`; with `glow` above 0 it also shines in its own colour at
/// that strength, as lamps and light bars do.
[[nodiscard]] std::shared_ptr<engine::Material> makeMaterial(std::string name, engine::Color color,
                                                             float glow = 0.0f);

}  // namespace racing
