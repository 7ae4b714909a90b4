#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineModule.hpp"
#include "platform/gameservices/GameServicesSettings.hpp"

namespace engine {
class StoreSpace;
class Texture;
}  // namespace engine

namespace platform::gameservices {

/// The game-services client, backed by a local account. The account (display name, PNG avatar,
/// whether it is signed in) and each account's achievement progress are kept in the store's own
/// namespace "gameservices", where no game key can reach it. As with a real service, every request
/// is answered on the main thread at the end of a later frame, never the frame it was made in, and
/// the account's picture arrives some frames after its sign-in.
class GameServices : public engine::EngineModule {
public:
    /// Receives whether the service accepted the report.
    using ReportDone = std::function<void(bool success)>;
    /// Receives whether the player is signed in now.
    using SignInDone = std::function<void(bool success)>;
    /// Receives the identifiers of the account's achievements.
    using AchievementsLoaded = std::function<void(const std::vector<std::string>& ids)>;

    /// The largest stored picture the account reads back.
    static constexpr std::size_t kMaxAvatarBytes = 256 * 1024;
    /// Display names are 1 to this many characters.
    static constexpr int kMaxNameCharacters = 16;

    explicit GameServices(GameServicesSettings settings);

    /// Records `progress` (percent; 100 completes) for `achievementId` and answers `done` on a
    /// later frame. Fails for an empty or unknown identifier, a progress that is not a number,
    /// a run without a store, nobody signed in when it is answered, or when the settings force
    /// failures. Progress never goes down.
    void reportProgress(std::string_view achievementId, double progress, ReportDone done);

    [[nodiscard]] const GameServicesSettings& settings() const { return settings_; }

    /// Signs in: silently from the stored account, or by showing the sign-in screen that the game
    /// registered. Answers on a later frame; a silent request without a signed-in account, an
    /// interactive one without a screen or one the player cancels fail.
    void authenticate(bool silent, SignInDone done);
    /// The game's sign-in screen, shown on an interactive request; it answers with
    /// `completeSignIn` or `cancelSignIn`. An empty function removes it.
    void setSignInScreen(std::function<void()> show);
    /// The player chose a name and a picture (PNG bytes) on the sign-in screen. Empty when taken,
    /// else why not; the account is written and the waiting requests succeed on a later frame.
    [[nodiscard]] std::string completeSignIn(std::string_view name,
                                             std::vector<std::uint8_t> avatar);
    /// The player closed the sign-in screen; the waiting requests fail on a later frame.
    void cancelSignIn();
    /// Signs the account out at once; it stays stored for the next sign-in.
    void signOut();
    /// Makes `name`, with a picture drawn from it, the signed-in account (`--account NAME`).
    /// False, with the reason logged, when the name is not a valid display name.
    bool signInAs(std::string_view name);

    [[nodiscard]] bool isSignedIn() const { return signedIn_; }
    /// The signed-in account's display name; empty when signed out.
    [[nodiscard]] const std::string& userName() const { return userName_; }
    /// The signed-in account's picture, or null while it has not arrived.
    [[nodiscard]] std::shared_ptr<const engine::Texture> userImage() const { return userImage_; }
    /// Lists the account's achievements on a later frame.
    void loadAchievements(AchievementsLoaded done);

    /// Empty when `name` is a valid display name (1 to 16 characters, no control characters),
    /// else why not.
    [[nodiscard]] static std::string checkName(std::string_view name);

    /// Answers the requests made before this frame, then holds this frame's for the next one.
    void frameEnd(engine::Engine& engine) override;

    /// The store namespace of the local account.
    static constexpr std::string_view kStoreSpace = "gameservices";
    /// The key, in `kStoreSpace`, of the progress the account named `account` made on
    /// `achievementId`: progress belongs to the account that earned it, so another account signed
    /// in on the same device starts from none. A name holds no control character, so the unit
    /// separator between the two parts keeps every pair's key apart.
    [[nodiscard]] static std::string progressKey(std::string_view account,
                                                 std::string_view achievementId);

private:
    /// A request waiting for its answer; it runs against the store when answered.
    using Answer = std::function<void(engine::StoreSpace* account)>;

    [[nodiscard]] bool recordProgress(engine::StoreSpace* account, const std::string& achievementId,
                                      double progress) const;
    [[nodiscard]] bool knows(std::string_view achievementId) const;
    void answer(Answer answer) { madeThisFrame_.push_back(std::move(answer)); }
    void answerWaiting(bool success);
    void signedIn(engine::StoreSpace& account);
    /// Progress kept under the bare identifier, as before it was kept per account, goes to the
    /// account stored then, the only one that could have earned it.
    void adoptUnownedProgress(engine::StoreSpace& account) const;

    GameServicesSettings settings_;
    std::function<void()> signInScreen_;
    std::vector<SignInDone> waitingForScreen_;
    bool signedIn_ = false;
    std::string userName_;
    std::shared_ptr<const engine::Texture> userImage_;
    std::vector<Answer> dueThisFrame_;
    std::vector<Answer> madeThisFrame_;
};

}  // namespace platform::gameservices
