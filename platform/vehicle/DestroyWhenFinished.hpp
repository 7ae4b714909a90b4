#pragma once

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Ref.hpp"

namespace platform::vehicle {

/// Destroys its entity on the frame after the audio source beside it has stopped playing, so a
/// one-off sound cleans up after itself.
class DestroyWhenFinished : public engine::Behaviour {
protected:
    void awake() override;
    void update() override;

private:
    engine::Ref<engine::AudioSource> source_;
    bool played_ = false;
};

}  // namespace platform::vehicle
