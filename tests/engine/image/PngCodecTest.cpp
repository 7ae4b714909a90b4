/*
 * Checks the PNG codec from both sides: what it encodes must decode to the same pixels, and
 * damaged, cut or oversized input must be refused with a reason. Valid input comes from the codec
 * itself or from libpng, so grey images it would not write are covered too. Bad input is made
 * either by changing bytes of a valid file at offsets worked out from the chunk layout, or by
 * assembling chunks by hand. Refusals in the fixture's helper are checked in the result and in the
 * captured log.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PngChunks.hpp"
#include "engine/core/Log.hpp"
#include "engine/image/PngCodec.hpp"

namespace {

using engine::PngCodec;
using engine::Texture;
using png_test::Bytes;
using png_test::putBigEndian;
using png_test::putChunk;

/// A texture whose every pixel differs, alpha included.
Texture patterned(int width, int height) {
    // The casts wrap modulo 256. As 37 is odd, red alone takes 256 different values before
    // repeating, enough for the 16x16 image, the largest made here.
    Bytes rgba;
    for (int i = 0; i < width * height; ++i) {
        rgba.push_back(static_cast<std::uint8_t>(i * 37));
        rgba.push_back(static_cast<std::uint8_t>(255 - i * 11));
        rgba.push_back(static_cast<std::uint8_t>(i * i));
        rgba.push_back(static_cast<std::uint8_t>(40 + i * 13));
    }
    return Texture("pattern", width, height, std::move(rgba));
}

Bytes encoded(int width, int height) {
    const PngCodec::Encoded png = PngCodec().encode(patterned(width, height));
    EXPECT_TRUE(png.ok()) << png.error;
    return png.bytes;
}

/// A well-formed PNG header claiming `width` x `height` RGBA pixels, followed by image data that
/// holds only the start of a zlib stream.
Bytes headerOnly(std::uint32_t width, std::uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    putBigEndian(ihdr, width);
    putBigEndian(ihdr, height);
    // Bit depth 8 and colour type 6 (RGBA), then the compression, filter and interlace methods,
    // all 0.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    putChunk(png, "IHDR", ihdr);
    putChunk(png, "IDAT", {0x78, 0x9C});
    putChunk(png, "IEND", {});
    return png;
}

/// The offset of the first chunk of this type.
std::size_t chunkOffset(const Bytes& png, const std::string& type) {
    // Starts past the 8-byte signature. The bound keeps the length and type fields readable, 8
    // bytes in all, even in a cut file.
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length =
            (std::uint32_t{png[at]} << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        if (std::string(png.begin() + static_cast<long>(at) + 4,
                        png.begin() + static_cast<long>(at) + 8) == type) {
            return at;
        }
        // A chunk is its data plus 12 bytes: 4 of length, 4 of type and 4 of CRC. The returned
        // offset is that of the length field, so a chunk's data starts 8 bytes after it.
        at += 12 + length;
    }
    ADD_FAILURE() << "no " << type << " chunk";
    return 0;
}

class PngCodecTest : public ::testing::Test {
protected:
    void expectRefused(const Bytes& bytes, const PngCodec& codec, const std::string& what,
                       const std::string& reasonPart) {
        // Drops messages from earlier refusals in the same test, which would otherwise satisfy the
        // log check below.
        log.clear();
        const PngCodec::Decoded result = codec.decode(bytes, "avatar");
        EXPECT_FALSE(result.ok()) << what;
        EXPECT_EQ(result.texture, nullptr) << what;
        EXPECT_NE(result.error.find(reasonPart), std::string::npos)
            << what << ": error was '" << result.error << "'";
        EXPECT_TRUE(log.containsPart("PNG avatar refused: ")) << what;
    }

    engine::LogCapture log;
};

TEST_F(PngCodecTest, RoundTripKeepsEveryPixelAndChannel) {
    const Texture original = patterned(5, 3);
    const PngCodec codec;
    const PngCodec::Encoded png = codec.encode(original);
    ASSERT_TRUE(png.ok()) << png.error;
    const PngCodec::Decoded back = codec.decode(png.bytes, "again");
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.texture->name(), "again");
    EXPECT_EQ(back.texture->width(), 5);
    EXPECT_EQ(back.texture->height(), 3);
    // Compares the whole buffer. Alpha varies from pixel to pixel, so a codec that dropped it or
    // multiplied it into the colours would fail here.
    EXPECT_EQ(back.texture->pixels(), original.pixels());
}

TEST_F(PngCodecTest, GreyImageDecodesToOpaqueRgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = PNG_FORMAT_GRAY;
    const std::uint8_t grey[] = {0, 200};
    png_alloc_size_t size = 0;
    // With no buffer, libpng only reports the size needed; the second call writes, and the vector
    // is then cut to what was written. A row stride of 0 means tightly packed rows.
    ASSERT_NE(png_image_write_to_memory(&image, nullptr, &size, 0, grey, 0, nullptr), 0);
    Bytes png(size);
    ASSERT_NE(png_image_write_to_memory(&image, png.data(), &size, 0, grey, 0, nullptr), 0);
    png.resize(size);

    const PngCodec::Decoded result = PngCodec().decode(png, "grey");
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.texture->pixels(), (Bytes{0, 0, 0, 255, 200, 200, 200, 255}));
}

TEST_F(PngCodecTest, MalformedInputIsRefused) {
    const Bytes good = encoded(8, 8);
    Bytes badHeaderCrc = good;
    // The header's CRC follows 8 bytes of length and type and 13 bytes of data. XOR with a
    // non-zero mask is certain to change the byte.
    badHeaderCrc[chunkOffset(good, "IHDR") + 8 + 13] ^= 0xFF;
    Bytes badData = good;
    const std::size_t idat = chunkOffset(good, "IDAT");
    // Changes the first 8 bytes of compressed data and leaves the header intact, so the refusal
    // has to come from reading the image data.
    for (std::size_t i = idat + 8; i < idat + 16; ++i) {
        badData[i] ^= 0x5A;
    }
    Bytes badDepth = headerOnly(4, 4);
    // The offset is 8 bytes of signature, 8 of length and type, and 8 of width and height.
    badDepth[8 + 8 + 8] = 7;  // bit depth 7 does not exist

    const PngCodec codec;
    expectRefused({}, codec, "empty", "no bytes");
    expectRefused(Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'p', 'n', 'g', '!', '!', '!'}, codec,
                  "not a PNG", "unreadable header");
    expectRefused(Bytes(good.begin(), good.begin() + 8), codec, "signature only",
                  "unreadable header");
    expectRefused(badHeaderCrc, codec, "header CRC", "unreadable header");
    expectRefused(badDepth, codec, "bit depth", "unreadable header");
    expectRefused(badData, codec, "image data", "bad image data");
    expectRefused(headerOnly(4, 4), codec, "no image data", "bad image data");
}

TEST_F(PngCodecTest, EveryTruncationBeforeTheEndChunkIsRefused) {
    const Bytes good = encoded(16, 16);
    const std::size_t endChunk = chunkOffset(good, "IEND");
    const PngCodec codec;
    // The longest cut tried lacks just the last CRC byte of the chunk before IEND; cuts within
    // IEND itself are not covered.
    for (std::size_t length = 1; length < endChunk; ++length) {
        const PngCodec::Decoded result =
            codec.decode(Bytes(good.begin(), good.begin() + static_cast<long>(length)), "cut");
        EXPECT_FALSE(result.ok()) << "cut to " << length << " of " << good.size() << " bytes";
    }
}

TEST_F(PngCodecTest, InputOverTheLimitsIsRefusedBeforeDecoding) {
    const Bytes png = encoded(16, 8);
    // The limits are bytes, width and height in that order. Each case puts one of them a single
    // unit below what the 16x8 image needs, so the reason shows which limit was hit.
    expectRefused(png, PngCodec({png.size() - 1, 4096, 4096}), "bytes", "over the limit");
    expectRefused(png, PngCodec({png.size(), 15, 4096}), "width", "outside the limit");
    expectRefused(png, PngCodec({png.size(), 4096, 7}), "height", "outside the limit");
    EXPECT_TRUE(PngCodec({png.size(), 16, 8}).decode(png, "fits").ok()) << "limits are inclusive";

    // Headers that would ask for gigabytes are refused before anything is allocated for them.
    const PngCodec defaults;
    // These files are only a few dozen bytes long, so it is the claimed size, not the byte limit,
    // that gets them refused.
    expectRefused(headerOnly(4097, 1), defaults, "just too wide", "outside the limit");
    expectRefused(headerOnly(1, 4097), defaults, "just too high", "outside the limit");
    expectRefused(headerOnly(100000, 100000), defaults, "huge", "outside the limit");
    expectRefused(headerOnly(0x7FFFFFFF, 0x7FFFFFFF), defaults, "largest", "");
}

TEST_F(PngCodecTest, EmptyTextureIsNotEncoded) {
    // 4x4 RGBA needs 64 bytes. Given 10, the constructor logs the mismatch and leaves the texture
    // empty, and encoding then reports failure.
    const Texture broken("broken", 4, 4, Bytes(10));
    EXPECT_TRUE(broken.empty());
    EXPECT_TRUE(log.containsPart("Texture broken: 10 bytes do not make 4x4 RGBA pixels"));
    const PngCodec::Encoded png = PngCodec().encode(broken);
    EXPECT_FALSE(png.ok());
    EXPECT_TRUE(png.bytes.empty());
}

}  // namespace
