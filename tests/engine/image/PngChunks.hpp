#pragma once

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace png_test {

using Bytes = std::vector<std::uint8_t>;

/// Appends `value` most significant byte first, as PNG writes its numbers.
inline void putBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

/// Appends a chunk of `type` carrying `data`: its length, type, data and CRC.
inline void putChunk(Bytes& out, const char* type, const Bytes& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, static_cast<std::uint32_t>(
                          crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace png_test
