#include "platform/netplay/ConnectionSettings.hpp"

#include <charconv>

#include "platform/netplay/protocol/Schema.hpp"

namespace platform::netplay {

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
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    const auto portText = hostAndPort.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] =
        std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (error != std::errc() || end != portText.data() + portText.size() || port == 0 ||
        port > 65535) {
        return false;
    }
    relayHost = std::string(hostAndPort.substr(0, colon));
    relayPort = static_cast<std::uint16_t>(port);
    return true;
}

}  // namespace platform::netplay
