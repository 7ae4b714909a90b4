#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "support/EngineFixture.hpp"

namespace testing_support {

/// A headless engine with the audio module and sources that do not start by themselves.
class AudioFixture : public EngineFixture {
protected:
    engine::AudioSource& source(const std::string& name,
                                std::shared_ptr<const engine::AudioClip> clip) {
        auto& s = engine.createEntity(name).addComponent<engine::AudioSource>();
        s.setPlayOnAwake(false);
        s.setClip(std::move(clip));
        return s;
    }

    engine::AudioSystem& audio = engine.addModule(std::make_unique<engine::AudioSystem>(engine));
};

}  // namespace testing_support
