#pragma once

#include "engine/core/Behaviour.hpp"

namespace game {

/// Closes the app when the escape key (the phone's back key) goes down, in any scene, except
/// while the options wait for a key to bind; while a text field is being edited it ends the
/// editing instead.
class QuitOnEscapeOrBack : public engine::Behaviour {
protected:
    void update() override;
};

}  // namespace game
