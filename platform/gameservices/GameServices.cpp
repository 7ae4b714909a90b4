#include "platform/gameservices/GameServices.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/store/StoreModule.hpp"

namespace platform::gameservices {
namespace {

constexpr double kCompleted = 100.0;

void refuse(std::string_view reason) {
    engine::Log::warning("Game services: achievement report failed: " + std::string(reason) + ".");
}

std::string named(std::string_view achievementId) {
    return "\"" + std::string(achievementId) + "\"";
}

}  // namespace

GameServices::GameServices(GameServicesSettings settings) : settings_(std::move(settings)) {}

void GameServices::reportProgress(std::string_view achievementId, double progress,
                                  ReportDone done) {
    madeThisFrame_.push_back([this, id = std::string(achievementId), progress,
                              done = std::move(done)](engine::StoreSpace* account) {
        const bool success = recordProgress(account, id, progress);
        if (done) {
            done(success);
        }
    });
}

void GameServices::frameEnd(engine::Engine& engine) {
    auto* storeModule = engine.findModule<engine::StoreModule>();
    engine::StoreSpace* account = storeModule ? &storeModule->store().space(kStoreSpace) : nullptr;
    // An answer may make a new request; it joins the queue of the next frame, not this walk.
    auto due = std::exchange(dueThisFrame_, std::move(madeThisFrame_));
    madeThisFrame_.clear();
    for (auto& answer : due) {
        answer(account);
    }
}

bool GameServices::recordProgress(engine::StoreSpace* account, const std::string& achievementId,
                                  double progress) const {
    if (settings_.failReports) {
        refuse("the account is set to fail reports");
        return false;
    }
    if (achievementId.empty()) {
        refuse("no achievement identifier");
        return false;
    }
    if (!knows(achievementId)) {
        refuse("the account has no achievement " + named(achievementId));
        return false;
    }
    if (!std::isfinite(progress)) {
        refuse("the progress of " + named(achievementId) + " is not a number");
        return false;
    }
    if (account == nullptr) {
        refuse("no store to keep " + named(achievementId) + " in");
        return false;
    }
    const double clamped = std::clamp(progress, 0.0, kCompleted);
    const float kept = std::max(account->getFloat(achievementId), static_cast<float>(clamped));
    account->setFloat(achievementId, kept);
    return true;
}

bool GameServices::knows(std::string_view achievementId) const {
    return std::find(settings_.achievements.begin(), settings_.achievements.end(), achievementId) !=
           settings_.achievements.end();
}

}  // namespace platform::gameservices
