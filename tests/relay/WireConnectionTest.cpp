/*
 * Drives one client connection by hand: the tests feed it datagrams written out as bytes, pass in
 * the time as a number and inspect what it flushes. No socket or real clock is involved, so
 * resends and timeouts are exact. Most tests begin with the completed handshake, after which the
 * client sends to peer 42 in session 2 and expects the relay's datagrams in session 1. Output is
 * queued by receiving and sending, and appears only on a flush.
 */
#include "bench/relay/WireConnection.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using relay_load::WireConnection;

// The relay's answer to a CONNECT with connect id 0x11223344: its id for us is 42, we send in
// session 2 and it sends in session 1.
const Bytes kVerify = {
    0x80, 0x07, 0x43, 0x21, 0x83, 0xFF, 0x00, 0x01, 0x00, 0x2A, 0x01, 0x02, 0x00, 0x00, 0x05, 0x78,
    0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x13, 0x88, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x11, 0x22, 0x33, 0x44,
};

/// A reliable message from the relay on channel 0 in `session`, sent at 0x0100.
Bytes reliableFromRelay(std::uint16_t sequence, std::uint8_t payload, std::uint8_t session = 1) {
    // The session sits in bits 4 and 5 of the first byte beside the sent time flag: session 1
    // gives 0x90 and session 3 gives 0xB0. 0x86 is command 6 with the bit that asks for an
    // acknowledgement.
    return {static_cast<std::uint8_t>(0x80 | (session << 4)),
            0x07,
            0x01,
            0x00,
            0x86,
            0x00,
            static_cast<std::uint8_t>(sequence >> 8),
            static_cast<std::uint8_t>(sequence),
            0x00,
            0x01,
            payload};
}

class WireConnectionTest : public ::testing::Test {
protected:
    WireConnection connection{2};
    std::vector<Bytes> sent;
    // Payload bytes as decimal digits in order of delivery, so 1, 2 and 3 read "123". Payloads
    // stay below 10 to keep this unambiguous.
    std::string delivered;

    void flush(WireConnection::Millis now) {
        connection.flush(now, [this](std::span<const std::uint8_t> d) {
            sent.emplace_back(d.begin(), d.end());
        });
    }
    void take(const Bytes& datagram, WireConnection::Millis now = 10) {
        relay_load::WireReader reader(datagram);
        connection.receive(reader, now, [this](std::uint8_t, std::span<const std::uint8_t> d) {
            for (const auto b : d) {
                delivered += std::to_string(b);
            }
        });
    }
    // Completes the handshake, flushes what it left queued and forgets it, so that a test's own
    // output starts at `sent[0]`.
    void connected() {
        connection.connect(7, 0x11223344, 0);
        take(kVerify);
        flush(10);
        sent.clear();
    }
};

TEST_F(WireConnectionTest, HandshakeAcknowledgesTheRelaysAnswerUnderItsIds) {
    connection.connect(7, 0x11223344, 0);
    EXPECT_EQ(connection.state(), WireConnection::State::Connecting);
    flush(0x1234);
    ASSERT_EQ(sent.size(), 1U);
    // A header of 4 bytes, with the sent time, and a CONNECT of 48.
    EXPECT_EQ(sent[0].size(), 52U);
    EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + 4), (Bytes{0x8F, 0xFF, 0x12, 0x34}));

    take(kVerify);
    EXPECT_EQ(connection.state(), WireConnection::State::Connected);
    flush(20);
    // Peer 42 in session 2, no sent time; ACKNOWLEDGE of system command 1 sent at 0x4321.
    const Bytes acknowledgement = {0x20, 0x2A, 0x01, 0xFF, 0x00, 0x01, 0x00, 0x01, 0x43, 0x21};
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_EQ(sent[1], acknowledgement);
    // The relay's answer settles the CONNECT by itself; no separate acknowledgement of it was fed
    // in.
    EXPECT_EQ(connection.unacknowledged(), 0U);
}

// The answer carries connect id 0x11223344, which does not match this attempt, so the state must
// not change.
TEST_F(WireConnectionTest, AnswerToAnotherConnectIsIgnored) {
    connection.connect(7, 0x55555555, 0);
    take(kVerify);
    EXPECT_EQ(connection.state(), WireConnection::State::Connecting);
}

// Message 2 comes first and is held back until 1 arrives, then both are delivered. The repeated 1
// is not delivered again but is still acknowledged, since the relay repeats a message whose
// acknowledgement was lost.
TEST_F(WireConnectionTest, ReliableMessagesArriveOnceAndInOrderAndEachIsAcknowledged) {
    connected();
    take(reliableFromRelay(2, 2));
    EXPECT_EQ(delivered, "");
    take(reliableFromRelay(1, 1));
    take(reliableFromRelay(1, 1));
    take(reliableFromRelay(3, 3));
    EXPECT_EQ(delivered, "123");
    flush(20);
    ASSERT_EQ(sent.size(), 1U);
    // Header, then four acknowledgements of 8 bytes: 2, 1, 1 again, 3.
    ASSERT_EQ(sent[0].size(), 2U + 4 * 8);
    // Within an acknowledgement, byte 5 is the low byte of the sequence being acknowledged. For
    // index 1 that is 2 + 8 + 5 = byte 15 of the datagram.
    for (const auto& [index, sequence] : {std::pair{0, 2}, {1, 1}, {2, 1}, {3, 3}}) {
        EXPECT_EQ(sent[0][2 + index * 8 + 5], sequence) << index;
    }
}

// The relay sends in session 1 and this datagram says 3. It must be neither delivered nor
// acknowledged.
TEST_F(WireConnectionTest, DatagramOfAnotherSessionIsDropped) {
    connected();
    take(reliableFromRelay(1, 1, 3));
    EXPECT_EQ(delivered, "");
    flush(20);
    EXPECT_TRUE(sent.empty());
}

TEST_F(WireConnectionTest, UnacknowledgedMessageIsResentThenGivenUp) {
    connected();
    const std::uint8_t data[] = {9};
    connection.sendReliable(0, data, 100);
    flush(100);
    // 300 ms after sending is too early for a resend, so the flush adds nothing. At 700, 600 ms
    // after sending, the message goes out again.
    connection.resendDue(400);
    flush(400);
    ASSERT_EQ(sent.size(), 1U);
    connection.resendDue(700);
    flush(700);
    // The first 4 bytes are the header with its sent time, which differs between the two sends, so
    // only the command is compared.
    ASSERT_EQ(sent.size(), 2U);
    // The same command again: SEND_RELIABLE 1 on channel 0.
    EXPECT_EQ(Bytes(sent[1].begin() + 4, sent[1].end()),
              (Bytes{0x86, 0x00, 0x00, 0x01, 0x00, 0x01, 0x09}));
    // 10100 ms after the first send without an acknowledgement, the connection closes itself.
    connection.resendDue(10200);
    EXPECT_EQ(connection.state(), WireConnection::State::Closed);
}

TEST_F(WireConnectionTest, AcknowledgedMessageIsNotResent) {
    connected();
    const std::uint8_t data[] = {9};
    connection.sendReliable(0, data, 100);
    flush(100);
    // ACKNOWLEDGE of reliable 1 on channel 0, in the relay's session 1.
    take({0x10, 0x07, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x64});
    EXPECT_EQ(connection.unacknowledged(), 0U);
    // Far beyond the time at which an unacknowledged message closes the connection, so a message
    // still kept would show here.
    connection.resendDue(20000);
    flush(20000);
    EXPECT_EQ(sent.size(), 1U);
    EXPECT_EQ(connection.state(), WireConnection::State::Connected);
}

// The state is Closed as soon as the datagram is received, yet the next flush must still send the
// acknowledgement, which echoes the sent time 0x0200.
TEST_F(WireConnectionTest, RelaysDisconnectClosesAfterAcknowledging) {
    connected();
    // DISCONNECT wanting an acknowledgement, system command 2.
    take({0x90, 0x07, 0x02, 0x00, 0x84, 0xFF, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(connection.state(), WireConnection::State::Closed);
    flush(20);
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0], (Bytes{0x20, 0x2A, 0x01, 0xFF, 0x00, 0x02, 0x00, 0x02, 0x02, 0x00}));
}

// Nothing reliable was sent on channel 1, so both states carry reliable sequence 0 and count 1 and
// 2 themselves. They share one datagram, whose 2-byte header has no sent time.
TEST_F(WireConnectionTest, StatesAreNumberedAfterTheLastReliableOnTheirChannel) {
    connected();
    const std::uint8_t state[] = {5};
    connection.sendUnreliable(1, state);
    connection.sendUnreliable(1, state);
    flush(20);
    ASSERT_EQ(sent.size(), 1U);
    const Bytes expected = {0x20, 0x2A, 0x07, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
                            0x05, 0x07, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x05};
    EXPECT_EQ(sent[0], expected);
}

}  // namespace
