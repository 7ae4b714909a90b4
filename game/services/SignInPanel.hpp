#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Entity;
class Image;
class InputField;
class Text;
}  // namespace engine

namespace game {

/// The account's sign-in screen: the player types a display name and keeps the picture drawn
/// from it or names a PNG file of their own. It is the game services' screen for every
/// interactive sign-in while the menu is loaded.
class SignInPanel : public engine::Behaviour {
public:
    /// The box that is shown while a sign-in waits for the player.
    engine::Ref<engine::Entity> panel;
    engine::Ref<engine::InputField> nameField;
    engine::Ref<engine::InputField> fileField;
    engine::Ref<engine::Image> preview;
    /// What went wrong with the last choice; empty when nothing did.
    engine::Ref<engine::Text> status;

    /// Uses the picture drawn from the typed name.
    void UseNamePicture();
    /// Uses the PNG file named in the file field, scaled down to the account's size.
    void UseFilePicture();
    /// Signs in with the name and the picture.
    void Confirm();
    /// Closes the screen without signing in.
    void Cancel();

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void show();
    void showPicture(const std::vector<std::uint8_t>& png);
    void tell(const std::string& problem);

    /// The picture the player picked from a file; empty while the drawn one is used.
    std::vector<std::uint8_t> filePicture_;
    /// The name the drawn picture on show was made from.
    std::string previewName_;
};

}  // namespace game
