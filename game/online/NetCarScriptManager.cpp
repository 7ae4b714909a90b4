/*
 * Keeps one networked car in step between its owner and the other players. The owner's copy writes
 * its position, rotation and spin in serialize; a replica reads them there as targets, and update
 * eases the car toward them frame by frame. For a replica, awake freezes the body and turns off
 * the colliders, then start strips the driving components and puts the owner's name above the car.
 * A car with no networked view is no replica and publishes no name.
 */
#include "game/online/NetCarScriptManager.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/render/TextMesh.hpp"
#include "game/garage/KV_ModApplier.hpp"
#include "game/online/NetView.hpp"
#include "game/online/NetworkSession.hpp"
#include "game/race/KV_PlayerHandler.hpp"
#include "platform/vehicle/VehicleController.hpp"

namespace game {

namespace net = platform::netplay;

namespace {

// Local height above the car's origin.
constexpr float kNameHeight = 1.8f;

std::string describe(const glm::vec3& p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", p.x, p.y, p.z);
    return text;
}

// Depth first through the whole subtree, so colliders on nested children are found as well.
void collectColliders(engine::Entity& entity, std::vector<engine::Ref<engine::Collider>>& into) {
    for (engine::Collider* collider : entity.getComponents<engine::Collider>()) {
        into.emplace_back(collider);
    }
    for (engine::Entity* child : entity.children()) {
        collectColliders(*child, into);
    }
}

}  // namespace

void NetCarScriptManager::awake() {
    // A reference assigned beforehand is kept; the lookup only fills an empty one.
    if (!m_View) {
        m_View = entity().getComponent<NetView>();
    }
    if (!rBody) {
        rBody = entity().getComponent<engine::RigidBody>();
    }
    if (NetView* view = m_View.get()) {
        view->observed.push_back(this);
        // The handler captures a Ref instead of this and tests it at each call, as the call may
        // come when the component is gone.
        view->onRemoteCall("SetName", [self = engine::Ref<NetCarScriptManager>(this)](
                                          const std::vector<net::Value>& arguments, const auto&) {
            NetCarScriptManager* car = self.get();
            const auto* name =
                arguments.empty() ? nullptr : std::get_if<std::string>(&arguments[0]);
            if (car && name) {
                car->SetName(*name);
            }
        });
    }
    // The replica is built where its owner's car stood when the race began, where the local car
    // stands too; it must not collide there before its first frame.
    if (isReplica()) {
        if (auto* body = rBody.get()) {
            body->setConstraints(engine::RigidBodyConstraints::FreezeAll);
        }
        collectColliders(entity(), disablingColliders);
        for (const auto& collider : disablingColliders) {
            if (engine::Collider* c = collider.get()) {
                c->setEnabled(false);
            }
        }
    }
}

void NetCarScriptManager::start() {
    NetView* view = m_View.get();
    // Without a networked view, the car keeps its own components and sends no name.
    if (view == nullptr || !view->isNetworked()) {
        return;
    }
    if (!view->isMine()) {
        becomeReplica();
        return;
    }
    const auto* session = NetworkSession::of(engine());
    const net::Player* local = session ? session->client().localPlayer() : nullptr;
    // The default iterator stands in when there is no local player; the next statement tests local
    // first, so it is never compared.
    const auto name =
        local ? local->customProperties.find("Name") : net::PropertyTable::const_iterator{};
    // A missing or non-string name is sent as an empty string.
    const auto* text = local && name != local->customProperties.end()
                           ? std::get_if<std::string>(&name->second)
                           : nullptr;
    (void)view->rpc("SetName", net::RpcTarget::AllBuffered, {text ? *text : std::string()});
    spawnLocation = engine().find("KV_Spawn Location");
}

void NetCarScriptManager::becomeReplica() {
    // Components put in this list are destroyed below, not just disabled, so they cannot act on a
    // car that is posed from the network.
    if (auto* run = entity().getComponent<KV_PlayerHandler>()) {
        disabledComponents.emplace_back(run);
    }
    if (auto* applier = entity().getComponent<KV_ModApplier>()) {
        disabledComponents.emplace_back(applier);
    }
    if (auto* controller = entity().getComponent<platform::vehicle::VehicleController>()) {
        disabledComponents.emplace_back(controller);
    }
    disabledObjects.emplace_back(entity().findChild("TPS Camera"));
    for (const auto& component : disabledComponents) {
        if (engine::Component* c = component.get()) {
            engine().destroy(*c);
        }
    }
    if (auto* body = rBody.get()) {
        body->setConstraints(engine::RigidBodyConstraints::FreezeAll);
    }
    showOwnerName();
    engine::Log::info("Duel: the car of " + ownerName() + " is a replica");
}

void NetCarScriptManager::update() {
    if (!isReplica()) {
        return;
    }
    const float dt = engine().clock().deltaTime();
    // At 60 frames per second f is about 0.17, so a sixth of the gap closes per frame; from a dt
    // of 0.1 s up, the car lands on the target.
    const float f = std::clamp(dt * 10.0f, 0.0f, 1.0f);
    auto& pose = transform();
    pose.setPosition(pose.position() + (position - pose.position()) * f);
    const glm::quat r = pose.rotation();
    // Toward an all-zero rotation the blend normalises back to where it was.
    const glm::quat blended = glm::normalize(r * (1.0f - f) + rotation * f);
    // A NaN blend is dropped and the last rotation stays.
    if (!glm::any(glm::isnan(blended))) {
        pose.setRotation(blended);
    }
    if (auto* body = rBody.get()) {
        const glm::vec3 w = body->angularVelocity();
        // A tenth of the difference per update: from 0 toward 1 it goes 0.1, then 0.19.
        body->setAngularVelocity(w + (angularVelocity - w) * 0.1f);
    }
}

// Does nothing with the name: the label is filled from the room's player properties through
// ownerName.
void NetCarScriptManager::SetName(const std::string&) {}

void NetCarScriptManager::serialize(net::Stream& stream, bool writing) {
    if (writing) {
        // Position, rotation, spin: the reads below must keep this order and these types.
        const glm::vec3 p = transform().position();
        const glm::quat r = transform().rotation();
        const glm::vec3 w = rBody ? rBody->angularVelocity() : glm::vec3(0.0f);
        stream.write(net::Vec3{p.x, p.y, p.z});
        stream.write(net::Quat{r.x, r.y, r.z, r.w});
        stream.write(net::Vec3{w.x, w.y, w.z});
        if (++posesSent_ % kPoseLogInterval == 0) {
            engine::Log::info("Duel: sent pose " + std::to_string(posesSent_) + " at " +
                              describe(p));
        }
        return;
    }
    // All three are read before any check, so a pose that is not wanted is still read off the
    // stream.
    const auto p = stream.read<net::Vec3>();
    const auto r = stream.read<net::Quat>();
    const auto w = stream.read<net::Vec3>();
    // The owner's own car takes no pose from anyone; a malformed update changes nothing.
    if (!p || !r || !w || !isReplica()) {
        return;
    }
    // Sets targets only; update does the moving.
    position = {p->x, p->y, p->z};
    // glm's constructor takes w first, while the stream carries it last.
    rotation = glm::quat(r->w, r->x, r->y, r->z);
    angularVelocity = {w->x, w->y, w->z};
    if (++posesReceived_ % kPoseLogInterval == 0) {
        engine::Log::info("Duel: replica of " + ownerName() + " took pose " +
                          std::to_string(posesReceived_) + " for " + describe(position) +
                          " while at " + describe(transform().position()));
    }
}

// False for an offline car, so it is neither frozen nor eased.
bool NetCarScriptManager::isReplica() const {
    const NetView* view = m_View.get();
    return view != nullptr && view->isNetworked() && !view->isMine();
}

void NetCarScriptManager::showOwnerName() {
    // A child of the car, so the label moves with it.
    auto& label = engine().createEntity("PlayerName", &entity());
    label.transform().setLocalPosition({0.0f, kNameHeight, 0.0f});
    auto& text = label.addComponent<engine::TextMesh>();
    text.setText(ownerName());
    text.setCharacterSize(0.35f);
    text.setAnchor(engine::TextAnchor::MiddleCenter);
    text.setColor({1.0f, 0.85f, 0.2f, 1.0f});
}

// Empty when the session, room, owner or a string name is lacking.
std::string NetCarScriptManager::ownerName() const {
    const auto* session = NetworkSession::of(engine());
    const auto* room = session ? session->client().room() : nullptr;
    const auto* owner = room && m_View ? room->player(m_View->ownerActor()) : nullptr;
    if (owner == nullptr) {
        return {};
    }
    const auto name = owner->customProperties.find("Name");
    const auto* text =
        name == owner->customProperties.end() ? nullptr : std::get_if<std::string>(&name->second);
    return text ? *text : std::string();
}

}  // namespace game
