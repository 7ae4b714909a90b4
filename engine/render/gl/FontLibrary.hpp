#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/render/gl/GlyphAtlas.hpp"

namespace engine::gl {

/// The UI's font (DejaVu Sans Bold) at every pixel size asked for, each size with its own glyph
/// atlas. Without the font file the UI draws no text, and says so once.
class FontLibrary {
public:
    /// Starts SDL_ttf and looks for the font file.
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// The atlas of this size (clamped to `kMinPixelSize`..`kMaxPixelSize`), opened on first
    /// use; nullptr when the font cannot be opened.
    [[nodiscard]] GlyphAtlas* atlas(int pixelSize);

    /// Ends a frame: atlases of sizes unused for `kKeepFrames` frames are freed, so resizing the
    /// window through many scales does not keep an atlas of every size it passed.
    void endFrame();

    /// How long an unused size keeps its atlas.
    static constexpr std::uint64_t kKeepFrames = 300;

    /// The first of the usual font folders that holds `fileName`.
    [[nodiscard]] static std::optional<std::filesystem::path> findFont(std::string_view fileName);

    static constexpr int kMinPixelSize = 4;
    static constexpr int kMaxPixelSize = 256;

private:
    std::optional<std::filesystem::path> fontFile_;
    struct Entry {
        std::unique_ptr<GlyphAtlas> atlas;
        std::uint64_t lastUsed = 0;
    };

    std::map<int, Entry> atlases_;
    std::uint64_t frame_ = 0;
    bool ttfReady_ = false;
    bool warned_ = false;
};

}  // namespace engine::gl
