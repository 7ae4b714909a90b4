/*
 * Recognises stream updates by walking their msgpack bytes and turns them into stream events
 * without building a message. `read` checks the header, then moves one cursor, `at`, over the view
 * id, the sequence, the value count and the values, and gives up at the first part that breaks the
 * accepted form. The reading helpers share that cursor and report failure by returning false.
 * Because the accepted fields are already in the codec's shortest form, `writeEvent` can copy them
 * unchanged behind a new header, into a buffer sized by `eventBytes`.
 */
#include "relay/StreamPacket.hpp"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/netplay/protocol/Schema.hpp"

namespace relay {

namespace net = platform::netplay;

namespace {

using Bytes = std::span<const std::uint8_t>;

// A message is a msgpack array of its type and its fields; both types fit a one-byte integer.
constexpr std::uint8_t kUpdateArray = 0x94;  // the type and three fields
constexpr std::uint8_t kEventArray = 0x95;   // the type and four fields
// Below 0x80 msgpack stores an integer as the byte itself, which keeps the header at two bytes and
// lets `read` compare the type directly.
static_assert(net::StreamUpdate::kType < 0x80 && net::StreamEvent::kType < 0x80);
constexpr auto kUpdateType = static_cast<std::uint8_t>(net::StreamUpdate::kType);
constexpr auto kEventType = static_cast<std::uint8_t>(net::StreamEvent::kType);
constexpr std::size_t kHeaderBytes = 2;

// The codec's extension types and sizes for vectors and quaternions.
constexpr std::uint8_t kVec3Ext = 1;
constexpr std::uint8_t kQuatExt = 2;
constexpr std::size_t kVec3Bytes = 12;
constexpr std::size_t kQuatBytes = 16;

// msgpack puts the high byte first: 01 2C at width 2 gives 1 * 256 + 44 = 300. The width must not
// pass 4, or the high bytes would be shifted out.
std::uint32_t bigEndian(const std::uint8_t* p, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value = value << 8 | p[i];
    }
    return value;
}

bool finite(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value);
}

/// Little-endian floats, as the codec writes them inside its extensions.
bool finiteFloats(const std::uint8_t* p, std::size_t count, float* out) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t bits = static_cast<std::uint32_t>(p[4 * i]) |
                                   static_cast<std::uint32_t>(p[4 * i + 1]) << 8 |
                                   static_cast<std::uint32_t>(p[4 * i + 2]) << 16 |
                                   static_cast<std::uint32_t>(p[4 * i + 3]) << 24;
        std::memcpy(&out[i], &bits, sizeof bits);
        if (!std::isfinite(out[i])) {
            return false;
        }
    }
    return true;
}

/// Takes `count` bytes at `at`, or false when fewer are left.
bool take(Bytes bytes, std::size_t& at, std::size_t count, const std::uint8_t*& out) {
    // `at` never passes the size, so the subtraction cannot wrap, whereas `at + count` could
    // overflow for a huge count.
    if (bytes.size() - at < count) {
        return false;
    }
    out = bytes.data() + at;
    at += count;
    return true;
}

/// A 32-bit integer in the smallest form that holds it, the only form the codec writes.
bool readInteger(Bytes bytes, std::size_t& at, std::int32_t& out) {
    const std::uint8_t* p = nullptr;
    if (!take(bytes, at, 1, p)) {
        return false;
    }
    const std::uint8_t tag = *p;
    // The tag is the value here: 0x00 to 0x7F are 0 to 127, and 0xE0 to 0xFF read as signed bytes
    // are -32 to -1.
    if (tag <= 0x7F || tag >= 0xE0) {
        out = static_cast<std::int8_t>(tag);
        return true;
    }
    struct Form {
        std::uint8_t tag;
        std::size_t width;
        bool isSigned;
        std::int64_t min;
        std::int64_t max;
    };
    // Each row's range covers what no shorter form can hold, so a longer form than needed is
    // refused: CC 05 holds 5, which fits in the tag byte alone. The upper limit on 0xCE also keeps
    // out values past the int32 range.
    static constexpr Form kForms[] = {
        {0xCC, 1, false, 0x80, 0xFF},
        {0xCD, 2, false, 0x100, 0xFFFF},
        {0xCE, 4, false, 0x10000, std::numeric_limits<std::int32_t>::max()},
        {0xD0, 1, true, -0x80, -0x21},
        {0xD1, 2, true, -0x8000, -0x81},
        {0xD2, 4, true, std::numeric_limits<std::int32_t>::min(), -0x8001},
    };
    for (const Form& form : kForms) {
        if (form.tag != tag) {
            continue;
        }
        if (!take(bytes, at, form.width, p)) {
            return false;
        }
        const std::uint32_t raw = bigEndian(p, form.width);
        // The left shift puts the value's sign bit at bit 31 and the signed right shift copies it
        // back down. D0 DF has the raw value 0xDF, shifted by 24 bits each way, which gives -33.
        const int unusedBits = 32 - 8 * static_cast<int>(form.width);
        const std::int64_t value =
            form.isSigned ? static_cast<std::int64_t>(
                                static_cast<std::int32_t>(raw << unusedBits) >> unusedBits)
                          : static_cast<std::int64_t>(raw);
        if (value < form.min || value > form.max) {
            return false;
        }
        out = static_cast<std::int32_t>(value);
        return true;
    }
    return false;
}

/// A payload of `length` bytes behind a header whose length field is `width` bytes wide.
bool readSized(Bytes bytes, std::size_t& at, std::size_t width, std::size_t minLength,
               std::size_t maxLength) {
    const std::uint8_t* p = nullptr;
    if (!take(bytes, at, width, p)) {
        return false;
    }
    // The caller's minimum refuses a length that a shorter header could hold, such as a 20-byte
    // text behind 0xD9, whose minimum is 32.
    const std::size_t length = bigEndian(p, width);
    return length >= minLength && length <= maxLength && take(bytes, at, length, p);
}

/// One stream value within the schema's limits; `vector` gets it when it is a vector.
bool readValue(Bytes bytes, std::size_t& at, std::optional<net::Vec3>& vector) {
    constexpr auto& limits = net::kStreamValueLimits;
    const std::uint8_t* p = nullptr;
    if (at >= bytes.size()) {
        return false;
    }
    const std::uint8_t tag = bytes[at];
    if (tag >= 0xA0 && tag <= 0xBF) {  // a text shorter than 32 bytes
        ++at;
        const std::size_t length = tag & 0x1FU;
        return length <= limits.maxTextBytes && take(bytes, at, length, p);
    }
    switch (tag) {
        case 0xC2:
        case 0xC3:
            ++at;
            return true;
        case 0xCA:
            ++at;
            return take(bytes, at, 4, p) && finite(bigEndian(p, 4));
        case 0xD9:
            ++at;
            return readSized(bytes, at, 1, 32, limits.maxTextBytes);
        case 0xC4:
            ++at;
            // A one-byte length ends at 255; the 0xC5 form takes over at 256.
            return readSized(bytes, at, 1, 0,
                             std::min<std::size_t>(0xFF, limits.maxByteArrayBytes));
        case 0xC5:
            ++at;
            return readSized(bytes, at, 2, 0x100, limits.maxByteArrayBytes);
        case 0xC7: {  // a vector: an extension of 12 bytes
            float f[3];
            // Tag, length, extension type and 12 payload bytes make 15. `take` has to succeed
            // before `p` is indexed.
            if (!take(bytes, at, 3 + kVec3Bytes, p) || p[1] != kVec3Bytes || p[2] != kVec3Ext ||
                !finiteFloats(p + 3, 3, f)) {
                return false;
            }
            vector = net::Vec3{f[0], f[1], f[2]};
            return true;
        }
        case 0xD8: {  // a quaternion: an extension of 16 bytes
            float f[4];
            return take(bytes, at, 2 + kQuatBytes, p) && p[1] == kQuatExt &&
                   finiteFloats(p + 2, 4, f);
        }
        default: {
            // The remaining tags land here; nil, doubles, maps and nested arrays are not integers,
            // so `readInteger` refuses them and `read` gives the packet up.
            std::int32_t ignored = 0;
            return readInteger(bytes, at, ignored);
        }
    }
}

bool readValueCount(Bytes bytes, std::size_t& at, std::size_t& count) {
    const std::uint8_t* p = nullptr;
    if (!take(bytes, at, 1, p)) {
        return false;
    }
    if (*p >= 0x90 && *p <= 0x9F) {
        count = *p & 0x0FU;
        return true;
    }
    // Sixteen entries, the most a stream carries, take the two-byte array header.
    if (*p == 0xDC && take(bytes, at, 2, p)) {
        count = bigEndian(p, 2);
        return count >= 16 && count <= net::kStreamValueLimits.maxEntries;
    }
    return false;
}

bool inRange(std::int32_t value, net::IntRange range) {
    return value >= range.min && value <= range.max;
}

// Must agree with the ranges in `readInteger`, since `eventBytes` sizes the buffer from it: 100
// takes 1 byte, 200 takes 2, 300 takes 3 and 70000 takes 5.
std::size_t integerBytes(std::int32_t value) {
    if (value >= -0x20 && value <= 0x7F) {
        return 1;
    }
    if (value >= -0x80 && value <= 0xFF) {
        return 2;
    }
    if (value >= -0x8000 && value <= 0xFFFF) {
        return 3;
    }
    return 5;
}

std::uint8_t* writeInteger(std::int32_t value, std::uint8_t* out) {
    const std::size_t length = integerBytes(value);
    if (length == 1) {
        *out = static_cast<std::uint8_t>(value);
        return out + 1;
    }
    const bool isSigned = value < 0;
    // Indexed by width; slots 0 and 3 are unused because the width is 1, 2 or 4. The value 300 is
    // written as CD 01 2C.
    static constexpr std::uint8_t kUnsignedTags[] = {0, 0xCC, 0xCD, 0, 0xCE};
    static constexpr std::uint8_t kSignedTags[] = {0, 0xD0, 0xD1, 0, 0xD2};
    const std::size_t width = length - 1;
    *out++ = isSigned ? kSignedTags[width] : kUnsignedTags[width];
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < width; ++i) {
        *out++ = static_cast<std::uint8_t>(bits >> (8 * (width - 1 - i)));
    }
    return out;
}

}  // namespace

std::optional<StreamPacket> StreamPacket::read(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderBytes || bytes.size() > net::StreamUpdate::kMaxBytes ||
        bytes[0] != kUpdateArray || bytes[1] != kUpdateType) {
        return std::nullopt;
    }
    std::size_t at = kHeaderBytes;
    std::int32_t viewId = 0;
    std::int32_t sequence = 0;
    std::size_t count = 0;
    if (!readInteger(bytes, at, viewId) || !inRange(viewId, net::kViewIdRange) ||
        !readInteger(bytes, at, sequence) || !inRange(sequence, net::kSequenceRange) ||
        !readValueCount(bytes, at, count)) {
        return std::nullopt;
    }
    std::optional<net::Vec3> position;
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<net::Vec3> vector;
        if (!readValue(bytes, at, vector)) {
            return std::nullopt;
        }
        // A vector further on is checked but not taken for the position; a first value of another
        // type leaves the position empty.
        if (i == 0) {
            position = vector;
        }
    }
    // `writeEvent` copies the packet to its end, so leftover bytes would travel on in the event.
    if (at != bytes.size()) {
        return std::nullopt;
    }
    // The packet keeps a view of the caller's bytes, not a copy, so they must stay alive and
    // unchanged until `writeEvent` is done.
    return StreamPacket(bytes, viewId, sequence, position);
}

std::size_t StreamPacket::eventBytes(std::int32_t sender) const {
    // Both headers are two bytes, so the sender's number is the only growth: a 40-byte update from
    // sender 200 becomes 42 bytes.
    return bytes_.size() + integerBytes(sender);
}

void StreamPacket::writeEvent(std::int32_t sender, std::uint8_t* out) const {
    // The event is the update's fields behind its own type and the sender's actor number.
    *out++ = kEventArray;
    *out++ = kEventType;
    out = writeInteger(sender, out);
    std::memcpy(out, bytes_.data() + kHeaderBytes, bytes_.size() - kHeaderBytes);
}

}  // namespace relay
