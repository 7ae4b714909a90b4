/*
 * Turns a finished run into one line of text. The run is reached through the race's player entity,
 * and a missing car, a missing run or one still under way gives no line.
 */
#include "game/race/RaceSummary.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.hpp"
#include "game/race/KV_GamePlayHandler.hpp"
#include "game/race/KV_PlayerHandler.hpp"

namespace game {
namespace {

const char* modeName(Mode mode) {
    // The switch has no default, so compilers can warn when a new mode lacks a name. The return
    // after it serves values outside the enum.
    switch (mode) {
        case Mode::OneWay:
            return "one-way";
        case Mode::TwoWay:
            return "two-way";
        case Mode::TimeAttack:
            return "time attack";
        case Mode::Bomb:
            return "escape";
        case Mode::FreeRide:
            return "free ride";
    }
    return "race";
}

}  // namespace

std::optional<std::string> raceSummary(const KV_GamePlayHandler& race) {
    const engine::Entity* car = race.player.get();
    const KV_PlayerHandler* run = car ? car->getComponent<KV_PlayerHandler>() : nullptr;
    if (!run || !run->gameOver) {
        return std::nullopt;
    }
    const engine::Engine& engine = race.engine();
    // The score is cut to a whole number as the results panel shows it, so the two agree.
    char line[256];
    // snprintf stops at the buffer's size and still terminates, so a very long scene name shortens
    // the line rather than overrunning it.
    std::snprintf(
        line, sizeof(line),
        "Race over in %s (scene %d), %s: %.2f km, %d near misses, best combo %d, score %.0f, "
        "%d coins, %d tokens",
        engine.activeSceneName().c_str(), engine.activeSceneIndex(), modeName(race.mode),
        static_cast<double>(run->distance), run->nearMisses, run->maxCombo,
        std::floor(static_cast<double>(run->score)), run->money, run->tokenForGame);
    return std::string(line);
}

}  // namespace game
