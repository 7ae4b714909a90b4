/*
 * Checks that the relay's direct reading of an encoded stream update agrees with the general
 * codec. The first test encodes sample updates, reads them back through the packet view and
 * compares the event written for each sender, byte for byte, with the one the codec would encode.
 * The second feeds hand-built bytes that the packet view must refuse and records which of them the
 * decoder still accepts. The wire bytes are MessagePack, so an integer, text or array can have
 * several valid encodings of different lengths.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/netplay/protocol/Codec.hpp"
#include "relay/StreamPacket.hpp"

namespace net = platform::netplay;

namespace {

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();

// The iterator pair copies the list element by element, so each integer becomes one Value of its
// own.
std::vector<net::Value> integers(std::initializer_list<std::int32_t> values) {
    return {values.begin(), values.end()};
}

// Every value type at the edges of its encodings and of the schema's limits.
const std::vector<net::StreamUpdate> kUpdates = {
    {1001, 0, {net::Vec3{1, 2, 3}, net::Quat{0, 0.5F, 0, 1}, net::Vec3{-4, 0, 9}, 12345}},
    {1, kMaxInt, {}},
    {net::kViewIdRange.max, 127, {net::Vec3{}}},
    {999'999, 128, integers({0, 127, 128, 255, 256, 65535, 65536, kMaxInt})},
    {2001, 65536, integers({-1, -32, -33, -128, -129, -32768, -32769, kMinInt})},
    {3001, 7, {1.5F, -0.0F, 2.0F, true, false}},
    {4001, 8, {std::string(), std::string(31, 'a'), std::string(32, 'b'), std::string(64, 'c')}},
    {5001, 9, {net::Bytes{}, net::Bytes(255, 1), net::Bytes(256, 2)}},
    {6001, 10, std::vector<net::Value>(15, net::Value{std::int32_t{3}})},
    {7001, 11, std::vector<net::Value>(16, net::Value{net::Quat{}})},
    {8001, 12, {net::Quat{}, net::Vec3{7, 8, 9}}},
};

// Values on both sides of the points where a MessagePack integer grows: 127 takes one byte, 128
// two, 256 three and 65536 five. The event's length therefore changes with the sender alone.
const std::int32_t kSenders[] = {1, 127, 128, 255, 256, 65535, 65536, net::kActorRange.max};

// Runs every update against every sender. The codec's own encoding of the same event is the
// reference, so a change to the codec's format has to be matched in the packet view.
TEST(StreamPacket, AnEncodedUpdateReadsInPlaceAndBecomesTheEventTheCodecWrites) {
    for (const auto& update : kUpdates) {
        const net::Bytes bytes = net::encode(update);
        const auto stream = relay::StreamPacket::read(bytes);
        ASSERT_TRUE(stream) << "view " << update.viewId;
        EXPECT_EQ(stream->viewId(), update.viewId);
        EXPECT_EQ(stream->sequence(), update.sequence);
        // A position is expected only when the very first value is a vector. The update of view
        // 8001 holds a vector in second place, behind a quaternion, and must report none.
        const auto* first =
            update.values.empty() ? nullptr : std::get_if<net::Vec3>(&update.values.front());
        EXPECT_EQ(stream->position().has_value(), first != nullptr) << "view " << update.viewId;
        // A failed EXPECT does not stop the test, so the optional is tested again before it is
        // dereferenced.
        if (first != nullptr && stream->position()) {
            EXPECT_EQ(*stream->position(), *first);
        }
        for (std::int32_t sender : kSenders) {
            const net::Bytes expected = net::encode(
                net::StreamEvent{sender, update.viewId, update.sequence, update.values});
            // The buffer has exactly the announced size and starts filled with 0xEE. A size that
            // is too large, or a byte left unwritten, then shows up as a difference from the
            // expected event.
            net::Bytes written(stream->eventBytes(sender), 0xEE);
            stream->writeEvent(sender, written.data());
            EXPECT_EQ(written, expected) << "view " << update.viewId << " from actor " << sender;
        }
    }
}

net::Bytes withTail(net::Bytes head, std::initializer_list<std::uint8_t> tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

/// An update of view 1001, sequence 5 and the given encoded values.
net::Bytes updateOf(std::uint8_t valueCount, std::initializer_list<std::uint8_t> values) {
    // 0x94 opens an array of four, 0x08 is the message code, and 0xCD 0x03 0xE9 is 3 * 256 + 233 =
    // 1001. `valueCount` is the array's header byte and not a plain number: 0x90 means none, 0x91
    // one, and 0xDC says that a two-byte count follows.
    return withTail({0x94, 0x08, 0xCD, 0x03, 0xE9, 0x05, valueCount}, values);
}

struct Refused {
    const char* what;
    net::Bytes bytes;
    /// Whether the decoder takes it: then the relay still relays it, through the decoder.
    bool decodes;
};

// Refusal by the packet view does not mean the message is bad: the longer encodings and the other
// message type still decode. Each case states both outcomes.
TEST(StreamPacket, AnythingButTheCodecsOwnFormWithinTheLimitsIsLeftToTheDecoder) {
    const net::Bytes nan = updateOf(0x91, {0xCA, 0x7F, 0xC0, 0x00, 0x00});
    // 0xD9 is a text with a one-byte length. 65 is one more than the longest text among the
    // accepted updates.
    const net::Bytes text65 = [] {
        net::Bytes b = updateOf(0x91, {0xD9, 65});
        b.resize(b.size() + 65, 'x');
        return b;
    }();
    // 0xC5 is a byte array with a two-byte length, here 0x0101 = 257, one more than the longest
    // accepted above.
    const net::Bytes bin257 = [] {
        net::Bytes b = updateOf(0x91, {0xC5, 0x01, 0x01});
        b.resize(b.size() + 257, 1);
        return b;
    }();
    // The count 0x0011 is 17, followed by seventeen one-byte integers, so only the number of
    // values is out of bounds.
    const net::Bytes seventeen = [] {
        net::Bytes b = updateOf(0xDC, {0x00, 0x11});
        b.resize(b.size() + 17, 0x01);
        return b;
    }();
    const Refused refused[] = {
        {"a small integer in a wider form", updateOf(0x91, {0xCC, 0x05}), true},
        {"the view id in a wider form", {0x94, 0x08, 0xCE, 0, 0, 0x03, 0xE9, 0x05, 0x90}, true},
        {"a short text in the longer form", updateOf(0x91, {0xD9, 0x01, 'a'}), true},
        {"a short array in the longer form", updateOf(0xDC, {0x00, 0x01, 0x05}), true},
        {"a 64-bit float", updateOf(0x91, {0xCB, 0, 0, 0, 0, 0, 0, 0, 0}), false},
        {"a float that is not a number", nan, false},
        {"a vector that is not finite",
         updateOf(0x91, {0xC7, 0x0C, 0x01, 0, 0, 0x80, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0}), false},
        {"an unknown extension",
         updateOf(0x91, {0xD8, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), false},
        {"a nil value", updateOf(0x91, {0xC0}), false},
        {"a text above the limit", text65, false},
        {"a byte array above the limit", bin257, false},
        {"seventeen values", seventeen, false},
        {"view 0", {0x94, 0x08, 0x00, 0x05, 0x90}, false},
        {"a negative sequence", {0x94, 0x08, 0xCD, 0x03, 0xE9, 0xFF, 0x90}, false},
        {"an integer beyond 32 bits", updateOf(0x91, {0xCE, 0x80, 0, 0, 0}), false},
        {"a trailing byte", updateOf(0x90, {0x00}), false},
        {"cut short", updateOf(0x92, {0x01}), false},
        {"cut short inside a vector", updateOf(0x91, {0xC7, 0x0C, 0x01, 0, 0}), false},
        {"another message", net::encode(net::Destroy{1001}), true},
        {"one field too many", {0x95, 0x08, 0xCD, 0x03, 0xE9, 0x05, 0x90, 0x00}, false},
        {"empty", {}, false},
    };
    for (const auto& [what, bytes, decodes] : refused) {
        EXPECT_FALSE(relay::StreamPacket::read(bytes)) << what;
        EXPECT_EQ(net::decode(bytes).message.has_value(), decodes) << what;
    }
}

}  // namespace
