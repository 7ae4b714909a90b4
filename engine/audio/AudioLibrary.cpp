#include "engine/audio/AudioLibrary.hpp"

#include <utility>

namespace engine {

void AudioLibrary::add(std::string name, std::shared_ptr<const AudioClip> clip) {
    clips_[std::move(name)] = std::move(clip);
}

std::shared_ptr<const AudioClip> AudioLibrary::find(std::string_view name) const {
    const auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

}  // namespace engine
