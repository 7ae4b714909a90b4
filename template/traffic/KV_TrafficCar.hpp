#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.hpp"

namespace racing {

/// One car of the traffic pool. It drives straight along its facing at its lane's speed, and
/// on the message "ChangeLines" (sent by a player flashing the high beams) it asks its pool for
/// an adjacent lane and glides over to it. The pool places it and decides when it moves.
class KV_TrafficCar : public engine::Behaviour {
public:
    /// The message that makes the car change lanes.
    static constexpr const char* kChangeLinesMessage = "ChangeLines";

    /// A car taking up `footprint` metres across (x) and along (z) the road.
    explicit KV_TrafficCar(glm::vec2 footprint) : footprint_(footprint) {}

    /// Puts the car in `lane` at `position`, facing the player's direction or, when `oncoming`,
    /// towards the player, driving at `speed` metres per second. Ends any lane change.
    void place(int lane, const glm::vec3& position, bool oncoming, float speed);
    /// Starts gliding to `lane`, whose centre is at `x`, over `seconds`, then drives at `speed`.
    void beginLaneChange(int lane, float x, float seconds, float speed);
    /// Drives `deltaTime` seconds along the car's facing and on with a lane change.
    void drive(float deltaTime);

    /// The lane the car drives in, or is changing to.
    [[nodiscard]] int lane() const { return lane_; }
    /// True while the car faces the player (it drives towards -z).
    [[nodiscard]] bool oncoming() const { return oncoming_; }
    /// Metres per second along its facing.
    [[nodiscard]] float speed() const { return speed_; }
    /// True from a lane change's start until the car is straight in its new lane.
    [[nodiscard]] bool changingLanes() const { return change_.active; }
    /// Metres across (x) and along (z) the road.
    [[nodiscard]] glm::vec2 footprint() const { return footprint_; }

protected:
    void awake() override;

private:
    struct LaneChange {
        bool active = false;
        float fromX = 0.0f;
        float toX = 0.0f;
        float elapsed = 0.0f;
        float seconds = 1.0f;
    };

    void onChangeLines();
    /// The x the lane change has reached, and the yaw (degrees) of gliding across.
    void advanceLaneChange(float deltaTime, float& x, float& yaw);

    glm::vec2 footprint_;
    int lane_ = 0;
    bool oncoming_ = false;
    float speed_ = 0.0f;
    LaneChange change_;
};

}  // namespace racing
