#pragma once

namespace racing {

/// The race camera's views, in the order `KV_CarCamera::switchView` steps through them.
enum class CameraView {
    /// Behind and above the car at the follow distance.
    Chase = 0,
    /// Further back and higher, to see more of the road.
    FarChase = 1,
    /// From the driver's seat, with the car's interior shown.
    FirstPerson = 2,
};

}  // namespace racing
