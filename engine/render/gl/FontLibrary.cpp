/*
 * Finds the UI font on disk and hands out one glyph atlas per pixel size, opened on first request.
 * Each request stamps the atlas with the current frame, and endFrame drops those unused for more
 * than kKeepFrames. The library also starts SDL_ttf and shuts it down.
 */
#include "engine/render/gl/FontLibrary.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Log.hpp"

namespace engine::gl {
namespace {

constexpr std::string_view kFontFile = "DejaVuSans-Bold.ttf";

}  // namespace

FontLibrary::FontLibrary() : fontFile_(findFont(kFontFile)) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) {
        Log::error(std::string("SDL_ttf does not start: ") + TTF_GetError());
    }
}

FontLibrary::~FontLibrary() {
    // Members are destroyed after this body, so without the clear the atlases, built on SDL_ttf
    // fonts, would outlive TTF_Quit.
    atlases_.clear();
    if (ttfReady_) {
        TTF_Quit();
    }
}

GlyphAtlas* FontLibrary::atlas(int pixelSize) {
    // Clamped before the lookup so that all sizes beyond a limit share one atlas. The returned
    // pointer is the library's and lasts until endFrame drops the entry.
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    if (const auto it = atlases_.find(pixelSize); it != atlases_.end()) {
        it->second.lastUsed = frame_;
        return it->second.atlas.get();
    }
    TTF_Font* font = ttfReady_ && fontFile_ ? TTF_OpenFont(fontFile_->c_str(), pixelSize) : nullptr;
    if (!font) {
        // Opening is tried again on each request, but the failure is logged once for the whole
        // library, whatever the size.
        if (!warned_) {
            Log::error("The UI font " + std::string(kFontFile) +
                       " cannot be opened (install fonts-dejavu-core): UI text is not drawn");
            warned_ = true;
        }
        return nullptr;
    }
    Entry& entry = atlases_[pixelSize];
    entry.atlas = std::make_unique<GlyphAtlas>(font, pixelSize);
    entry.lastUsed = frame_;
    return entry.atlas.get();
}

void FontLibrary::endFrame() {
    ++frame_;
    // The counter has already moved on, so an atlas used in the frame just ended has an age of 1
    // here.
    std::erase_if(atlases_,
                  [this](const auto& item) { return frame_ - item.second.lastUsed > kKeepFrames; });
}

std::optional<std::filesystem::path> FontLibrary::findFont(std::string_view fileName) {
    static constexpr std::array<std::string_view, 3> kFolders{
        "/usr/share/fonts/truetype/dejavu", "/usr/local/share/fonts/truetype/dejavu",
        "/usr/share/fonts/TTF"};
    for (const std::string_view folder : kFolders) {
        std::filesystem::path candidate = std::filesystem::path(folder) / fileName;
        std::error_code error;
        // With an error code passed, a folder that is missing or unreadable counts as no match
        // instead of throwing, and the search moves on.
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace engine::gl
