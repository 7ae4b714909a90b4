#pragma once

#include <memory>

#include "engine/audio/sdl/SdlAudioOutput.hpp"
#include "engine/core/EngineModule.hpp"

namespace engine {

class AudioLibrary;
class AudioSystem;

/// The sound device, opened at the end of the first frame rather than before it: probing the
/// device takes a tenth of a second that the first picture need not wait for. Until then, and
/// without a device, the frame plays in silence. The library is told the run will be heard at
/// once, so the sounds the first scene asks for are real.
class DeferredAudioOutput : public EngineModule {
public:
    DeferredAudioOutput(AudioSystem& audio, AudioLibrary* library,
                        const SdlAudioOutput::Settings& settings);

    /// The device once opened, else nullptr.
    [[nodiscard]] SdlAudioOutput* output() const { return output_.get(); }

    void render(Engine& engine) override;
    void frameEnd(Engine& engine) override;
    void appPaused(Engine& engine, bool paused) override;
    void shutdown(Engine& engine) override;

private:
    AudioSystem& audio_;
    AudioLibrary* library_;
    SdlAudioOutput::Settings settings_;
    std::unique_ptr<SdlAudioOutput> output_;
    bool tried_ = false;
};

}  // namespace engine
