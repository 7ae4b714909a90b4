#pragma once

#include <optional>
#include <string>

namespace game {

class KV_GamePlayHandler;

/// One line on a finished race, for people watching a headless run: scene, mode, distance,
/// near misses, coins and tokens. Nothing while the run goes on.
[[nodiscard]] std::optional<std::string> raceSummary(const KV_GamePlayHandler& race);

}  // namespace game
