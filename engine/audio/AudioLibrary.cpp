/*
 * Keeps sounds by name as ready clips or as recipes, and caches what a recipe yields so that later
 * lookups share one clip. The audible flag decides whether a lookup runs the maker or builds a
 * silent clip.
 */
#include "engine/audio/AudioLibrary.hpp"

#include <utility>

namespace engine {

void AudioLibrary::add(std::string name, std::shared_ptr<const AudioClip> clip) {
    recipes_.erase(name);
    made_.erase(name);
    clips_[std::move(name)] = std::move(clip);
}

void AudioLibrary::addRecipe(std::string name, double seconds, Maker make) {
    // `find` looks in `clips_` and `made_` before the recipes, so an old entry left in either
    // would hide the new recipe.
    clips_.erase(name);
    made_.erase(name);
    recipes_[std::move(name)] = {seconds, std::move(make)};
}

std::shared_ptr<const AudioClip> AudioLibrary::find(std::string_view name) const {
    if (const auto it = clips_.find(name); it != clips_.end()) {
        return it->second;
    }
    if (const auto it = made_.find(name); it != made_.end()) {
        return it->second;
    }
    const auto recipe = recipes_.find(name);
    if (recipe == recipes_.end()) {
        return nullptr;
    }
    std::shared_ptr<const AudioClip> clip =
        audible_ && recipe->second.make
            ? recipe->second.make()
            : AudioClip::silent(std::string(name), recipe->second.seconds);
    // A null result from the maker is cached too.
    made_.emplace(std::string(name), clip);
    return clip;
}

void AudioLibrary::setAudible(bool audible) {
    if (audible != audible_) {
        // Silent stand-ins made so far would stay silent; real clips would be wasted.
        made_.clear();
    }
    audible_ = audible;
}

}  // namespace engine
