#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineModule.hpp"
#include "platform/gameservices/GameServicesSettings.hpp"

namespace engine {
class StoreSpace;
}

namespace platform::gameservices {

/// The game-services client, backed by a local account. Achievement progress is kept in the
/// store's own namespace "gameservices", where no game key can reach it. As with a real service,
/// every request is answered on the main thread at the end of a later frame, never the frame it
/// was made in. Sign-in, the account's name and avatar will join the same answer queue.
class GameServices : public engine::EngineModule {
public:
    /// Receives whether the service accepted the report.
    using ReportDone = std::function<void(bool success)>;

    explicit GameServices(GameServicesSettings settings);

    /// Records `progress` (percent; 100 completes) for `achievementId` and answers `done` on a
    /// later frame. Fails for an empty or unknown identifier, a progress that is not a number,
    /// a run without a store, or when the settings force failures. Progress never goes down.
    void reportProgress(std::string_view achievementId, double progress, ReportDone done);

    [[nodiscard]] const GameServicesSettings& settings() const { return settings_; }

    /// Answers the requests made before this frame, then holds this frame's for the next one.
    void frameEnd(engine::Engine& engine) override;

    /// The store namespace of the local account.
    static constexpr std::string_view kStoreSpace = "gameservices";

private:
    /// A request waiting for its answer; it runs against the store when answered.
    using Answer = std::function<void(engine::StoreSpace* account)>;

    [[nodiscard]] bool recordProgress(engine::StoreSpace* account, const std::string& achievementId,
                                      double progress) const;
    [[nodiscard]] bool knows(std::string_view achievementId) const;

    GameServicesSettings settings_;
    std::vector<Answer> dueThisFrame_;
    std::vector<Answer> madeThisFrame_;
};

}  // namespace platform::gameservices
