#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class AudioSystem;
class Engine;
class Input;
class Store;
}  // namespace engine

namespace game {
class GameSettings;
}

namespace rushline {

/// What the game's modules are made with.
struct GameModuleSettings {
    /// The store file; nothing keeps the profile in memory only (benchmarks).
    std::optional<std::filesystem::path> profile;
    /// Advert fill: "fill", "nofill" or "off".
    std::string ads = "fill";
    /// The system's locale name ("de_DE.UTF-8"), which picks the language at the first start.
    std::string locale;
};

/// The modules a caller keeps talking to.
struct GameModules {
    engine::Input* input = nullptr;
    engine::AudioSystem* audio = nullptr;
    engine::Store* store = nullptr;
    game::GameSettings* settings = nullptr;
};

/// Adds the game's modules to `engine` in the frame order the game relies on: input first, the
/// store last; a windowed run adds its drawing and sound after these. The game's sounds are
/// synthesised into the audio library here.
GameModules addGameModules(engine::Engine& engine, const GameModuleSettings& settings);

}  // namespace rushline
