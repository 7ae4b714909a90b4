#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "PngChunks.hpp"
#include "engine/image/PngCodec.hpp"

namespace {

using engine::PngCodec;
using png_test::Bytes;
using png_test::putBigEndian;
using png_test::putChunk;

// What a decode of hostile bytes may cost, on top of the bytes themselves and the decoded
// pixels (16 MiB for the largest image here).
constexpr long kMemoryBoundKiB = 16 * 1024 + 8 * 1024;
constexpr rlim_t kCpuBoundSeconds = 5;

Bytes deflated(z_stream& stream, const Bytes& input, int flush) {
    Bytes out(input.size() + 1024);
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_NE(deflate(&stream, flush), Z_STREAM_ERROR);
    // Only ever shrinks; GCC's overflow check cannot see that through resize under the sanitizers.
    out.erase(out.end() - static_cast<std::ptrdiff_t>(stream.avail_out), out.end());
    return out;
}

/// A valid zlib stream of `prefix` followed by `megabytes` MiB of zeros, about 1 KiB per MiB: a
/// block of a MiB of zeros after a full flush stands alone, so it is repeated as it is.
Bytes zlibBomb(const Bytes& prefix, int megabytes) {
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, 9), Z_OK);
    Bytes out = deflated(stream, prefix, Z_FULL_FLUSH);
    const Bytes zeros(1 << 20, 0);
    const Bytes block = deflated(stream, zeros, Z_FULL_FLUSH);
    deflateEnd(&stream);
    uLong checksum =
        adler32(adler32(0, nullptr, 0), prefix.data(), static_cast<uInt>(prefix.size()));
    const uLong zerosChecksum =
        adler32(adler32(0, nullptr, 0), zeros.data(), static_cast<uInt>(zeros.size()));
    for (int i = 0; i < megabytes; ++i) {
        out.insert(out.end(), block.begin(), block.end());
        checksum = adler32_combine(checksum, zerosChecksum, static_cast<z_off_t>(zeros.size()));
    }
    out.insert(out.end(), {0x03, 0x00});  // an empty final block
    putBigEndian(out, static_cast<std::uint32_t>(checksum));
    return out;
}

/// The chunk's header fields as text (NULs included) followed by its compressed data.
Bytes fieldsThen(const std::string& fields, const Bytes& compressed) {
    Bytes out(fields.begin(), fields.end());
    out.insert(out.end(), compressed.begin(), compressed.end());
    return out;
}

/// An 8x8 image with `count` copies of a chunk before its image data.
Bytes imageWith(const char* type, const Bytes& chunk, int count) {
    Bytes rgba(8 * 8 * 4, 200);
    const auto good = PngCodec().encode(engine::Texture("eight", 8, 8, rgba));
    EXPECT_TRUE(good.ok());
    const std::size_t afterHeader = 8 + 12 + 13;
    Bytes png(good.bytes.begin(), good.bytes.begin() + afterHeader);
    for (int i = 0; i < count; ++i) {
        putChunk(png, type, chunk);
    }
    png.insert(png.end(), good.bytes.begin() + afterHeader, good.bytes.end());
    return png;
}

/// An 8x8 image header followed by a chunk of `type` that claims `length` bytes and holds a few.
Bytes chunkClaiming(const char* type, std::uint32_t length) {
    const auto good = PngCodec().encode(engine::Texture("eight", 8, 8, Bytes(8 * 8 * 4, 200)));
    EXPECT_TRUE(good.ok());
    Bytes png(good.bytes.begin(), good.bytes.begin() + 8 + 12 + 13);
    putBigEndian(png, length);
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), {1, '1', 0, '1'});
    return png;
}

/// Image data chunks of at most `chunkBytes` holding `stream`.
void putImageData(Bytes& png, const Bytes& stream, std::size_t chunkBytes) {
    for (std::size_t at = 0; at < stream.size(); at += chunkBytes) {
        const std::size_t end = std::min(stream.size(), at + chunkBytes);
        putChunk(
            png, "IDAT",
            Bytes(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(end)));
    }
}

/// A grey image of `side` x `side` whose compressed data goes on for `megabytes` MiB of zeros
/// past its pixels, in chunks of 1 MiB, each within what libpng allows for such an image.
Bytes greyThenMore(std::uint32_t side, int megabytes) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    putBigEndian(header, side);
    putBigEndian(header, side);
    header.insert(header.end(), {8, 0, 0, 0, 0});
    putChunk(png, "IHDR", header);
    const Bytes rows(std::size_t{side} * (side + 1), 0);
    putImageData(png, zlibBomb(rows, megabytes), 1 << 20);
    putChunk(png, "IEND", {});
    return png;
}

/// A 1x1 image whose compressed data goes on for `megabytes` MiB of zeros past its one pixel,
/// split into image data chunks of `chunkBytes`.
Bytes onePixelThenMore(int megabytes, std::size_t chunkBytes) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    putBigEndian(header, 1);
    putBigEndian(header, 1);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    putChunk(png, "IHDR", header);
    const Bytes stream = zlibBomb({0, 10, 20, 30, 255}, megabytes);
    for (std::size_t at = 0; at < stream.size(); at += chunkBytes) {
        const std::size_t end = std::min(stream.size(), at + chunkBytes);
        putChunk(
            png, "IDAT",
            Bytes(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(end)));
    }
    putChunk(png, "IEND", {});
    return png;
}

struct Cost {
    long memoryKiB = 0;
    long cpuMilliseconds = 0;
    bool withinBounds = false;
    bool decoded = false;
    long firstRed = -1;
};

long cpuMilliseconds(const rusage& usage) {
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

/// Decodes in a child process held to the CPU bound, and measures what the decode added to its
/// peak memory, so a bomb cannot take the test run down with it.
Cost decodeInChild(const Bytes& png) {
    int report[2];
    EXPECT_EQ(pipe(report), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        const rlimit cpu{kCpuBoundSeconds, kCpuBoundSeconds + 1};
        setrlimit(RLIMIT_CPU, &cpu);
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const auto result = PngCodec().decode(png, "bomb");
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        long figures[4] = {after.ru_maxrss - before.ru_maxrss,
                           cpuMilliseconds(after) - cpuMilliseconds(before), result.ok() ? 1 : 0,
                           result.ok() ? static_cast<long>(result.texture->pixels()[0]) : -1};
        _exit(write(report[1], figures, sizeof figures) == sizeof figures ? 0 : 3);
    }
    close(report[1]);
    long figures[4] = {};
    const bool reported = read(report[0], figures, sizeof figures) == sizeof figures;
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Cost cost;
    cost.withinBounds = reported && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    cost.memoryKiB = figures[0];
    cost.cpuMilliseconds = figures[1];
    cost.decoded = figures[2] == 1;
    cost.firstRed = figures[3];
    return cost;
}

struct BombCase {
    const char* name;
    std::function<Bytes()> make;
    /// Red of the first decoded pixel, or -1 when the image is to be refused.
    long firstRed;
};

// Chunks that inflate to gigabytes, and image data that runs on past the pixels: each is
// skipped or stopped at once, within the bounds, and the image itself still decodes.
TEST(PngBombTest, DecompressionBombsStayWithinTheMemoryAndTimeBounds) {
    const std::vector<BombCase> cases = {
        // Each chunk alone inflates to 7 MiB, under libpng's default limit for one chunk.
        {"400 zTXt of 7 MiB",
         [] {
             return imageWith("zTXt", fieldsThen(std::string("Comment\0\0", 9), zlibBomb({}, 7)),
                              400);
         },
         200},
        {"400 iTXt of 7 MiB",
         [] {
             return imageWith(
                 "iTXt", fieldsThen(std::string("Comment\0\1\0en\0Comment\0", 20), zlibBomb({}, 7)),
                 400);
         },
         200},
        {"400 iCCP of 7 MiB",
         [] {
             return imageWith("iCCP", fieldsThen(std::string("icc\0\0", 5), zlibBomb({}, 7)), 400);
         },
         200},
        // libpng only warns about a chunk longer than its limit, then allocates it.
        {"an sCAL chunk claiming 1.9 GB", [] { return chunkClaiming("sCAL", 0x75FC372C); }, -1},
        // A chunk longer than any the decoder keeps is refused before it is read.
        {"one zTXt of 3 GiB",
         [] {
             return imageWith("zTXt", fieldsThen(std::string("Comment\0\0", 9), zlibBomb({}, 3072)),
                              1);
         },
         -1},
        // libpng refuses an image data chunk far longer than the pixels need; split into chunks
        // that each pass, the data stops being read once the pixels are in.
        {"15 GiB of image data past one pixel", [] { return onePixelThenMore(15 * 1024, 1 << 20); },
         -1},
        {"15 GiB past a 2048x2048 image", [] { return greyThenMore(2048, 15 * 1024); }, 0},
        {"1 GiB past one pixel in one-byte chunks", [] { return onePixelThenMore(1024, 1); }, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes png = c.make();
        ASSERT_LE(png.size(), PngCodec::Limits{}.maxBytes);
        const Cost cost = decodeInChild(png);
        std::printf("%s: %zu bytes, decode added %ld KiB and took %ld ms of CPU\n", c.name,
                    png.size(), cost.memoryKiB, cost.cpuMilliseconds);
        ASSERT_TRUE(cost.withinBounds) << "over " << kCpuBoundSeconds << " s of CPU";
        EXPECT_LT(cost.memoryKiB, kMemoryBoundKiB);
        EXPECT_EQ(cost.decoded, c.firstRed >= 0);
        EXPECT_EQ(cost.firstRed, c.firstRed);
    }
}

}  // namespace
