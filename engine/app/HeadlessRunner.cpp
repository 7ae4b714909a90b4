/*
 * Alternates script steps and engine frames until the game or the script ends, then shuts the
 * engine down and returns the exit code.
 */
#include "engine/app/HeadlessRunner.hpp"

#include "engine/app/ScriptRunner.hpp"
#include "engine/core/Engine.hpp"

namespace engine {

int HeadlessRunner::run(ScriptRunner* script) {
    while (!engine_.quitRequested()) {
        if (script && !script->advance()) {
            break;
        }
        engine_.frame(frameTime_);
    }
    engine_.shutdown();
    return script && script->failure() ? 1 : 0;
}

}  // namespace engine
