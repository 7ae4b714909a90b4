/*
 * Runs the client side of a relay session over ENet. connect() opens the connection, the relay's
 * Welcome makes it ready, and join, create and leave requests move state_ on until the relay's
 * answer settles it. service() has to be called regularly: it runs queued callbacks, decodes
 * packets and passes each to the handle() overload for its type, then sends streams and flushes.
 * Handlers keep room_, localActor_ and views_ in step and call refreshOwnership() when the room,
 * master or set of views changes. Application callbacks run inside these steps and may change the
 * same state, so loops work on copies or check again.
 */
#include "platform/netplay/NetClient.hpp"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "engine/core/Log.hpp"
#include "platform/netplay/protocol/Codec.hpp"

namespace platform::netplay {
namespace {

// The result is kept for the life of the process, so a failed initialisation is not tried again.
bool enetReady() {
    // ENet needs one initialisation per process; on Linux its teardown does nothing.
    static const bool ready = enet_initialize() == 0;
    return ready;
}

// Ids below kViewIdsPerActor belong to actor 0, which is no player; freeViewId() builds players'
// ids above them.
bool isSceneView(std::int32_t viewId) {
    return viewOwnerActor(viewId) == 0;
}

}  // namespace

// Destroying the host also frees its peers, so peer_ must not be used after host_ is reset.
void NetClient::HostDeleter::operator()(ENetHost* host) const {
    enet_host_destroy(host);
}

// The steady clock does not jump when the system time is changed, which would otherwise stall or
// rush the stream timer.
NetClient::NetClient(ConnectionSettings settings)
    : settings_(std::move(settings)), now_([] {
          return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
              .count();
      }) {}

// Runs before the members are destroyed, so the host still exists and the relay hears of the
// departure at once instead of waiting for a timeout.
NetClient::~NetClient() {
    if (peer_ != nullptr) {
        enet_peer_disconnect_now(peer_, 0);
    }
}

bool NetClient::setSettings(ConnectionSettings settings) {
    if (state_ != State::Disconnected) {
        engine::Log::warning("netplay: settings cannot change while connected");
        return false;
    }
    if (const auto problem = settings.validate(); !problem.empty()) {
        engine::Log::error("netplay: invalid connection settings: " + problem);
        return false;
    }
    settings_ = std::move(settings);
    return true;
}

bool NetClient::connect(std::string_view gameVersion) {
    if (state_ != State::Disconnected) {
        engine::Log::warning("netplay: connect called while already connected");
        return false;
    }
    // Checked here too, because the constructor takes its settings without validating them.
    if (const auto problem = settings_.validate(); !problem.empty()) {
        engine::Log::error("netplay: invalid connection settings: " + problem);
        return false;
    }
    if (gameVersion.empty() || gameVersion.size() > kIdentifierText.maxBytes) {
        engine::Log::error("netplay: game version must be 1.." +
                           std::to_string(kIdentifierText.maxBytes) + " bytes");
        return false;
    }
    if (!enetReady()) {
        engine::Log::error("netplay: ENet failed to initialise");
        return false;
    }
    // A null address makes a host that accepts no incoming connections; its one peer slot is for
    // the relay.
    host_.reset(enet_host_create(nullptr, 1, kChannelCount, 0, 0));
    if (!host_) {
        engine::Log::error("netplay: cannot open a UDP socket");
        return false;
    }
    // Replaces ENet's default limits, to bound the memory one incoming packet, and all packets not
    // yet collected, can take.
    host_->maximumPacketSize = kMaxRoomJoinedMessageBytes;
    host_->maximumWaitingData = 2 * kMaxRoomJoinedMessageBytes;
    if (!connectTo(settings_.relayHost, settings_.relayPort)) {
        host_.reset();
        return false;
    }
    gameVersion_ = std::string(gameVersion);
    // A new connection knows none of the properties set earlier, so the whole table is queued and
    // goes out once Welcome arrives.
    unsentProperties_ = localProperties_;
    handOver_.reset();
    state_ = State::Connecting;
    return true;
}

bool NetClient::connectTo(const std::string& host, std::uint16_t port) {
    ENetAddress address{};
    if (enet_address_set_host(&address, host.c_str()) != 0) {
        engine::Log::error("netplay: cannot resolve relay host " + host);
        return false;
    }
    address.port = port;
    // The host has a single peer slot, so during a hand-over the old connection must go before the
    // new one can start. enet_peer_disconnect_now() frees the slot at once and raises no
    // disconnect event, so onConnectionLost() is not triggered by it.
    if (peer_ != nullptr) {
        enet_peer_disconnect_now(peer_, 0);
    }
    peer_ = enet_host_connect(host_.get(), &address, kChannelCount, 0);
    if (peer_ == nullptr) {
        engine::Log::error("netplay: cannot start a connection to the relay");
        return false;
    }
    return true;
}

void NetClient::disconnect() {
    if (state_ == State::Disconnected) {
        return;
    }
    if (peer_ != nullptr) {
        enet_peer_disconnect_now(peer_, 0);
        enet_host_flush(host_.get());
    }
    // The onDisconnected callback is queued and runs in the next service(), not inside this call.
    onConnectionLost("disconnected by the client");
}

void NetClient::service() {
    // Comes before the host check, since a lost connection has already reset host_ and its
    // onDisconnected would otherwise not be delivered.
    deliverDeferred();
    if (!host_) {
        return;
    }
    handleEvents();
    if (inRoom()) {
        sendStreamsWhenDue();
    }
    // Tested again because an event or a callback above may have ended the connection.
    if (host_) {
        enet_host_flush(host_.get());
    }
}

void NetClient::setTimeSource(TimeSource source) {
    now_ = std::move(source);
    // The old due time came from another clock. With a new source that starts at 0, a due time of
    // 5000 would hold streams back for 5000 seconds.
    nextStreamSend_ = now_();
}

// Connecting, joining and leaving count as not ready; this is what makes sendUnsentProperties()
// wait.
bool NetClient::isConnectedAndReady() const {
    return state_ == State::ConnectedToMaster || state_ == State::InRoom;
}

void NetClient::addCallbackTarget(NetCallbacks* target) {
    // A target added twice is kept once, so it hears each event once.
    if (std::find(callbackTargets_.begin(), callbackTargets_.end(), target) ==
        callbackTargets_.end()) {
        callbackTargets_.push_back(target);
    }
}

void NetClient::removeCallbackTarget(NetCallbacks* target) {
    std::erase(callbackTargets_, target);
}

bool NetClient::setNickName(std::string_view nickName) {
    if (nickName.size() > kNickNameText.maxBytes) {
        engine::Log::warning("netplay: nick name longer than " +
                             std::to_string(kNickNameText.maxBytes) + " bytes refused");
        return false;
    }
    nickName_ = std::string(nickName);
    // Outside a room localActor_ is 0 and findPlayer() gives null, so just the stored name
    // changes. A name set before the connection opens travels in Hello.
    if (Player* local = findPlayer(localActor_)) {
        local->nickName = nickName_;
    }
    if (isConnectedAndReady()) {
        (void)send(SetNickName{nickName_});
    }
    return true;
}

bool NetClient::joinRandomRoom() {
    if (state_ != State::ConnectedToMaster) {
        engine::Log::warning("netplay: join random room needs a connection outside a room");
        return false;
    }
    // The state moves after a successful send, so a failed request leaves the client ready to try
    // again.
    if (!send(JoinRandomRoom{})) {
        return false;
    }
    state_ = State::Joining;
    return true;
}

bool NetClient::createRoom(std::string_view name, const RoomOptions& options) {
    if (state_ != State::ConnectedToMaster) {
        engine::Log::warning("netplay: create room needs a connection outside a room");
        return false;
    }
    const CreateRoom request{std::string(name), options.maxPlayers,       options.isVisible,
                             options.isOpen,    options.customProperties, {}};
    if (!send(request)) {
        return false;
    }
    // Kept because the relay may answer with a Redirect that has no room name; the same creation
    // is then sent to the other relay.
    lastCreate_ = request;
    state_ = State::Joining;
    return true;
}

bool NetClient::leaveRoom() {
    if (!inRoom()) {
        return false;
    }
    if (!send(LeaveRoom{})) {
        return false;
    }
    // room_ and the players stay readable until RoomLeft arrives and leftRoom() clears them.
    state_ = State::Leaving;
    return true;
}

// The pointer is good until the room is left or the connection ends, as both reset room_.
const Room* NetClient::room() const {
    return room_ ? &*room_ : nullptr;
}

const Player* NetClient::localPlayer() const {
    return room_ ? room_->player(localActor_) : nullptr;
}

const Player* NetClient::masterClient() const {
    return room_ ? room_->player(room_->masterActor) : nullptr;
}

bool NetClient::isMasterClient() const {
    return room_ && localActor_ != 0 && room_->masterActor == localActor_;
}

// Works on a merged copy and checks it whole, so a refused change leaves the old table untouched.
// The limit applies to the full table, not just to the changes, because a new connection has to
// send all of it in one message. The actor passed to validate() merely fills the field.
bool NetClient::setLocalPlayerProperties(const PropertyTable& changes) {
    PropertyTable merged = localProperties_;
    for (const auto& [key, value] : changes) {
        merged.insert_or_assign(key, value);
    }
    const auto problem = validate(SetPlayerProperties{kActorRange.min, merged});
    if (!problem.empty() || propertyBytes(merged) > kMaxPlayerPropertiesMessageBytes) {
        engine::Log::warning("netplay: player properties refused: " +
                             (problem.empty() ? std::string("too large") : problem));
        return false;
    }
    localProperties_ = std::move(merged);
    // Collects the changes alone: with {a: 1} already sent, setting {b: 2} sends {b: 2}, while
    // localProperties_ holds both.
    for (const auto& [key, value] : changes) {
        unsentProperties_.insert_or_assign(key, value);
    }
    if (Player* local = findPlayer(localActor_)) {
        local->customProperties = localProperties_;
    }
    sendUnsentProperties();
    return true;
}

void NetClient::sendUnsentProperties() {
    // Between rooms the relay could seat the player before these arrive, and would then take
    // them for another seat's; they wait for the join or leave to finish.
    if (unsentProperties_.empty() || !isConnectedAndReady()) {
        return;
    }
    // Outside a room the relay keeps them for the connection and ignores the actor.
    const std::int32_t actor = inRoom() ? localActor_ : kActorRange.min;
    // Cleared after a successful send; otherwise the changes stay queued for the next attempt.
    if (send(SetPlayerProperties{actor, unsentProperties_})) {
        unsentProperties_.clear();
    }
}

NetworkView* NetClient::addSceneView(std::int32_t viewId) {
    if (viewId < kViewIdRange.min || !isSceneView(viewId)) {
        engine::Log::error("netplay: scene view ids are 1.." +
                           std::to_string(kViewIdsPerActor - 1) + ", not " +
                           std::to_string(viewId));
        return nullptr;
    }
    // An id already present keeps its view, with its observer and handlers, and the caller gets
    // that one. A new view starts with owner 0 until refreshOwnership() gives it to the master.
    auto& view = views_.try_emplace(viewId, viewId, 0).first->second;
    refreshOwnership();
    return &view;
}

NetworkView* NetClient::view(std::int32_t viewId) {
    const auto it = views_.find(viewId);
    return it == views_.end() ? nullptr : &it->second;
}

void NetClient::removeView(std::int32_t viewId) {
    views_.erase(viewId);
}

void NetClient::registerPrefab(std::string name, PrefabHandler handler) {
    prefabs_.insert_or_assign(std::move(name), std::move(handler));
}

std::optional<NetworkInstance> NetClient::instantiate(std::string_view prefab, const Vec3& position,
                                                      const Quat& rotation,
                                                      std::vector<Value> data) {
    if (!inRoom()) {
        engine::Log::warning("netplay: instantiate needs a room");
        return std::nullopt;
    }
    // Checked before anything is sent, so the others are not told of an object this client cannot
    // create itself.
    const auto handler = prefabs_.find(prefab);
    if (handler == prefabs_.end()) {
        engine::Log::warning("netplay: no handler registered for prefab " + std::string(prefab));
        return std::nullopt;
    }
    NetworkInstance instance{localActor_, std::string(prefab), {}, position,
                             rotation,    std::move(data)};
    for (std::int32_t i = 0; i < handler->second.viewCount; ++i) {
        const auto id = freeViewId();
        if (!id) {
            engine::Log::warning("netplay: no free view id for prefab " + std::string(prefab));
            return std::nullopt;
        }
        instance.viewIds.push_back(*id);
        // The ids chosen so far are not in views_ until createInstance() runs, so the next search
        // has to start after this one. Past the last index, freeViewId() wraps round to 1.
        nextOwnViewIndex_ = *id % kViewIdsPerActor + 1;
    }
    // Sent first: if that fails, no local instance exists that the others do not know of.
    if (!send(Instantiate{instance.prefab, instance.viewIds, position, rotation, instance.data})) {
        return std::nullopt;
    }
    // The instance is made here at once, without waiting for the relay, so the prefab's create
    // handler runs before this method returns.
    createInstance(instance);
    return instance;
}

// An instance goes by its first view id, and just those of the local player match; others'
// instances give false.
bool NetClient::destroy(std::int32_t firstViewId) {
    const auto it = std::find_if(instances_.begin(), instances_.end(), [&](const auto& i) {
        return i.ownerActor == localActor_ && i.viewIds.front() == firstViewId;
    });
    if (!inRoom() || it == instances_.end()) {
        return false;
    }
    (void)send(Destroy{firstViewId});
    // Unlike a DestroyEvent, this path does not run the prefab's remove handler, so the caller
    // takes down its own object.
    for (std::int32_t id : it->viewIds) {
        views_.erase(id);
    }
    instances_.erase(it);
    return true;
}

bool NetClient::rpc(std::int32_t viewId, std::string_view method, RpcTarget target,
                    std::vector<Value> arguments) {
    if (!inRoom()) {
        engine::Log::warning("netplay: remote call " + std::string(method) + " needs a room");
        return false;
    }
    if (view(viewId) == nullptr) {
        engine::Log::warning("netplay: remote call " + std::string(method) + " on unknown view " +
                             std::to_string(viewId));
        return false;
    }
    // The target is two choices in one: who gets the call, and whether it is buffered. AllBuffered
    // sets both flags, Others neither.
    const bool toAll = target == RpcTarget::All || target == RpcTarget::AllBuffered;
    const bool buffered = target == RpcTarget::AllBuffered || target == RpcTarget::OthersBuffered;
    RemoteCall call{viewId, std::string(method), toAll ? 0 : 1, buffered, std::move(arguments)};
    if (!send(call)) {
        return false;
    }
    // The local share of a call to all is queued for the next service(), so the handler does not
    // run inside rpc(). The sender is captured now because localActor_ may have changed by then.
    if (toAll) {
        deferred_.push_back(
            [this, viewId, method = std::move(call.method), arguments = std::move(call.arguments),
             sender = localActor_] { deliverCall(viewId, method, arguments, sender); });
    }
    return true;
}

void NetClient::handleEvents() {
    ENetEvent event;
    // A timeout of 0 takes what is waiting without blocking. host_ is tested on each pass because
    // handling an event can reset it.
    while (host_ && enet_host_service(host_.get(), &event, 0) > 0) {
        switch (event.type) {
            // An open transport is not yet an accepted client: the relay answers Hello with
            // Welcome. A hand-over to another relay takes the same path.
            case ENET_EVENT_TYPE_CONNECT:
                (void)send(Hello{settings_.appId, gameVersion_, nickName_});
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                // ENet has already reset this peer; clearing the pointer first keeps send() from
                // using it.
                peer_ = nullptr;
                onConnectionLost(state_ == State::Connecting ? "could not reach the relay"
                                 : handOver_ ? "could not reach the relay that hosts the room"
                                             : "disconnected by the relay");
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                // The bytes are copied and the packet freed before dispatch, because a handler may
                // disconnect and destroy the host.
                const Bytes packet(event.packet->data,
                                   event.packet->data + event.packet->dataLength);
                enet_packet_destroy(event.packet);
                onPacket(packet);
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
}

// A packet that does not decode is logged and dropped; the connection goes on.
void NetClient::onPacket(std::span<const std::uint8_t> packet) {
    auto decoded = decode(packet);
    if (!decoded.message) {
        engine::Log::warning("netplay: refused a message from the relay: " + decoded.error);
        return;
    }
    std::visit([this](const auto& m) { handle(m); }, *decoded.message);
}

// Shared end of a session, whether the client, the relay or a failed hand-over ended it. Instances
// go while room_ still stands, so remove handlers can look up players. Scene views stay registered
// for the next room, without an owner.
void NetClient::onConnectionLost(const std::string& reason) {
    if (room_) {
        removeInstancesOf(0);
        room_.reset();
        localActor_ = 0;
    }
    peer_ = nullptr;
    host_.reset();
    state_ = State::Disconnected;
    refreshOwnership();
    deferred_.push_back(
        [this, reason] { notify([&reason](NetCallbacks& c) { c.onDisconnected(reason); }); });
}

void NetClient::handle(const Welcome&) {
    if (handOver_) {
        // The player asked for a room, not for a new connection: the request simply goes on,
        // after the properties this relay has not seen yet.
        const Message request = std::move(*handOver_);
        // Cleared before sending, so a later drop is reported as a disconnect and not as a failed
        // hand-over.
        handOver_.reset();
        // Properties go ahead of the request so the relay has them when it seats the player. The
        // state stays Joining, and onConnectedToMaster is not raised a second time.
        const bool sent = (localProperties_.empty() ||
                           send(SetPlayerProperties{kActorRange.min, localProperties_})) &&
                          send(request);
        if (!sent) {
            disconnect();
        }
        // The full table covers what was queued. After a failed send nothing is lost either, since
        // connect() refills the queue from localProperties_.
        unsentProperties_.clear();
        return;
    }
    // Set before the next two steps: queued properties are sent just in a ready state, and a
    // callback may want to join a room straight away.
    state_ = State::ConnectedToMaster;
    sendUnsentProperties();
    notify([](NetCallbacks& c) { c.onConnectedToMaster(); });
}

void NetClient::handle(const JoinRandomFailed& m) {
    // The connection survives a failed join, so the client is ready again and properties changed
    // meanwhile can go out.
    state_ = State::ConnectedToMaster;
    sendUnsentProperties();
    notify([&m](NetCallbacks& c) { c.onJoinRandomFailed(m.reason); });
}

void NetClient::handle(const CreateRoomFailed& m) {
    state_ = State::ConnectedToMaster;
    sendUnsentProperties();
    notify([&m](NetCallbacks& c) { c.onCreateRoomFailed(m.reason); });
}

void NetClient::handle(const RoomJoined& m) {
    Room joined{m.roomName, m.maxPlayers, m.isVisible, m.isOpen, m.properties, {}, m.masterActor};
    for (const auto& record : m.players) {
        joined.players.push_back(
            {record.actor, record.nickName, record.properties, record.actor == m.localActor});
    }
    room_ = std::move(joined);
    localActor_ = m.localActor;
    state_ = State::InRoom;
    // Makes the first stream due at once.
    nextStreamSend_ = now_();
    nextOwnViewIndex_ = 1;
    for (auto& [id, v] : views_) {
        // Scene views outlive a room, so their counters restart. With 500 left from the last room,
        // updates 0 to 500 of the new one would be dropped as old; -1 lets number 0 through.
        v.nextSequence_ = 0;
        v.lastReceivedSequence_ = -1;
    }
    // Needs the new room_ and localActor_, and comes before the callbacks so they see who owns
    // each view.
    refreshOwnership();
    // Properties changed while the join was on its way have not reached the relay yet.
    if (Player* local = findPlayer(localActor_)) {
        local->customProperties = localProperties_;
    }
    sendUnsentProperties();
    // The creator gets onCreatedRoom first, then onJoinedRoom like everyone else.
    if (m.created) {
        notify([](NetCallbacks& c) { c.onCreatedRoom(); });
    }
    notify([](NetCallbacks& c) { c.onJoinedRoom(); });
}

void NetClient::handle(const PlayerEntered& m) {
    if (!room_) {
        return;
    }
    // Callbacks get this copy, which stays valid if one of them leaves the room or changes the
    // player list.
    const Player entered{m.player.actor, m.player.nickName, m.player.properties, false};
    room_->players.push_back(entered);
    notify([&entered](NetCallbacks& c) { c.onPlayerEnteredRoom(entered); });
}

void NetClient::handle(const PlayerLeft& m) {
    Player* leaving = findPlayer(m.actor);
    if (leaving == nullptr) {
        return;
    }
    // Copied before the erase, which invalidates the pointer, so callbacks can still read who
    // left.
    const Player departed = *leaving;
    std::erase_if(room_->players, [&m](const Player& p) { return p.actor == m.actor; });
    removeInstancesOf(m.actor);
    const bool masterSwitched = room_->masterActor != m.masterActor;
    // Has to precede refreshOwnership(), which hands the scene views to the new master. If master
    // 1 leaves and 2 takes over, they become client 2's own.
    room_->masterActor = m.masterActor;
    refreshOwnership();
    notify([&departed](NetCallbacks& c) { c.onPlayerLeftRoom(departed); });
    // A callback for the departure may have ended the session, so room_ is tested again.
    if (masterSwitched && room_) {
        if (const Player* master = room_->player(m.masterActor)) {
            const Player newMaster = *master;
            notify([&newMaster](NetCallbacks& c) { c.onMasterClientSwitched(newMaster); });
        }
    }
}

void NetClient::handle(const RoomLeft&) {
    leftRoom();
}

void NetClient::handle(const PlayerPropertiesChanged& m) {
    Player* player = findPlayer(m.actor);
    if (player == nullptr) {
        return;
    }
    // The message holds changed keys alone; the player's other properties keep their values.
    for (const auto& [key, value] : m.properties) {
        player->customProperties.insert_or_assign(key, value);
    }
    const Player updated = *player;
    notify([&](NetCallbacks& c) { c.onPlayerPropertiesUpdate(updated, m.properties); });
}

void NetClient::handle(const NickNameChanged& m) {
    // No callback is raised; the new name shows when the player is next read.
    if (Player* player = findPlayer(m.actor)) {
        player->nickName = m.nickName;
    }
}

void NetClient::handle(const RemoteCallEvent& m) {
    if (room_) {
        deliverCall(m.viewId, m.method, m.arguments, m.sender);
    }
}

void NetClient::handle(const StreamEvent& m) {
    NetworkView* target = view(m.viewId);
    // Streams may still arrive for a view that is gone; unreliable updates can also overtake
    // each other, and an older pose must not replace a newer one.
    if (!room_ || target == nullptr || target->ownerActor_ != m.sender ||
        m.sequence <= target->lastReceivedSequence_) {
        return;
    }
    // After number 7, updates 5 and 7 are dropped and 9 is taken, so gaps left by lost packets do
    // no harm. The number is recorded even when no observer is set.
    target->lastReceivedSequence_ = m.sequence;
    if (target->observer_ != nullptr) {
        Stream stream(m.values);
        // False asks the observer to read the values; sendStreamsWhenDue() passes true to have it
        // write them.
        target->observer_->serialize(stream, false);
    }
}

void NetClient::handle(const InstantiateEvent& m) {
    if (room_) {
        createInstance({m.sender, m.prefab, m.viewIds, m.position, m.rotation, m.data});
    }
}

void NetClient::handle(const DestroyEvent& m) {
    // The sender must be the owner, so a player can remove just their own instances.
    const auto it = std::find_if(instances_.begin(), instances_.end(), [&m](const auto& i) {
        return i.ownerActor == m.sender && i.viewIds.front() == m.viewId;
    });
    if (!room_ || it == instances_.end()) {
        return;
    }
    // Copied and taken off the list before the handler runs, as the handler may itself change
    // instances_. The views go afterwards, so the handler can still look them up.
    const NetworkInstance removed = *it;
    instances_.erase(it);
    const auto handler = prefabs_.find(removed.prefab);
    if (handler != prefabs_.end() && handler->second.remove) {
        handler->second.remove(removed);
    }
    for (std::int32_t id : removed.viewIds) {
        views_.erase(id);
    }
}

void NetClient::handle(const Redirect& m) {
    // A hand-over makes sense just while a join or create request is open.
    if (state_ != State::Joining) {
        engine::Log::warning("netplay: the relay handed over a request the client did not make");
        return;
    }
    // A room name means the room exists on the other relay and is joined there; an empty name
    // means the last creation is to be repeated there. The stored request goes out when that relay
    // sends Welcome.
    if (!m.roomName.empty()) {
        handOver_ = JoinRoom{m.roomName, {}};
    } else if (lastCreate_) {
        handOver_ = *lastCreate_;
    } else {
        engine::Log::warning(
            "netplay: the relay handed over a room creation the client did not ask for");
        return;
    }
    if (!connectTo(m.host, static_cast<std::uint16_t>(m.port))) {
        handOver_.reset();
        onConnectionLost("could not reach the relay that hosts the room");
    }
}

// Catches the message types without an overload of their own, since a plain overload wins over
// this template.
void NetClient::handle(const auto& clientMessage) {
    engine::Log::warning("netplay: the relay sent a client message " +
                         std::string(std::decay_t<decltype(clientMessage)>::kName));
}

void NetClient::deliverDeferred() {
    // Only what was queued before this call runs now; what these callbacks queue waits a frame.
    auto due = std::move(deferred_);
    deferred_.clear();
    for (auto& call : due) {
        call();
    }
}

// Serves both calls from the relay and the local share of rpc(). A view may be gone by the time a
// call arrives, so a missing view or handler is logged and the call dropped.
void NetClient::deliverCall(std::int32_t viewId, const std::string& method,
                            const std::vector<Value>& arguments, std::int32_t sender) {
    NetworkView* target = view(viewId);
    const RpcHandler* handler = target == nullptr ? nullptr : target->remoteCall(method);
    if (handler == nullptr) {
        engine::Log::warning("netplay: no handler for remote call " + method + " on view " +
                             std::to_string(viewId));
        return;
    }
    // The handler may remove its own view; call a copy.
    const RpcHandler call = *handler;
    call(arguments, RpcInfo{sender});
}

void NetClient::sendStreamsWhenDue() {
    const double now = now_();
    if (now < nextStreamSend_) {
        return;
    }
    // Settings pass validate() before a connection starts, so sendRate is at least 1 here.
    const double interval = 1.0 / settings_.sendRate;
    // Counting from the due time, not from now, keeps the average rate despite uneven frames. At
    // 20 per second, a send due at 1.00 but made at 1.01 leaves the next due at 1.05.
    nextStreamSend_ += interval;
    // After a long frame the missed sends are skipped instead of sent in a burst: due at 1.00 but
    // reached at 1.30, the next is 1.35, not 1.05.
    if (nextStreamSend_ < now) {
        nextStreamSend_ = now + interval;
    }
    // Ids are gathered first because an observer may add or remove views, which must not happen
    // while views_ is being walked. Each is looked up again below for the same reason.
    std::vector<std::int32_t> ids;
    for (const auto& [id, v] : views_) {
        if (v.isMine_ && v.observer_ != nullptr) {
            ids.push_back(id);
        }
    }
    for (std::int32_t id : ids) {
        NetworkView* own = view(id);
        if (own == nullptr || own->observer_ == nullptr || !inRoom()) {
            continue;
        }
        Stream stream;
        own->observer_->serialize(stream, true);
        // An observer that writes nothing costs no message and no sequence number.
        if (!stream.values().empty()) {
            (void)send(StreamUpdate{id, own->nextSequence_++, stream.values()});
        }
    }
}

void NetClient::createInstance(NetworkInstance instance) {
    const auto handler = prefabs_.find(instance.prefab);
    if (handler == prefabs_.end()) {
        engine::Log::warning("netplay: no handler registered for prefab " + instance.prefab);
        return;
    }
    for (std::int32_t id : instance.viewIds) {
        // Replaces a view left under the same id, so the new instance starts with fresh counters
        // and no old observer or handlers.
        views_.insert_or_assign(id, NetworkView(id, instance.ownerActor));
    }
    // Ownership and the list entry are in place before the create handler runs, so it can ask
    // whose view it has or even destroy the instance.
    refreshOwnership();
    instances_.push_back(instance);
    if (handler->second.create) {
        handler->second.create(instance);
    }
}

// Actor 0 stands for everyone, used when the room ends. Matches are moved to a separate list
// first, because remove handlers may change instances_.
void NetClient::removeInstancesOf(std::int32_t ownerActor) {
    std::vector<NetworkInstance> removed;
    std::erase_if(instances_, [&](const NetworkInstance& i) {
        if (ownerActor != 0 && i.ownerActor != ownerActor) {
            return false;
        }
        removed.push_back(i);
        return true;
    });
    for (const auto& instance : removed) {
        const auto handler = prefabs_.find(instance.prefab);
        if (handler != prefabs_.end() && handler->second.remove) {
            handler->second.remove(instance);
        }
        for (std::int32_t id : instance.viewIds) {
            views_.erase(id);
        }
    }
}

void NetClient::leftRoom() {
    // Done before room_ is reset, so remove handlers still find the room and its players.
    removeInstancesOf(0);
    room_.reset();
    localActor_ = 0;
    state_ = State::ConnectedToMaster;
    sendUnsentProperties();
    refreshOwnership();
    notify([](NetCallbacks& c) { c.onLeftRoom(); });
}

void NetClient::refreshOwnership() {
    const std::int32_t master = room_ ? room_->masterActor : 0;
    for (auto& [id, v] : views_) {
        if (isSceneView(id)) {
            v.ownerActor_ = master;
        }
        // Outside a room both the master and the local actor are 0; without the first test, scene
        // views would count as this client's own.
        v.isMine_ = localActor_ != 0 && v.ownerActor_ == localActor_;
    }
}

// Points into the room's player list, so the result must not be kept across a join, a departure or
// the end of the room.
Player* NetClient::findPlayer(std::int32_t actor) {
    if (!room_ || actor == 0) {
        return nullptr;
    }
    const auto it = std::find_if(room_->players.begin(), room_->players.end(),
                                 [actor](const Player& p) { return p.actor == actor; });
    return it == room_->players.end() ? nullptr : &*it;
}

// Tries each index from 1 to kViewIdsPerActor - 1 once, starting at nextOwnViewIndex_ and
// wrapping. If kViewIdsPerActor were 10, actor 2 with next index 8 would try 28, 29, 21, 22 and so
// on. Gives nothing when all are taken.
std::optional<std::int32_t> NetClient::freeViewId() {
    for (std::int32_t step = 0; step < kViewIdsPerActor - 1; ++step) {
        const std::int32_t index = (nextOwnViewIndex_ - 1 + step) % (kViewIdsPerActor - 1) + 1;
        const std::int32_t id = localActor_ * kViewIdsPerActor + index;
        if (!views_.contains(id)) {
            return id;
        }
    }
    return std::nullopt;
}

// True means ENet has queued the message, not that it arrived; the flush in service() puts it on
// the wire.
bool NetClient::send(const Message& message) {
    if (peer_ == nullptr) {
        return false;
    }
    if (const auto problem = validate(message); !problem.empty()) {
        engine::Log::warning("netplay: not sent: " + problem);
        return false;
    }
    const Bytes bytes = encode(message);
    if (bytes.size() > messageMaxBytes(message)) {
        engine::Log::warning("netplay: not sent: " + std::string(messageName(message)) + " of " +
                             std::to_string(bytes.size()) + " bytes is above its limit");
        return false;
    }
    // Streams go unreliably, as the next update soon replaces a lost one. The rest is reliable and
    // uses another channel, so a resend there does not hold streams up.
    const bool stream = std::holds_alternative<StreamUpdate>(message);
    const enet_uint32 flags = stream ? 0U : static_cast<enet_uint32>(ENET_PACKET_FLAG_RELIABLE);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (packet == nullptr) {
        return false;
    }
    // ENet owns the packet once it is queued; after a failure it is still ours to free.
    if (enet_peer_send(peer_, stream ? kStreamChannel : kReliableChannel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void NetClient::notify(const std::function<void(NetCallbacks&)>& call) {
    // Walks a copy, since callbacks may change the list. A target added during an event does not
    // get that event.
    const auto targets = callbackTargets_;
    for (NetCallbacks* target : targets) {
        // A callback may remove a later target; skip it once it is gone.
        if (std::find(callbackTargets_.begin(), callbackTargets_.end(), target) !=
            callbackTargets_.end()) {
            call(*target);
        }
    }
}

}  // namespace platform::netplay
