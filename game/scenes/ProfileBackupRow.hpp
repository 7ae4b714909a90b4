#pragma once

#include <filesystem>

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace game {

/// The file the options panel exports the profile to and imports it from:
/// `rushline-profile.json` in the player's home folder, else beside the profile file.
[[nodiscard]] std::filesystem::path profileBackupFile(const std::filesystem::path& profileFile);

/// The options panel's profile backup row along its bottom edge: EXPORT writes the profile to
/// `profileBackupFile`, IMPORT asks first, then replaces the profile with that file's and
/// reloads the menu on it; the row tells how each went.
void buildProfileBackupRow(engine::Engine& engine, engine::Entity& optionsPanel);

}  // namespace game
