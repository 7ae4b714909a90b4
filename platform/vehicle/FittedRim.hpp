#pragma once

#include "engine/core/Component.hpp"

namespace platform::vehicle {

/// Marks a rim that a wheel change fitted, so the next change replaces it instead of piling up
/// hidden rims.
class FittedRim : public engine::Component {};

}  // namespace platform::vehicle
