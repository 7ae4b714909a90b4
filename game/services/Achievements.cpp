#include "game/services/Achievements.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "platform/gameservices/GameServices.hpp"

namespace game {
namespace {

constexpr double kCompleted = 100.0;

const AchievementSettings& settingsOf(const engine::Engine& engine) {
    static const AchievementSettings defaults;
    const auto* achievements = engine.findModule<Achievements>();
    return achievements ? achievements->settings() : defaults;
}

}  // namespace

void reportAchievement(engine::Engine& engine, Achievement achievement) {
    auto* services = engine.findModule<platform::gameservices::GameServices>();
    if (services == nullptr) {
        return;
    }
    services->reportProgress(settingsOf(engine).id(achievement), kCompleted, [](bool success) {
        engine::Log::info(success ? Achievements::kReportedLine : Achievements::kFailedLine);
    });
}

}  // namespace game
