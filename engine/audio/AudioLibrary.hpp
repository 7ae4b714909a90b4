#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/EngineModule.hpp"

namespace engine {

/// The run's sounds by name, so data files can name clips; a front end fills it with the game's
/// own sounds.
class AudioLibrary : public EngineModule {
public:
    void add(std::string name, std::shared_ptr<const AudioClip> clip);
    /// The clip named `name`, or nullptr.
    [[nodiscard]] std::shared_ptr<const AudioClip> find(std::string_view name) const;

private:
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

}  // namespace engine
