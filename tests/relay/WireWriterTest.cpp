#include "bench/relay/WireWriter.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::span<const std::uint8_t> datagram) {
    return {datagram.begin(), datagram.end()};
}

TEST(WireWriter, ConnectCarriesTheClientsDefaultsInNetworkOrder) {
    relay_load::WireWriter writer;
    writer.connect(7, 2, 0x11223344, 1);
    const Bytes expected = {
        0x8F, 0xFF, 0x12, 0x34,  // no peer id yet, sent time flag; sent time
        0x82, 0xFF, 0x00, 0x01,  // CONNECT wanting an acknowledgement, system channel, sequence 1
        0x00, 0x07, 0xFF, 0xFF,  // our id; no sessions yet
        0x00, 0x00, 0x05, 0x78,  // MTU 1400
        0x00, 0x01, 0x00, 0x00,  // window 65536
        0x00, 0x00, 0x00, 0x02,  // two channels
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // no bandwidth limits
        0x00, 0x00, 0x13, 0x88,                          // throttle interval 5000 ms
        0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02,  // acceleration, deceleration
        0x11, 0x22, 0x33, 0x44,                          // connect id
        0x00, 0x00, 0x00, 0x00,                          // no data
    };
    EXPECT_EQ(bytesOf(writer.finish(0xFFF, 0, 0x1234)), expected);
}

TEST(WireWriter, UnreliableOnlyDatagramHasNoSentTime) {
    relay_load::WireWriter writer;
    const std::uint8_t data[] = {0xAA, 0xBB};
    writer.sendUnreliable(1, 0, 5, data);
    const Bytes expected = {
        0x21, 0x23,              // session 2, peer 0x123, no flags
        0x07, 0x01, 0x00, 0x00,  // SEND_UNRELIABLE, channel 1, after reliable 0
        0x00, 0x05, 0x00, 0x02,  // unreliable sequence 5, two bytes
        0xAA, 0xBB,
    };
    EXPECT_EQ(bytesOf(writer.finish(0x123, 2, 0x9999)), expected);
}

TEST(WireWriter, AcknowledgementAndReliableShareOneDatagram) {
    relay_load::WireWriter writer;
    const std::uint8_t data[] = {0x01};
    writer.acknowledge(0xFF, 1, 0xBEEF);
    writer.sendReliable(0, 3, data);
    const Bytes expected = {
        0x90, 0x05, 0x01, 0x02,                          // sent time flag, session 1, peer 5
        0x01, 0xFF, 0x00, 0x01, 0x00, 0x01, 0xBE, 0xEF,  // ACKNOWLEDGE of 1, its sent time
        0x86, 0x00, 0x00, 0x03, 0x00, 0x01, 0x01,        // SEND_RELIABLE 3 on channel 0
    };
    EXPECT_EQ(bytesOf(writer.finish(5, 1, 0x0102)), expected);
}

TEST(WireWriter, DisconnectNowAsksForNoAcknowledgementAndClearStartsAfresh) {
    relay_load::WireWriter writer;
    writer.disconnectNow(2);
    const Bytes expected = {0x30, 0x09, 0x44, 0xFF, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(bytesOf(writer.finish(9, 3, 0)), expected);
    writer.clear();
    EXPECT_TRUE(writer.empty());
    writer.acknowledge(0, 4, 0x0A0B);
    const Bytes acknowledgementOnly = {0x00, 0x09, 0x01, 0x00, 0x00, 0x04, 0x00, 0x04, 0x0A, 0x0B};
    EXPECT_EQ(bytesOf(writer.finish(9, 0, 0x7777)), acknowledgementOnly);
}

}  // namespace
