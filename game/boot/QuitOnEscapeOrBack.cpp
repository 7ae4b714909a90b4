#include "game/boot/QuitOnEscapeOrBack.hpp"

#include "engine/core/Engine.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/settings/OptionsController.hpp"

namespace game {
namespace {

/// A key list waiting for a key answers the escape itself (it refuses it), so a player who
/// presses it there is not thrown out of the game.
bool keyAwaited(const engine::Engine& engine) {
    for (const OptionsController* options : engine.findObjectsOfType<OptionsController>()) {
        if (options->capture()) {
            return true;
        }
    }
    return false;
}

}  // namespace

void QuitOnEscapeOrBack::update() {
    const auto* input = engine().findModule<engine::Input>();
    if (!input || !input->getKeyDown(engine::Key::Escape) || keyAwaited(engine())) {
        return;
    }
    // As the phone's back key first closes the keyboard, escape first ends a text field's editing.
    if (auto* ui = engine().findModule<engine::UiSystem>(); ui && ui->focusedField()) {
        ui->focus(nullptr);
        return;
    }
    engine().quit();
}

}  // namespace game
