#include "engine/image/PngCodec.hpp"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

/// Releases what libpng holds for a png_image; safe to run after libpng freed it itself.
struct PngImageFree {
    void operator()(png_image* image) const { png_image_free(image); }
};
using PngImageGuard = std::unique_ptr<png_image, PngImageFree>;

png_image blankImage() {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    return image;
}

std::string libpngMessage(const png_image& image) {
    return image.message[0] != '\0' ? std::string(image.message) : std::string("unknown error");
}

PngCodec::Decoded refuse(const std::string& name, std::string reason) {
    Log::warning("PNG " + name + " refused: " + reason);
    return {nullptr, std::move(reason)};
}

PngCodec::Encoded encodeFailure(const std::string& name, std::string reason) {
    Log::error("PNG " + name + " not encoded: " + reason);
    return {{}, std::move(reason)};
}

// Chunks whose content may be compressed or large and that a texture does not need: libpng
// skips them unread, so a bomb hidden in one is never inflated.
constexpr png_byte kSkippedChunks[] = {
    't', 'E', 'X', 't', '\0', 'z', 'T', 'X', 't', '\0', 'i', 'T', 'X', 't', '\0',
    'i', 'C', 'C', 'P', '\0', 's', 'P', 'L', 'T', '\0', 'e', 'X', 'I', 'f', '\0',
};

constexpr std::size_t kImageDataMargin = 16 * 1024;

/// The bytes being decoded and libpng's last error; reached from libpng's callbacks.
struct ReadContext {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
    std::size_t readLimit = std::numeric_limits<std::size_t>::max();
    // Set while libpng reads the last row, after which it only checks the end of the data.
    bool inLastRow = false;
    bool pastPixels = false;
    char error[200] = "unknown error";
    // libpng names what is wrong with a header in a warning before its error.
    char warning[200] = "";
};

void readBytes(png_structp png, png_bytep out, std::size_t count) {
    auto* context = static_cast<ReadContext*>(png_get_io_ptr(png));
    if (count > context->bytes.size() - context->offset) {
        png_error(png, "the data ends early");
    }
    if (count > context->readLimit - context->offset) {
        context->pastPixels = true;
        png_error(png, "the image data runs on far past its pixels");
    }
    std::memcpy(out, context->bytes.data() + context->offset, count);
    context->offset += count;
}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* context = static_cast<ReadContext*>(png_get_error_ptr(png));
    std::snprintf(context->error, sizeof context->error, "%s", message);
    png_longjmp(png, 1);
}

// Warnings (and benign errors, which libpng turns into warnings when reading) change nothing
// about the pixels delivered, so they are not worth a line; the last one explains a refusal.
void onWarning(png_structp png, png_const_charp message) {
    auto* context = static_cast<ReadContext*>(png_get_error_ptr(png));
    std::snprintf(context->warning, sizeof context->warning, "%s", message);
}

/// One libpng read struct with its info struct.
class PngReader {
public:
    explicit PngReader(ReadContext& context)
        : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, onError, onWarning)),
          info_(png_ != nullptr ? png_create_info_struct(png_) : nullptr) {
        if (info_ != nullptr) {
            png_set_read_fn(png_, &context, readBytes);
        }
    }
    ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    [[nodiscard]] bool created() const { return info_ != nullptr; }

    /// Sets the limits and reads every chunk up to the image data. False on a libpng error.
    [[nodiscard]] bool readHeader(const PngCodec::Limits& limits) {
        if (setjmp(png_jmpbuf(png_)) != 0) {
            return false;
        }
        // libpng only warns about a chunk longer than the limits and then allocates it anyway,
        // so up to the image data every such "benign" error refuses the image.
        png_set_benign_errors(png_, 0);
        png_set_user_limits(png_, limits.maxWidth, limits.maxHeight);
        png_set_chunk_malloc_max(png_, limits.maxChunkBytes);
        png_set_chunk_cache_max(png_, limits.maxChunks);
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                                    static_cast<int>(sizeof kSkippedChunks / 5));
        png_read_info(png_, info_);
        return true;
    }

    [[nodiscard]] std::uint32_t width() const { return png_get_image_width(png_, info_); }
    [[nodiscard]] std::uint32_t height() const { return png_get_image_height(png_, info_); }

    /// Bytes of image data a sound encoder needs at most for `rows` rows of these pixels: the
    /// filtered rows (with the filter bytes of seven interlace passes) sixteen times over, which
    /// covers the chunk headers of data split into one-byte chunks, plus a margin for tiny
    /// images.
    [[nodiscard]] std::size_t imageDataBudget(std::size_t rows) const {
        const std::size_t bitsPerPixel =
            std::size_t{png_get_channels(png_, info_)} * png_get_bit_depth(png_, info_);
        const std::size_t rowBytes = (std::size_t{width()} * bitsPerPixel + 7) / 8;
        return 16 * rows * (rowBytes + 8) + kImageDataMargin;
    }

    /// Reads every row as RGBA8 into `pixels`, sized for them. The image data libpng may read is
    /// bounded by the size of the pixels it holds, and once the last row is due by the size of
    /// one row, so data that runs on past the pixels is hardly inflated; reaching the bound while
    /// reading the last row still delivers the image, every pixel being in place by then.
    [[nodiscard]] bool readRgba(std::vector<std::uint8_t>& pixels, ReadContext& context) {
        if (setjmp(png_jmpbuf(png_)) != 0) {
            return context.inLastRow && context.pastPixels;
        }
        // From here on they are about the data past the pixels, which is not used.
        png_set_benign_errors(png_, 1);
        const std::uint32_t rows = height();
        context.readLimit = context.offset + imageDataBudget(rows);
        const std::size_t lastRowBudget = imageDataBudget(1);
        png_set_expand(png_);
        png_set_scale_16(png_);
        png_set_gray_to_rgb(png_);
        png_set_add_alpha(png_, 0xFF, PNG_FILLER_AFTER);
        const int passes = png_set_interlace_handling(png_);
        png_read_update_info(png_, info_);
        const std::size_t rowBytes = std::size_t{width()} * Texture::kBytesPerPixel;
        if (png_get_rowbytes(png_, info_) != rowBytes) {
            png_error(png_, "the pixels do not come out as RGBA");
        }
        for (int pass = 0; pass < passes; ++pass) {
            for (std::uint32_t y = 0; y < rows; ++y) {
                if (pass == passes - 1 && y == rows - 1) {
                    context.inLastRow = true;
                    context.readLimit = std::min(context.readLimit, context.offset + lastRowBudget);
                }
                png_read_row(png_, pixels.data() + y * rowBytes, nullptr);
            }
        }
        return true;
    }

private:
    png_structp png_;
    png_infop info_;
};

std::string headerProblem(const ReadContext& context, const PngCodec::Limits& limits) {
    const std::string warning = context.warning;
    if (warning.find("user limit") != std::string::npos) {
        return "the size is outside the limit of " + std::to_string(limits.maxWidth) + "x" +
               std::to_string(limits.maxHeight) + " (" + warning + ")";
    }
    return "unreadable header: " + std::string(context.error) +
           (warning.empty() ? "" : " (" + warning + ")");
}

}  // namespace

PngCodec::Decoded PngCodec::decode(std::span<const std::uint8_t> bytes, std::string name) const {
    if (bytes.empty()) {
        return refuse(name, "no bytes");
    }
    if (bytes.size() > limits_.maxBytes) {
        return refuse(name, std::to_string(bytes.size()) + " bytes is over the limit of " +
                                std::to_string(limits_.maxBytes));
    }
    ReadContext context;
    context.bytes = bytes;
    PngReader reader(context);
    if (!reader.created()) {
        return refuse(name, "libpng could not start");
    }
    if (!reader.readHeader(limits_)) {
        return refuse(name, headerProblem(context, limits_));
    }
    const std::uint32_t width = reader.width();
    const std::uint32_t height = reader.height();
    // libpng holds both within the limits, so the size fits; it is allocated only now.
    std::vector<std::uint8_t> pixels(std::size_t{width} * height * Texture::kBytesPerPixel);
    if (!reader.readRgba(pixels, context)) {
        return refuse(name, std::string("bad image data: ") + context.error);
    }
    return {std::make_shared<Texture>(std::move(name), static_cast<int>(width),
                                      static_cast<int>(height), std::move(pixels)),
            {}};
}

PngCodec::Encoded PngCodec::encode(const Texture& texture) const {
    if (texture.empty()) {
        return encodeFailure(texture.name(), "the texture is empty");
    }
    // libpng takes the row stride as a signed 32-bit count of bytes.
    if (texture.width() > std::numeric_limits<png_int_32>::max() / Texture::kBytesPerPixel) {
        return encodeFailure(texture.name(), "the texture is too wide");
    }
    png_image image = blankImage();
    const PngImageGuard guard(&image);
    image.width = static_cast<png_uint_32>(texture.width());
    image.height = static_cast<png_uint_32>(texture.height());
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, texture.pixels().data(), 0, nullptr) ==
        0) {
        return encodeFailure(texture.name(), libpngMessage(image));
    }
    std::vector<std::uint8_t> bytes(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, texture.pixels().data(), 0,
                                  nullptr) == 0) {
        return encodeFailure(texture.name(), libpngMessage(image));
    }
    bytes.resize(size);
    return {std::move(bytes), {}};
}

}  // namespace engine
