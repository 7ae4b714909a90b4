#pragma once

#include <string_view>
#include <utility>

#include "engine/core/EngineModule.hpp"
#include "game/services/AchievementSettings.hpp"

namespace engine {
class Engine;
}

namespace game {

/// Holds the run's achievement identifiers; a run without this module uses the default ones.
class Achievements : public engine::EngineModule {
public:
    explicit Achievements(AchievementSettings settings = {}) : settings_(std::move(settings)) {}

    [[nodiscard]] const AchievementSettings& settings() const { return settings_; }

    /// Written to the debug log when the service accepted a report.
    static constexpr std::string_view kReportedLine = "Helal kanka çark çevirdin.";
    /// Written to the debug log when the service refused a report.
    static constexpr std::string_view kFailedLine = "kanka hata çıktı ya.";

private:
    AchievementSettings settings_;
};

/// Reports `achievement` complete (progress 100) to the game services, and writes the outcome
/// to the debug log when the answer arrives on a later frame; a failed report is not retried.
/// With nobody signed in it is kept in the stored profile instead, for the next sign-in. Without
/// game services the report is skipped.
void reportAchievement(engine::Engine& engine, Achievement achievement);

/// Reports every achievement kept while nobody was signed in; each stays kept until the service
/// accepts it. Does nothing while nobody is signed in.
void reportKeptAchievements(engine::Engine& engine);

}  // namespace game
