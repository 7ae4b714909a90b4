/*
 * Moves the object from a timed callback that schedules its own next run.
 */
#include "game/behaviours/rotSabitle.hpp"

#include "engine/core/Engine.hpp"

namespace game {

void rotSabitle::start() {
    bas();
}

void rotSabitle::bas() {
    if (engine::Entity* camera = engine().findWithTag("MainCamera")) {
        transform().setPosition({0.0f, 0.0f, camera->transform().position().z + kAhead});
    }
    // Scheduled even when no camera was found, so the object picks up a camera that appears later.
    invoke("bas", kStep, [this] { bas(); });
}

}  // namespace game
