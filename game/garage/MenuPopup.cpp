/*
 * Switches the pop-up's own entity off, unless it already is.
 */
#include "game/garage/MenuPopup.hpp"

#include "engine/core/Entity.hpp"

namespace game {

void MenuPopup::close() {
    if (entity().activeSelf()) {
        entity().setActive(false);
    }
}

}  // namespace game
