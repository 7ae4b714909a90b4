/*
 * Tests the netplay codec from both sides. Typed messages are encoded, decoded and compared with
 * what was sent, while hand-packed msgpack arrays are fed to the decoder to see them refused with
 * a particular reason. Encoding covers the well-formed layouts; the hand-written packets exist for
 * the ones where a count, a type or a key is wrong. Refusals are recognised by a fragment of the
 * error text, so rewording a decoder error can fail these tests. The last test asks validate
 * directly, with no bytes involved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <msgpack.hpp>

#include "platform/netplay/protocol/Codec.hpp"

namespace net = platform::netplay;

namespace {

using Packer = msgpack::packer<msgpack::sbuffer>;

// Runs the writer against a fresh buffer and copies the bytes out, since the buffer dies on
// return. The packer does not compare a header's count with what follows it, which lets callers
// build broken packets on purpose.
net::Bytes pack(const std::function<void(Packer&)>& write) {
    msgpack::sbuffer buffer;
    Packer pk(buffer);
    write(pk);
    const auto* begin = reinterpret_cast<const std::uint8_t*>(buffer.data());
    return {begin, begin + buffer.size()};
}

template <class T>
T roundTrip(const T& message) {
    // A failed decode, or one that yields another message type, records a failure and returns a
    // default T, so the caller goes on comparing instead of reading a message that is not there. T
    // must therefore be default constructible.
    const auto decoded = net::decode(net::encode(message));
    EXPECT_TRUE(decoded.message) << decoded.error;
    if (!decoded.message || !std::holds_alternative<T>(*decoded.message)) {
        ADD_FAILURE() << "decoded as another message";
        return {};
    }
    return std::get<T>(*decoded.message);
}

struct ValueCase {
    const char* name;
    net::Value value;
};

TEST(Codec, EveryValueTypeSurvivesARoundTrip) {
    const ValueCase cases[] = {
        {"empty string", std::string()},
        {"utf-8 string", std::string("Çark çevirdin")},
        {"int zero", std::int32_t{0}},
        {"int min", std::numeric_limits<std::int32_t>::min()},
        {"int max", std::numeric_limits<std::int32_t>::max()},
        {"negative int", std::int32_t{-1}},
        {"float", 0.1F},
        {"integral float", 3.0F},
        {"float zero", 0.0F},
        {"negative integral float", -120.0F},
        {"negative float", -12345.678F},
        {"bool true", true},
        {"bool false", false},
        {"empty bytes", net::Bytes{}},
        {"bytes", net::Bytes{0, 1, 2, 255}},
        {"vector", net::Vec3{1.5F, -2.25F, 1e6F}},
        {"quaternion", net::Quat{0.1F, 0.2F, 0.3F, 0.927F}},
    };
    for (const auto& c : cases) {
        const auto back = roundTrip(net::StreamUpdate{1001, 7, {c.value}});
        // Stops here on a wrong count, because roundTrip may have returned an empty message and
        // the next lines index element 0.
        ASSERT_EQ(back.values.size(), 1U) << c.name;
        EXPECT_EQ(back.values[0], c.value) << c.name;
        // Checks the type on its own, so a 3.0F that came back as the integer 3 is reported as a
        // change of type.
        EXPECT_EQ(back.values[0].index(), c.value.index()) << c.name << " keeps its type";
    }
}

TEST(Codec, NestedMessagesKeepEveryField) {
    // Exactly at the avatar limit, the largest size that has to pass. The malformed cases use one
    // byte more.
    net::Bytes avatar(net::kMaxAvatarBytes);
    for (std::size_t i = 0; i < avatar.size(); ++i) {
        // The cast keeps the low byte: index 9 gives 279, stored as 23. As 31 is odd, the pattern
        // repeats only after 256 bytes, so a short shift or gap would show in the comparison.
        avatar[i] = static_cast<std::uint8_t>(i * 31);
    }
    const net::RoomJoined sent{
        "4711",
        true,
        2,
        1,
        2,
        true,
        false,
        {{"Scene", std::int32_t{5}}},
        {{1, "Alice", {{"Name", std::string("Alice")}, {"PlayerTexture", avatar}}},
         {2, "", {{"BodyColor", net::Vec3{1, 0, 0.5F}}}}}};
    const auto back = roundTrip(sent);
    EXPECT_EQ(back.roomName, "4711");
    EXPECT_TRUE(back.created);
    EXPECT_EQ(back.localActor, 2);
    EXPECT_EQ(back.masterActor, 1);
    EXPECT_FALSE(back.isOpen);
    EXPECT_EQ(back.properties, sent.properties);
    ASSERT_EQ(back.players.size(), 2U);
    EXPECT_EQ(back.players[0].properties, sent.players[0].properties);
    EXPECT_EQ(back.players[1].properties, sent.players[1].properties);
}

/// A RemoteCall whose fields are written by hand, so single fields can be broken.
net::Bytes remoteCall(const std::function<void(Packer&)>& viewId,
                      const std::function<void(Packer&)>& arguments) {
    return pack([&](Packer& pk) {
        // Six entries are the type number plus five fields. Each callback has to write exactly one
        // element, an array counting as one, or the header no longer matches the contents.
        pk.pack_array(6);
        pk.pack(net::RemoteCall::kType);
        viewId(pk);
        pk.pack(std::string("StartTimer"));
        pk.pack(0);
        pk.pack(true);
        arguments(pk);
    });
}

void goodView(Packer& pk) {
    pk.pack(1);
}
void noArguments(Packer& pk) {
    pk.pack_array(0);
}

struct MalformedCase {
    const char* name;
    net::Bytes bytes;
    // Searched for anywhere in the decoder's error, so it needs to be specific enough to tell one
    // refusal from another.
    const char* expected;
};

TEST(Codec, MalformedInputIsRefusedWithAReason) {
    const auto valid = net::encode(net::RemoteCall{1, "StartTimer", 0, true, {}});
    // Half of a valid packet keeps the array header, which now promises more than follows.
    const auto truncated = net::Bytes(valid.begin(), valid.begin() + valid.size() / 2);
    auto trailing = valid;
    // 0xC0 is a complete msgpack nil, so the message before it stays intact and the refusal
    // concerns what comes after it.
    trailing.push_back(0xC0);
    const std::string longName(65, 'x');
    const net::Bytes bigAvatar(net::kMaxAvatarBytes + 1);
    net::PropertyTable tooMany;
    // Keys k0 to k16 make 17 distinct entries, one above the limit of 16.
    for (int i = 0; i < 17; ++i) {
        tooMany["k" + std::to_string(i)] = i;
    }
    // Each array of 1000 bytes is below the 1024 allowed for one value, but eight of them come to
    // 8000, so it is the size of the whole message that gets refused.
    std::vector<net::Value> bulkyArguments(8, net::Value(net::Bytes(1000)));

    // The last row is a 32-bit array header: after 0xDD, the bytes 3B 9A CA 00 give a count of
    // 1,000,000,000 with a single byte behind it. The count itself has to be refused, not the
    // missing elements.
    const MalformedCase cases[] = {
        {"empty packet", {}, "empty packet"},
        {"truncated", truncated, "truncated"},
        {"trailing bytes", trailing, "trailing bytes"},
        {"not an array", pack([](Packer& pk) { pk.pack(5); }), "not a message array"},
        {"unknown type", pack([](Packer& pk) {
             pk.pack_array(1);
             pk.pack(999);
         }),
         "unknown message type 999"},
        {"missing fields", pack([](Packer& pk) {
             // Two entries are the type number and one field, hence "got 1" in the expected text.
             pk.pack_array(2);
             pk.pack(net::RemoteCall::kType);
             pk.pack(1);
         }),
         "expected 5 fields, got 1"},
        {"text where an id belongs",
         remoteCall([](Packer& pk) { pk.pack(std::string("1")); }, noArguments),
         "viewId: expected an integer"},
        {"integer above 32 bits",
         remoteCall([](Packer& pk) { pk.pack(std::uint64_t{1} << 40); }, noArguments),
         "does not fit 32 bits"},
        {"view id zero", remoteCall([](Packer& pk) { pk.pack(0); }, noArguments),
         "viewId: value 0 outside"},
        {"view id past the last actor",
         remoteCall([](Packer& pk) { pk.pack(net::kViewIdRange.max + 1); }, noArguments),
         "viewId: value"},
        {"negative actor", net::encode(net::SetPlayerProperties{-3, {}}),
         "actor: value -3 outside"},
        {"double where a float belongs",
         remoteCall(goodView,
                    [](Packer& pk) {
                        pk.pack_array(1);
                        // 1.5 would fit a float exactly; it is the 64-bit wire type that is
                        // refused, not a loss of precision.
                        pk.pack_double(1.5);
                    }),
         "unsupported type"},
        {"nil argument",
         remoteCall(goodView,
                    [](Packer& pk) {
                        pk.pack_array(1);
                        pk.pack_nil();
                    }),
         "unsupported type"},
        {"not finite", net::encode(net::StreamUpdate{1, 0, {std::nanf("")}}), "not finite"},
        {"unknown extension",
         remoteCall(goodView,
                    [](Packer& pk) {
                        pk.pack_array(1);
                        pk.pack_ext(4, 9);
                        pk.pack_ext_body("abcd", 4);
                    }),
         "unknown extension"},
        {"short vector",
         remoteCall(goodView,
                    [](Packer& pk) {
                        pk.pack_array(1);
                        // Eight bytes hold two 32-bit floats where a vector needs three. A wrong
                        // length gets the same refusal as an unknown extension number.
                        pk.pack_ext(8, 1);
                        pk.pack_ext_body("abcdefgh", 8);
                    }),
         "unknown extension"},
        {"oversized room name", net::encode(net::CreateRoom{longName, 2, true, true, {}, {}}),
         "roomName: text of 65 bytes exceeds the limit of 64"},
        {"oversized byte array argument",
         net::encode(net::RemoteCall{1, "SetName", 0, false, {net::Bytes(1025)}}),
         "byte array of 1025 bytes exceeds the limit of 1024"},
        {"oversized avatar",
         net::encode(net::SetPlayerProperties{1, {{"PlayerTexture", bigAvatar}}}),
         "exceeds the size limit"},
        {"ordinary message above a few KB",
         net::encode(net::RemoteCall{1, "SetName", 0, false, bulkyArguments}),
         "RemoteCall: message of"},
        {"too many properties", net::encode(net::SetPlayerProperties{1, tooMany}),
         "17 entries exceed the limit of 16"},
        {"duplicate property key", pack([](Packer& pk) {
             pk.pack_array(3);
             pk.pack(net::SetPlayerProperties::kType);
             pk.pack(1);
             // Both entries are complete and the count is right, so the repeated key is what has
             // to be noticed.
             pk.pack_map(2);
             pk.pack(std::string("Name"));
             pk.pack(1);
             pk.pack(std::string("Name"));
             pk.pack(2);
         }),
         "duplicate key"},
        {"array header claiming a billion entries", net::Bytes{0xDD, 0x3B, 0x9A, 0xCA, 0x00, 0x01},
         "exceeds the size limit"},
    };
    for (const auto& c : cases) {
        const auto result = net::decode(c.bytes);
        EXPECT_FALSE(result.message) << c.name;
        EXPECT_NE(result.error.find(c.expected), std::string::npos)
            << c.name << ": got \"" << result.error << "\"";
    }
}

TEST(Codec, ValidateRefusesWhatTheDecoderWouldRefuse) {
    // An empty string means the message is acceptable; other text is the reason for refusing it.
    EXPECT_EQ(net::validate(net::CreateRoom{"4711", 2, true, true, {{"Scene", 3}}, {}}), "");
    EXPECT_NE(net::validate(net::CreateRoom{"", 2, true, true, {}, {}}), "");
    EXPECT_NE(net::validate(net::CreateRoom{"4711", 9, true, true, {}, {}}), "");
    EXPECT_NE(net::validate(net::StreamUpdate{1001, -1, {}}), "");
}

}  // namespace
