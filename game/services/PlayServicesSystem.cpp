/*
 * Keeps the menu's account display in step with the game services. Silent and interactive sign-ins
 * both answer through answerHere to OnSignIn, which stores the name, sends kept achievements and
 * starts the avatar routine. The update writes the name and the caption from that state each
 * frame, and signedOut puts the display back.
 */
#include "game/services/PlayServicesSystem.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/image/PngCodec.hpp"
#include "engine/image/Sprite.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/services/Achievements.hpp"
#include "platform/gameservices/GameServices.hpp"

namespace game {

void PlayServicesSystem::start() {
    if (userNameText) {
        // Taken before update can overwrite the text with a player's name; signedOut puts it back.
        defaultNameText_ = userNameText->text();
    }
    auto* account = services();
    if (account == nullptr) {
        return;
    }
    // A player who is signed in stays signed in across menu loads; only the player's own SIGN OUT
    // ends it.
    account->authenticate(true, answerHere());
}

void PlayServicesSystem::update() {
    if (!userName.empty() && userNameText) {
        // The account's name as it is written, even one that reads like a word of the menu.
        userNameText->setText(userName);
        userNameText->setVerbatim(true);
    }
    if (signInCaption) {
        signInCaption->setText(isUserAuth ? kSignOutCaption : kSignInCaption);
    }
}

void PlayServicesSystem::SignIn() {
    auto* account = services();
    if (account == nullptr) {
        return;
    }
    if (account->isSignedIn()) {
        account->signOut();
        signedOut();
        return;
    }
    ForceSignIn();
}

void PlayServicesSystem::ForceSignIn() {
    auto* account = services();
    if (account == nullptr || account->isSignedIn()) {
        return;
    }
    account->authenticate(false, answerHere());
}

void PlayServicesSystem::WheelSuccess() {
    reportAchievement(engine(), Achievement::Wheel);
}

void PlayServicesSystem::OnSignIn(bool success) {
    auto* account = services();
    if (!success || account == nullptr) {
        isUserAuth = false;
        return;
    }
    userName = account->userName();
    isUserAuth = true;
    // Kept reports wait for this moment, as reportKeptAchievements does nothing without a
    // signed-in player.
    reportKeptAchievements(engine());
    account->loadAchievements([](const std::vector<std::string>& ids) {
        if (ids.empty()) {
            engine::Log::info("Error: no achievements found");
        } else {
            engine::Log::info("Got " + std::to_string(ids.size()) + " achievements");
        }
    });
    // Ends an avatar routine left from an earlier sign-in, so that two never wait for the picture
    // at once.
    stopAllRoutines();
    startRoutine(AvatarRoutine());
}

// Stops the routine so that a waiting one cannot show the old avatar, and clears userName, since
// update would otherwise write the name back on the next frame.
void PlayServicesSystem::signedOut() {
    stopAllRoutines();
    isUserAuth = false;
    userName.clear();
    playerTextureByte.reset();
    if (userNameText) {
        userNameText->setText(defaultNameText_);
        userNameText->setVerbatim(false);
    }
    if (userImage) {
        userImage->setSprite(nullptr);
        userImage->entity().setActive(false);
    }
}

// The picture may arrive after the sign-in, so this looks for it once a frame until it is there.
// The loop has no limit of its own; stopAllRoutines ends it early.
engine::Routine PlayServicesSystem::AvatarRoutine() {
    for (;;) {
        auto* account = services();
        if (account != nullptr && account->userImage() != nullptr) {
            break;
        }
        engine::Log::info(kImageNotFound);
        co_await engine::nextFrame();
    }
    // The routine does not suspend between the check in the loop and this line, so the service is
    // not looked up for null again.
    const auto image = services()->userImage();
    auto png = engine::PngCodec().encode(*image);
    // A failed encoding leaves the bytes as they were; the picture is shown either way.
    if (png.ok()) {
        playerTextureByte = std::move(png.bytes);
    }
    if (userImage) {
        userImage->entity().setActive(true);
        userImage->setSprite(std::make_shared<engine::Sprite>(
            image, engine::PixelRect{0, 0, image->width(), image->height()}, glm::vec2(0.0f)));
    }
}

std::function<void(bool)> PlayServicesSystem::answerHere() {
    // The answer comes frames later; the menu may be gone by then.
    return [self = engine::Ref<PlayServicesSystem>(this)](bool success) {
        if (PlayServicesSystem* live = self.get()) {
            live->OnSignIn(success);
        }
    };
}

platform::gameservices::GameServices* PlayServicesSystem::services() const {
    return engine().findModule<platform::gameservices::GameServices>();
}

}  // namespace game
