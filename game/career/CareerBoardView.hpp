#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Entity.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/ScrollList.hpp"

namespace game {

/// On the career panel: each time the board opens it scrolls the list so that the newest mission
/// is in view (the first once all are won). Entries out of view wait with their set-up until they
/// are scrolled in.
class CareerBoardView : public engine::Behaviour {
public:
    engine::Ref<engine::ScrollList> list;
    /// The list container whose children are the mission entries.
    engine::Ref<engine::Entity> entries;

protected:
    void onEnable() override;
};

}  // namespace game
