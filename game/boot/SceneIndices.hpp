#pragma once

namespace game {

/// Build indices of the game's scenes.
inline constexpr int kBootScene = 0;
inline constexpr int kMainMenuScene = 1;
inline constexpr int kFirstRaceScene = 2;
inline constexpr int kLastRaceScene = 9;
inline constexpr const char* kMainMenuSceneName = "MainMenu";

}  // namespace game
