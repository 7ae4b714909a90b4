#pragma once

#include "engine/core/Behaviour.hpp"

namespace game {

/// A pop-up that answers a tap on a menu panel (a purchase, a reward, too few coins). The menu
/// closes every one when it switches panels, so none is left over another panel or shows again
/// when the player comes back.
class MenuPopup : public engine::Behaviour {
public:
    void close();
};

}  // namespace game
