#include "game/boot/QuitOnEscapeOrBack.hpp"

#include "engine/core/Engine.hpp"
#include "engine/input/Input.hpp"

namespace game {

void QuitOnEscapeOrBack::update() {
    const auto* input = engine().findModule<engine::Input>();
    if (input && input->getKeyDown(engine::Key::Escape)) {
        engine().quit();
    }
}

}  // namespace game
