#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/EngineModule.hpp"

namespace engine {

/// The run's sounds by name, so data files can name clips; a front end fills it with the game's
/// own sounds. A sound may be added as a recipe that makes it: the library makes it the first
/// time it is asked for in a run that will be heard, and hands out a silent clip of its length
/// in one that will not (headless runs), so nobody waits for sound nobody hears.
class AudioLibrary : public EngineModule {
public:
    /// Makes a recipe's clip.
    using Maker = std::function<std::shared_ptr<const AudioClip>()>;

    void add(std::string name, std::shared_ptr<const AudioClip> clip);
    /// Adds the recipe of a clip `seconds` long, made by `make` when first needed.
    void addRecipe(std::string name, double seconds, Maker make);
    /// The clip named `name`, made from its recipe on first use; nullptr for an unknown name.
    [[nodiscard]] std::shared_ptr<const AudioClip> find(std::string_view name) const;

    /// Whether the run will be heard; off until a sound device is on its way. Turning it on
    /// lets recipes make their real clips from then on.
    [[nodiscard]] bool audible() const { return audible_; }
    void setAudible(bool audible);

private:
    struct Recipe {
        double seconds = 0.0;
        Maker make;
    };

    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
    std::map<std::string, Recipe, std::less<>> recipes_;
    // Clips made from recipes, real or silent as the run was when they were asked for.
    mutable std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> made_;
    bool audible_ = false;
};

}  // namespace engine
