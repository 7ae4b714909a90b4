#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"
#include "platform/netplay/NetworkView.hpp"

namespace engine {
class Collider;
class Entity;
class RigidBody;
}  // namespace engine

namespace game {

class NetView;

/// A duel car's network side. On the owner's device it streams the car's pose; on the other
/// device it turns the car into a replica that cannot drive, score or collide, glides toward the
/// last pose received and carries its owner's name above it.
class NetCarScriptManager : public engine::Behaviour, public platform::netplay::StreamObserver {
public:
    engine::Ref<NetView> m_View;
    std::vector<engine::Ref<engine::Component>> disabledComponents;
    std::vector<engine::Ref<engine::Entity>> disabledObjects;
    engine::Ref<engine::Entity> spawnLocation;
    std::vector<engine::Ref<engine::Collider>> disablingColliders;
    glm::vec3 position{0.0f};
    glm::quat rotation{0.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 angularVelocity{0.0f};
    engine::Ref<engine::RigidBody> rBody;

    /// Target of the remote call "SetName"; the name shown comes from the owner's properties.
    void SetName(const std::string& name);
    void serialize(platform::netplay::Stream& stream, bool writing) override;

    /// True when the car is a duel opponent's replica.
    [[nodiscard]] bool isReplica() const;
    /// Stream updates taken in; the log reports every so many.
    [[nodiscard]] int posesReceived() const { return posesReceived_; }

    static constexpr int kPoseLogInterval = 20;

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void becomeReplica();
    void showOwnerName();
    [[nodiscard]] std::string ownerName() const;

    int posesReceived_ = 0;
    int posesSent_ = 0;
};

}  // namespace game
