#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.hpp"
#include "game/services/AchievementSettings.hpp"
#include "platform/gameservices/GameServices.hpp"

namespace testing_support {

/// Adds game services whose account knows `achievements` (the game's four unless told) and
/// signs "Player" in, stepping the two frames it takes for the sign-in to be answered.
inline platform::gameservices::GameServices& signedInServices(
    engine::Engine& engine,
    std::vector<std::string> achievements = game::AchievementSettings{}.ids(),
    bool failReports = false) {
    auto& services = engine.addModule(std::make_unique<platform::gameservices::GameServices>(
        platform::gameservices::GameServicesSettings{std::move(achievements), failReports}));
    EXPECT_TRUE(services.signInAs("Player"));
    for (int frame = 0; frame < 2; ++frame) {
        engine.frame(1.0 / 60.0);
    }
    return services;
}

}  // namespace testing_support
