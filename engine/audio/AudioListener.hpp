#pragma once

#include "engine/core/Component.hpp"

namespace engine {

/// Marks the entity whose position 3D sounds are heard from, usually the camera. The first
/// active one in the scene counts; without one, sounds are not attenuated by distance.
class AudioListener : public Component {};

}  // namespace engine
