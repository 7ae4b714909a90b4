/*
 * Checks, parses, loads and saves the values needed to reach a relay. load() reads each key with a
 * default, then runs validate(), the check NetClient also applies before it connects, and falls
 * back to the defaults as a whole when that finds a problem. save() writes the values as they
 * stand, without that check, so a bad set comes to light on the next load.
 */
#include "platform/netplay/ConnectionSettings.hpp"

#include <charconv>

#include "engine/core/Log.hpp"
#include "engine/store/StoreSpace.hpp"
#include "platform/netplay/protocol/Schema.hpp"

namespace platform::netplay {
namespace {

constexpr std::string_view kRelayHostKey = "relayHost";
constexpr std::string_view kRelayPortKey = "relayPort";
constexpr std::string_view kAppIdKey = "appId";
constexpr std::string_view kSendRateKey = "sendRate";

}  // namespace

std::string ConnectionSettings::validate() const {
    if (relayHost.empty()) {
        return "relay host is empty";
    }
    if (relayPort == 0) {
        return "relay port is 0";
    }
    if (appId.empty() || appId.size() > kIdentifierText.maxBytes) {
        return "application id must be 1.." + std::to_string(kIdentifierText.maxBytes) + " bytes";
    }
    if (sendRate < 1 || sendRate > 60) {
        return "send rate must be 1..60 per second";
    }
    return {};
}

bool ConnectionSettings::setRelay(std::string_view hostAndPort) {
    const auto colon = hostAndPort.rfind(':');
    // The last colon splits host from port, so "a:b:80" gives host "a:b"; a colon at index 0 would
    // leave no host.
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    const auto portText = hostAndPort.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] =
        std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // from_chars stops at the first character that is no digit, so "80x" ends early and is
    // refused, as are "", "0" and "70000".
    if (error != std::errc() || end != portText.data() + portText.size() || port == 0 ||
        port > 65535) {
        return false;
    }
    relayHost = std::string(hostAndPort.substr(0, colon));
    relayPort = static_cast<std::uint16_t>(port);
    return true;
}

ConnectionSettings ConnectionSettings::load(const engine::StoreSpace& space) {
    const ConnectionSettings defaults;
    ConnectionSettings stored;
    stored.relayHost = space.getString(kRelayHostKey, defaults.relayHost);
    const std::int32_t port = space.getInt(kRelayPortKey, defaults.relayPort);
    // A stored 70000 becomes 0 instead of wrapping to 4464, so validate() below refuses it.
    stored.relayPort = port > 0 && port <= 65535 ? static_cast<std::uint16_t>(port) : 0;
    stored.appId = space.getString(kAppIdKey, defaults.appId);
    stored.sendRate = space.getInt(kSendRateKey, defaults.sendRate);
    if (const auto problem = stored.validate(); !problem.empty()) {
        engine::Log::error("netplay: stored connection settings ignored: " + problem);
        return defaults;
    }
    return stored;
}

void ConnectionSettings::save(engine::StoreSpace& space) const {
    space.setString(kRelayHostKey, relayHost);
    space.setInt(kRelayPortKey, relayPort);
    space.setString(kAppIdKey, appId);
    space.setInt(kSendRateKey, sendRate);
}

}  // namespace platform::netplay
