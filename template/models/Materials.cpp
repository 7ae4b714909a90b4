/*
 * Makes a new material on each call, so callers share none by accident; a `glow` of zero or less
 * leaves emission untouched.
 */
#include "template/models/Materials.hpp"

#include <utility>

namespace racing {

std::shared_ptr<engine::Material> makeMaterial(std::string name, engine::Color color, float glow) {
    auto made = std::make_shared<engine::Material>(std::move(name));
    made->setColor(color);
    if (glow > 0.0f) {
        made->setEmissionColor(color);
        made->setEmissionStrength(glow);
    }
    return made;
}

}  // namespace racing
