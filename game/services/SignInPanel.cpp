/*
 * Runs the sign-in screen that the game services open through the callback set in awake. The
 * picture in use is either drawn from the typed name, while filePicture_ is empty, or the PNG held
 * there, and the player can switch between the two. Confirm hands name and picture to the service
 * and closes the panel only if they are accepted.
 */
#include "game/services/SignInPanel.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/image/PngCodec.hpp"
#include "engine/image/Sprite.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "platform/gameservices/AccountAvatar.hpp"
#include "platform/gameservices/GameServices.hpp"

namespace game {

namespace gs = platform::gameservices;

namespace {

gs::GameServices* servicesOf(const engine::Engine& engine) {
    return engine.findModule<gs::GameServices>();
}

std::string upper(std::string text) {
    // std::toupper needs a value in the range of unsigned char, and a plain char may be negative
    // for bytes beyond ASCII.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

void SignInPanel::awake() {
    if (nameField) {
        nameField->setCharacterLimit(gs::GameServices::kMaxNameCharacters);
    }
    if (auto* services = servicesOf(engine())) {
        services->setSignInScreen([self = engine::Ref<SignInPanel>(this)] {
            if (SignInPanel* live = self.get()) {
                live->show();
            }
        });
    }
}

void SignInPanel::update() {
    // The drawn picture follows the name as it is typed.
    if (filePicture_.empty() && nameField && nameField->text() != previewName_) {
        // This also stores the name in previewName_, so the picture is drawn once per change and
        // not every frame.
        UseNamePicture();
    }
}

void SignInPanel::onDestroy() {
    if (auto* services = servicesOf(engine())) {
        services->setSignInScreen(nullptr);
    }
}

void SignInPanel::show() {
    UseNamePicture();
    if (panel) {
        panel->setActive(true);
    }
}

void SignInPanel::UseNamePicture() {
    // Emptying this is what lets update follow the typed name again.
    filePicture_.clear();
    tell("");
    previewName_ = nameField ? nameField->text() : "";
    showPicture(gs::AccountAvatar::generated(previewName_).png);
}

void SignInPanel::UseFilePicture() {
    const std::string file = fileField ? fileField->text() : "";
    auto made = gs::AccountAvatar::fromFile(file);
    // A refused file leaves the earlier picture in use and on show; only the status text changes.
    if (!made.ok()) {
        engine::Log::warning("Sign-in: picture " + file + " refused: " + made.error);
        tell(upper(made.error));
        return;
    }
    tell("");
    filePicture_ = std::move(made.png);
    showPicture(filePicture_);
}

void SignInPanel::Confirm() {
    auto* services = servicesOf(engine());
    if (services == nullptr || !nameField) {
        return;
    }
    const std::string name = nameField->text();
    // The drawn picture is made afresh from the name being sent, so it fits even a name typed
    // since the last update.
    auto picture = filePicture_.empty() ? gs::AccountAvatar::generated(name).png : filePicture_;
    // completeSignIn answers with a problem text, empty when the sign-in went through; on a
    // problem the panel stays open for another try.
    if (const auto problem = services->completeSignIn(name, std::move(picture)); !problem.empty()) {
        tell(upper(problem));
        return;
    }
    if (panel) {
        panel->setActive(false);
    }
}

void SignInPanel::Cancel() {
    if (auto* services = servicesOf(engine())) {
        services->cancelSignIn();
    }
    if (panel) {
        panel->setActive(false);
    }
}

void SignInPanel::showPicture(const std::vector<std::uint8_t>& png) {
    if (!preview) {
        return;
    }
    const auto decoded = engine::PngCodec().decode(png, "preview");
    if (!decoded.ok()) {
        preview->setSprite(nullptr);
        return;
    }
    const auto& texture = decoded.texture;
    preview->setSprite(std::make_shared<engine::Sprite>(
        texture, engine::PixelRect{0, 0, texture->width(), texture->height()}, glm::vec2(0.0f)));
}

void SignInPanel::tell(const std::string& problem) {
    if (status) {
        status->setText(problem);
    }
}

}  // namespace game
