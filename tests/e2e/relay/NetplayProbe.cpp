// A headless duel client for the end-to-end tests: reads commands on stdin, drives a NetClient
// from a frame loop, and prints one line per event on stdout.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/Log.hpp"
#include "platform/netplay/NetClient.hpp"

namespace net = platform::netplay;

namespace {

// Shared by the scene view that registers the handlers and by rpc(), so a call sent by one probe
// reaches the handlers another probe registered under the same id.
constexpr std::int32_t kLobbyView = 1;

// std::endl flushes after each line; piped stdout is block-buffered, so a test waiting for an
// event would otherwise see it late.
void say(const std::string& line) {
    std::cout << line << std::endl;
}

// Builds "actor/name/avatarSize", for example "1/Alice/avatar260000". A property that is missing
// or holds another type becomes "-" for the name and 0 for the size, so a player with nothing set
// yet still prints.
std::string nameOf(const net::Player& player) {
    const auto it = player.customProperties.find("Name");
    const auto* name =
        it == player.customProperties.end() ? nullptr : std::get_if<std::string>(&it->second);
    std::string text = name == nullptr ? "-" : *name;
    const auto avatar = player.customProperties.find("PlayerTexture");
    const auto* bytes = avatar == player.customProperties.end()
                            ? nullptr
                            : std::get_if<net::Bytes>(&avatar->second);
    return std::to_string(player.actor) + "/" + text + "/avatar" +
           std::to_string(bytes == nullptr ? 0 : bytes->size());
}

/// The car's observed component: the owner counts up, so the reader can check the order.
class CarSync : public net::StreamObserver {
public:
    explicit CarSync(std::int32_t viewId) : viewId_(viewId) {}
    // Both branches must handle the same three values in the same order: position, rotation, spin.
    // The counter travels in position.x, so the first state written carries 0 and the next 1.
    void serialize(net::Stream& stream, bool writing) override {
        if (writing) {
            const auto step = static_cast<float>(count_++);
            stream.write(net::Vec3{step, 0.0F, 0.0F});
            stream.write(net::Quat{0.0F, 0.0F, 0.0F, 1.0F});
            stream.write(net::Vec3{0.0F, step, 0.0F});
            return;
        }
        const auto position = stream.read<net::Vec3>();
        const auto rotation = stream.read<net::Quat>();
        const auto spin = stream.read<net::Vec3>();
        // A state short of a value, or with one of the wrong type, gets its own line and no
        // number, so it never enters the sequence the tests check.
        if (!position || !rotation || !spin) {
            say("stream-malformed " + std::to_string(viewId_));
            return;
        }
        // The cast prints "stream 2001 20"; std::to_string on the float would give "20.000000".
        say("stream " + std::to_string(viewId_) + " " +
            std::to_string(static_cast<int>(position->x)));
    }

private:
    std::int32_t viewId_;
    int count_ = 0;
};

class Probe : public net::NetCallbacks {
public:
    // The callback target and both lambdas hold this object's address, so the probe must stay
    // where it was constructed. The prefab name has to match the one the spawn command passes to
    // instantiate().
    Probe() {
        client_.addCallbackTarget(this);
        client_.registerPrefab("Car", {1, [this](const net::NetworkInstance& i) { spawned(i); },
                                       [this](const net::NetworkInstance& i) { removed(i); }});
    }

    bool running() const { return running_; }

    void service() { client_.service(); }

    // Splits the line on whitespace. An unknown verb or an empty line does nothing and prints
    // nothing. Where a result is discarded here, the outcome shows up as a line from one of the
    // callbacks below.
    void command(const std::string& line) {
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        if (verb == "connect") {
            std::string relay, version, nick;
            in >> relay >> version >> nick;
            net::ConnectionSettings settings;
            // Each step runs only if the one before it succeeded, so a relay address that is not
            // accepted ends in "connect-refused" without a connection attempt.
            const bool ok = settings.setRelay(relay) && client_.setSettings(settings);
            client_.setNickName(nick);
            say(ok && client_.connect(version) ? "connecting" : "connect-refused");
        } else if (verb == "name") {
            std::string name;
            in >> name;
            (void)client_.setLocalPlayerProperties({{"Name", name}});
        } else if (verb == "avatar") {
            std::size_t size = 0;
            in >> size;
            net::Bytes avatar(size);
            for (std::size_t i = 0; i < size; ++i) {
                // The cast keeps the low eight bits, so the pattern wraps: index 36 gives 252 and
                // index 37 gives 259 - 256 = 3.
                avatar[i] = static_cast<std::uint8_t>(i * 7);
            }
            say(client_.setLocalPlayerProperties({{"PlayerTexture", avatar}}) ? "avatar-set"
                                                                              : "avatar-refused");
        } else if (verb == "match") {
            in >> scene_;
            (void)client_.joinRandomRoom();
        } else if (verb == "rpc") {
            rpc(in);
        } else if (verb == "spawn") {
            say(client_.instantiate("Car", {}, {}) ? "spawn-sent" : "spawn-refused");
        } else if (verb == "leave") {
            (void)client_.leaveRoom();
        } else if (verb == "quit") {
            // Only clears the flag: commands already read still run, and the frame loop services
            // the client once more before it checks.
            running_ = false;
        }
    }

    void onConnectedToMaster() override {
        say("connected");
        client_.setAutomaticallySyncScene(true);
        // The handlers are registered on connecting, before the probe joins a room, so buffered
        // calls replayed to a joiner find them in place.
        auto* lobby = client_.addSceneView(kLobbyView);
        for (const char* method : {"StartTimer", "SetName"}) {
            // Capturing the pointer by value is enough, because it points to a string literal that
            // outlives the loop and the handler.
            lobby->onRemoteCall(
                method, [method](const std::vector<net::Value>& args, const net::RpcInfo& info) {
                    std::string text = std::string("rpc ") + method +
                                       " sender=" + std::to_string(info.senderActor);
                    for (const auto& arg : args) {
                        // Arguments of other types are left out of the printed line.
                        if (const auto* s = std::get_if<std::string>(&arg)) {
                            text += " " + *s;
                        }
                    }
                    say(text);
                });
        }
    }
    void onDisconnected(const std::string& reason) override { say("disconnected " + reason); }
    // Turns a failed match into a new room, so one "match" command serves both the first player
    // and the one who joins later.
    void onJoinRandomFailed(const std::string& reason) override {
        say("join-failed " + reason);
        // Both bounds are included. The name may already be taken; then onCreateRoomFailed prints
        // the reason and nothing tries again.
        std::uniform_int_distribution<int> roomName(0, 99998);
        net::RoomOptions options{2, true, true, {{"Scene", scene_}}};
        (void)client_.createRoom(std::to_string(roomName(random_)), options);
    }
    void onCreateRoomFailed(const std::string& reason) override { say("create-failed " + reason); }
    void onCreatedRoom() override { say("created"); }
    // Puts the room name right after "joined " and ends every player with a comma, as in
    // "players=1/Alice/avatar0,2/Bob/avatar0,". Tests compare these fields as exact text, so a
    // change of format must be made there too.
    void onJoinedRoom() override {
        const auto* room = client_.room();
        const auto scene = room->customProperties.find("Scene");
        std::string line =
            "joined " + room->name + " local=" + std::to_string(client_.localPlayer()->actor) +
            " master=" + std::to_string(room->masterActor) +
            " scene=" + std::to_string(std::get<std::int32_t>(scene->second)) + " players=";
        for (const auto& player : room->players) {
            line += nameOf(player) + ",";
        }
        say(line);
    }
    void onLeftRoom() override { say("left-room"); }
    void onPlayerEnteredRoom(const net::Player& player) override {
        say("entered " + nameOf(player));
    }
    void onPlayerLeftRoom(const net::Player& player) override {
        say("left " + std::to_string(player.actor));
    }
    void onMasterClientSwitched(const net::Player& master) override {
        say("master " + std::to_string(master.actor) +
            (client_.isMasterClient() ? " me" : " other"));
    }

private:
    // Reads a method, a target and at most one single-word argument. An unknown target is reported
    // as "rpc-refused", just like a call the client turns down.
    void rpc(std::istringstream& in) {
        static const std::map<std::string, net::RpcTarget> kTargets = {
            {"all", net::RpcTarget::All},
            {"others", net::RpcTarget::Others},
            {"allbuffered", net::RpcTarget::AllBuffered},
            {"othersbuffered", net::RpcTarget::OthersBuffered}};
        std::string method, target, argument;
        in >> method >> target >> argument;
        const auto it = kTargets.find(target);
        std::vector<net::Value> args;
        // Without an argument the call carries an empty list, not one empty string.
        if (!argument.empty()) {
            args.emplace_back(argument);
        }
        // The end() check has to come first, as it->second may not be read for an unknown target.
        const bool sent =
            it != kTargets.end() && client_.rpc(kLobbyView, method, it->second, std::move(args));
        say(sent ? "rpc-sent" : "rpc-refused");
    }
    void spawned(const net::NetworkInstance& instance) {
        const std::int32_t viewId = instance.viewIds.front();
        auto sync = std::make_unique<CarSync>(viewId);
        // The view gets a raw pointer while cars_ owns the object. Moving the unique_ptr into the
        // map leaves the object at the same address, so the pointer stays valid.
        client_.view(viewId)->observe(sync.get());
        cars_[viewId] = std::move(sync);
        say("spawned " + std::to_string(instance.ownerActor) + " " + std::to_string(viewId) +
            (client_.view(viewId)->isMine() ? " mine" : " remote"));
    }
    void removed(const net::NetworkInstance& instance) {
        const std::int32_t viewId = instance.viewIds.front();
        // Detach before erasing: erase() destroys the CarSync the view was given.
        client_.view(viewId)->observe(nullptr);
        cars_.erase(viewId);
        say("removed " + std::to_string(viewId));
    }

    net::NetClient client_;
    std::map<std::int32_t, std::unique_ptr<CarSync>> cars_;
    // "match" without a number leaves this unchanged, since the extraction stops at the end of the
    // line before it writes anything.
    std::int32_t scene_ = 2;
    std::mt19937 random_{std::random_device{}()};
    bool running_ = true;
};

/// Lines typed so far on stdin, without blocking the frame loop.
bool readCommands(std::string& pending, Probe& probe) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    // A zero timeout makes poll() return at once, so the loop takes what has arrived and goes back
    // to the frame.
    while (poll(&input, 1, 0) > 0) {
        char buffer[512];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        // End of input also makes poll() report the descriptor, and read() then returns 0. The
        // caller ends the program on false, so a probe does not outlive the test that held its
        // stdin.
        if (n <= 0) {
            return false;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        // A read may hold several commands or stop inside one. "mat" stays in pending until "ch 5"
        // and its newline arrive, then runs as "match 5".
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            probe.command(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::stoi(argv[1]) : 60;
    // The steady clock keeps the limit right when the system time is changed; the limit ends a
    // probe that never gets "quit".
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // Added before the probe exists, so records logged during its construction are printed too.
    // The "log " prefix keeps them apart from event lines matched by their beginning.
    engine::Log::addSink([](const engine::LogRecord& record) { say("log " + record.text); });
    Probe probe;
    std::string pending;
    while (probe.running() && std::chrono::steady_clock::now() < deadline) {
        if (!readCommands(pending, probe)) {
            break;
        }
        probe.service();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    say("bye");
    return 0;
}
