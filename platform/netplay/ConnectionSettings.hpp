#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class StoreSpace;
}

namespace platform::netplay {

/// The store namespace that holds the connection settings.
inline constexpr std::string_view kSettingsSpace = "netplay";

/// Where the relay is and who the game is. Deployment configuration, kept in the store's
/// "netplay" space; no secret is part of it.
struct ConnectionSettings {
    std::string relayHost = "127.0.0.1";
    std::uint16_t relayPort = 7777;
    /// Rooms are only shared by players of the same application and game version.
    std::string appId = "rushline";
    /// Stream updates per second of every view this device owns.
    std::int32_t sendRate = 20;

    /// Empty when usable, else the first problem.
    [[nodiscard]] std::string validate() const;
    /// Takes "HOST:PORT" (the game's --relay option); false, changing nothing, when malformed.
    [[nodiscard]] bool setRelay(std::string_view hostAndPort);

    /// The settings kept in `space`; keys that are absent take the defaults, and stored values
    /// that make no valid whole are logged and replaced by the defaults (the keys stay as they
    /// are).
    [[nodiscard]] static ConnectionSettings load(const engine::StoreSpace& space);
    void save(engine::StoreSpace& space) const;
};

}  // namespace platform::netplay
