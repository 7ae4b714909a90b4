/*
 * Puts off opening the SDL output until the first `frameEnd`, and forwards the other module calls
 * to it once it exists. The library is made audible in the constructor and set back if opening
 * fails, which also clears its cache of recipe clips.
 */
#include "engine/audio/sdl/DeferredAudioOutput.hpp"

#include <string>

#include "engine/audio/AudioLibrary.hpp"
#include "engine/core/Log.hpp"

namespace engine {

DeferredAudioOutput::DeferredAudioOutput(AudioSystem& audio, AudioLibrary* library,
                                         const SdlAudioOutput::Settings& settings)
    : audio_(audio), library_(library), settings_(settings) {
    if (library_) {
        library_->setAudible(true);
    }
}

void DeferredAudioOutput::render(Engine& engine) {
    if (output_) {
        output_->render(engine);
    }
}

void DeferredAudioOutput::frameEnd(Engine& /*engine*/) {
    if (tried_) {
        return;
    }
    // Set before the attempt, so a device that fails to open is not tried again every frame.
    tried_ = true;
    std::string error;
    output_ = SdlAudioOutput::open(audio_, settings_, error);
    if (!output_) {
        Log::info("Playing without sound: " + error);
        if (library_) {
            library_->setAudible(false);
        }
    }
}

void DeferredAudioOutput::appPaused(Engine& engine, bool paused) {
    if (output_) {
        output_->appPaused(engine, paused);
    }
}

void DeferredAudioOutput::shutdown(Engine& engine) {
    if (output_) {
        output_->shutdown(engine);
    }
}

}  // namespace engine
