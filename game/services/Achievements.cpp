/*
 * Sends completed achievements to the game services and remembers those earned while nobody is
 * signed in. reportAchievement either sends at once or sets a flag in the profile, under one key
 * per achievement. reportKeptAchievements needs a signed-in player; it sends the flagged ones and
 * clears a flag only after the service accepts the report, so a refused one goes out again at the
 * next call.
 */
#include "game/services/Achievements.hpp"

#include <array>
#include <functional>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "game/profile/ProfileKeys.hpp"
#include "game/profile/ProfileOf.hpp"
#include "platform/gameservices/GameServices.hpp"

namespace game {
namespace {

constexpr double kCompleted = 100.0;
constexpr std::array kAll{Achievement::Distance, Achievement::Combo, Achievement::Car,
                          Achievement::Wheel};

const AchievementSettings& settingsOf(const engine::Engine& engine) {
    // Static because the function returns a reference, which must outlive the call.
    static const AchievementSettings defaults;
    const auto* achievements = engine.findModule<Achievements>();
    return achievements ? achievements->settings() : defaults;
}

// kNames is indexed by the enumerator's value, so it must follow the enum's order: Combo, value 1,
// ends the key in "Combo". Renaming an entry would lose sight of flags already stored.
std::string unreportedKey(Achievement achievement) {
    static constexpr std::array<const char*, kAll.size()> kNames{"Distance", "Combo", "Car",
                                                                 "Wheel"};
    return std::string(keys::kUnreportedAchievement) +
           kNames[static_cast<std::size_t>(achievement)];
}

/// Sends the report; `onAccepted` runs when the service took it.
void send(engine::Engine& engine, platform::gameservices::GameServices& services,
          Achievement achievement, std::function<void()> onAccepted) {
    services.reportProgress(
        settingsOf(engine).id(achievement), kCompleted,
        [onAccepted = std::move(onAccepted)](bool success) {
            engine::Log::info(success ? Achievements::kReportedLine : Achievements::kFailedLine);
            if (success && onAccepted) {
                onAccepted();
            }
        });
}

}  // namespace

void reportAchievement(engine::Engine& engine, Achievement achievement) {
    auto* services = engine.findModule<platform::gameservices::GameServices>();
    if (services == nullptr) {
        return;
    }
    // A signed-out report would reach no account; the player earned it all the same.
    if (!services->isSignedIn()) {
        profileOf(engine).setBool(unreportedKey(achievement), true);
        engine::Log::info("Achievement " + settingsOf(engine).id(achievement) +
                          " kept until a player signs in");
        return;
    }
    send(engine, *services, achievement, nullptr);
}

void reportKeptAchievements(engine::Engine& engine) {
    auto* services = engine.findModule<platform::gameservices::GameServices>();
    if (services == nullptr || !services->isSignedIn()) {
        return;
    }
    for (const Achievement achievement : kAll) {
        const std::string key = unreportedKey(achievement);
        if (!profileOf(engine).getBool(key)) {
            continue;
        }
        // The key is captured by value, since the answer can come after this loop has moved on;
        // the engine is held by reference and must still exist then.
        send(engine, *services, achievement,
             [&engine, key] { profileOf(engine).setBool(key, false); });
    }
}

}  // namespace game
