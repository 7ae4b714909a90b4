/*
 * Checks the datagram parser against bytes worked out by hand. The reader parses the header when
 * it is built, and each call to `next` then yields one command until the datagram ends or
 * something cannot be read. Both endings return nothing, so a caller has to ask `malformed` to
 * tell them apart.
 */
#include "bench/relay/WireReader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// What a relay answers a CONNECT with, followed by a state for the car, worked out by hand.
const Bytes kVerifyAndState = {
    0x80, 0x07, 0x43, 0x21,  // sent time flag, session 0, our id 7; sent time 0x4321
    0x83, 0xFF, 0x00, 0x01,  // VERIFY_CONNECT wanting an acknowledgement, sequence 1
    0x00, 0x2A, 0x01, 0x02,  // relay's id 42; sessions 1 and 2
    0x00, 0x00, 0x05, 0x78, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x02,  // MTU, window, 2
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                          // bandwidths
    0x00, 0x00, 0x13, 0x88, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02,  // throttle
    0x11, 0x22, 0x33, 0x44,                                                  // connect id
    0x07, 0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x03, 0xC0, 0xFF, 0xEE,  // unreliable 9, 3 bytes
};

TEST(WireReader, ReadsHeaderAndEachCommandInOrder) {
    relay_load::WireReader reader(kVerifyAndState);
    ASSERT_TRUE(reader.valid());
    EXPECT_EQ(reader.peerId(), 7);
    EXPECT_EQ(reader.session(), 0);
    EXPECT_EQ(reader.sentTime(), 0x4321);

    const auto verify = reader.next();
    ASSERT_TRUE(verify);
    // The first byte 0x83 is split in two: type 3 in the low bits, and the top bit as the wish for
    // an acknowledgement.
    EXPECT_EQ(verify->type, 3);
    EXPECT_TRUE(verify->acknowledge);
    EXPECT_EQ(verify->channel, 0xFF);
    EXPECT_EQ(verify->sequence, 1);
    EXPECT_EQ(verify->field16(0), 42);
    EXPECT_EQ(verify->fields[2], 1);
    EXPECT_EQ(verify->fields[3], 2);
    // Field offsets count from behind the command's 4-byte header. The fields take 40 bytes, so
    // the connect id fills the last four, from offset 36.
    EXPECT_EQ(verify->field32(36), 0x11223344U);

    const auto state = reader.next();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->type, 7);
    EXPECT_FALSE(state->acknowledge);
    EXPECT_EQ(state->channel, 1);
    EXPECT_EQ(state->field16(0), 9);
    // The data begins after the length field and has exactly the 3 bytes that field announces.
    EXPECT_EQ(Bytes(state->data.begin(), state->data.end()), (Bytes{0xC0, 0xFF, 0xEE}));

    EXPECT_FALSE(reader.next());
    EXPECT_FALSE(reader.malformed());
}

TEST(WireReader, StopsAtWhatItCannotRead) {
    // `valid` speaks of the header alone, and `commands` is how many can be read before the reader
    // stops.
    struct Case {
        const char* what;
        Bytes datagram;
        bool valid;
        std::size_t commands;
    };
    const std::vector<Case> cases = {
        {"one byte", {0x00}, false, 0},
        {"compressed", {0x40, 0x01, 0x05, 0x00, 0x00, 0x00}, false, 0},
        {"sent time flag without the time", {0x80, 0x01, 0x43}, false, 0},
        {"data longer than the datagram",
         {0x00, 0x01, 0x07, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x09, 0xAA},
         true,
         0},
        {"a ping, then a command cut short",
         {0x00, 0x01, 0x05, 0xFF, 0x00, 0x02, 0x01, 0xFF},
         true,
         1},
        {"an unknown command", {0x00, 0x01, 0x0D, 0x00, 0x00, 0x00}, true, 0},
    };
    for (const auto& c : cases) {
        relay_load::WireReader reader(c.datagram);
        EXPECT_EQ(reader.valid(), c.valid) << c.what;
        std::size_t commands = 0;
        while (reader.next()) {
            ++commands;
        }
        EXPECT_EQ(commands, c.commands) << c.what;
        // Each case with a good header ends in a command that cannot be read, so it must be
        // malformed. A bad header makes the reader invalid instead, not malformed, which is why
        // one flag serves for both checks.
        EXPECT_EQ(reader.malformed(), c.valid) << c.what;
    }
}

}  // namespace
