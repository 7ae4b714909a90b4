#pragma once

#include "platform/vehicle/VehicleController.hpp"

namespace platform::vehicle {

// A car's tuning kept in the game namespace of the store, every key the car object's name
// followed by a fixed word ("2-BMW-1.18(Clone)_FrontCamber"). Without a store module both log a
// line and do nothing.

/// Stores camber, suspension travel, springs and dampers (front-left and rear-left wheels stand
/// for their axles), top speed, brake, torque, the gearbox thresholds, the drivetrain, the two
/// colours, the assist switches, nitrous and turbo.
void saveStoredTuning(const VehicleController& controller);

/// Reads every key of `saveStoredTuning` with the car's current value as the default, so absent
/// keys change nothing. Camber and suspension travel go through the controller's setters (a
/// travel of 0 or less becomes 0.05); a stored value that is unusable is logged and the current
/// one kept; the colours are read only when present.
void loadStoredTuning(VehicleController& controller);

}  // namespace platform::vehicle
