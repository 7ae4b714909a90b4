#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace platform::gameservices {
class GameServices;
}

namespace game {

/// The menu's sign-in: signs the stored account in silently when the menu loads, offers the
/// interactive sign-in and sign-out, shows the name and the avatar, and holds the avatar's PNG
/// bytes that the duel lobby publishes.
class PlayServicesSystem : public engine::Behaviour {
public:
    engine::Ref<engine::Text> userNameText;
    engine::Ref<engine::Image> userImage;
    std::string userName;
    std::optional<std::vector<std::uint8_t>> playerTextureByte;
    bool isUserAuth = false;
    /// The toggle's caption: "SIGN IN" while signed out, "SIGN OUT" while signed in.
    engine::Ref<engine::Text> signInCaption;

    static constexpr const char* kSignInCaption = "SIGN IN";
    static constexpr const char* kSignOutCaption = "SIGN OUT";

    static constexpr std::string_view kImageNotFound = "IMAGE NOT FOUND";

    /// Signs out when signed in, else asks for the interactive sign-in.
    void SignIn();
    /// Asks for the interactive sign-in unless signed in.
    void ForceSignIn();
    /// Reports the lucky-wheel achievement.
    void WheelSuccess();

protected:
    void start() override;
    void update() override;

private:
    void OnSignIn(bool success);
    void signedOut();
    engine::Routine AvatarRoutine();
    [[nodiscard]] std::function<void(bool)> answerHere();
    [[nodiscard]] platform::gameservices::GameServices* services() const;

    std::string defaultNameText_;
};

}  // namespace game
