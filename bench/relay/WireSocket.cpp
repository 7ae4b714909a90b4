/*
 * Moves UDP datagrams over loopback in batches. Outgoing ones are copied into fixed slots by
 * queue() and leave on flush(), which also runs when the slots are full and on destruction.
 * Incoming ones land in a second set of slots and are handed to a callback with their kernel
 * arrival time. The callback's bytes lie in those slots and the next batch overwrites them, so a
 * callback that keeps them must copy them.
 */
#include "bench/relay/WireSocket.hpp"

#include <arpa/inet.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace relay_load {

namespace {

// Room for a few milliseconds of a few thousand cars' datagrams while the thread is busy.
constexpr int kBufferBytes = 8 << 20;

// Looks through the control messages for the kernel's timestamp; without one the result is zero.
timespec arrivalOf(msghdr& header) {
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
            timespec arrived{};
            std::memcpy(&arrived, CMSG_DATA(c), sizeof arrived);
            return arrived;
        }
    }
    return {};
}

}  // namespace

WireSocket::WireSocket() {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at 0, which makes the kernel pick a free one.
    if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd_);
        fd_ = -1;
        return;
    }
    // The kernel grants what its limit allows.
    (void)setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &kBufferBytes, sizeof kBufferBytes);
    (void)setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &kBufferBytes, sizeof kBufferBytes);
    const int on = 1;
    (void)setsockopt(fd_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
}

WireSocket::~WireSocket() {
    if (fd_ >= 0) {
        flush();
        close(fd_);
    }
}

void WireSocket::queue(const sockaddr_in& to, std::span<const std::uint8_t> datagram) {
    // A slot holds 1500 bytes, so a longer datagram is counted as refused before the copy could
    // overrun it.
    if (datagram.size() > kLargestDatagram) {
        ++sendsRefused_;
        return;
    }
    if (held_ == kBatch) {
        flush();
    }
    std::memcpy(out_[held_].data(), datagram.data(), datagram.size());
    outTo_[held_] = to;
    outLength_[held_] = datagram.size();
    ++held_;
}

// Each pass moves `sent` on by at least one, so the loop ends even if the kernel refuses
// everything. With 10 held and 4 accepted, the next call starts at the fifth; if that is refused,
// it is counted and the sixth is tried. A full send buffer counts as a refusal too, since the
// socket does not block.
void WireSocket::flush() {
    std::array<mmsghdr, kBatch> messages{};
    std::array<iovec, kBatch> parts{};
    for (std::size_t i = 0; i < held_; ++i) {
        parts[i] = {out_[i].data(), outLength_[i]};
        messages[i].msg_hdr.msg_name = &outTo_[i];
        messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
        messages[i].msg_hdr.msg_iov = &parts[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    std::size_t sent = 0;
    while (sent < held_) {
        const int n = sendmmsg(fd_, messages.data() + sent, static_cast<unsigned>(held_ - sent), 0);
        if (n <= 0) {
            // The first datagram of the rest was refused; skip it and try the others.
            ++sendsRefused_;
            ++sent;
            continue;
        }
        sent += static_cast<std::size_t>(n);
    }
    held_ = 0;
}

// `most` is checked between batches, so the result can pass it: with 100, two full batches return
// 128.
std::size_t WireSocket::receive(const Each& each, std::size_t most) {
    std::size_t taken = 0;
    std::array<mmsghdr, kBatch> messages{};
    std::array<iovec, kBatch> parts{};
    while (taken < most) {
        for (std::size_t i = 0; i < kBatch; ++i) {
            parts[i] = {in_[i].data(), kLargestDatagram};
            // The kernel writes the address and control lengths and the flags back into the
            // header, so it is rebuilt for each batch.
            messages[i].msg_hdr = {};
            messages[i].msg_hdr.msg_name = &inFrom_[i];
            messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
            messages[i].msg_hdr.msg_iov = &parts[i];
            messages[i].msg_hdr.msg_iovlen = 1;
            messages[i].msg_hdr.msg_control = inControl_[i].data();
            messages[i].msg_hdr.msg_controllen = kControlBytes;
        }
        const int n = recvmmsg(fd_, messages.data(), kBatch, MSG_DONTWAIT, nullptr);
        if (n <= 0) {
            break;
        }
        for (int i = 0; i < n; ++i) {
            // A datagram cut short by the buffer is no datagram the relay sent whole.
            if ((messages[i].msg_hdr.msg_flags & MSG_TRUNC) == 0) {
                each(inFrom_[i], std::span<const std::uint8_t>(in_[i].data(), messages[i].msg_len),
                     arrivalOf(messages[i].msg_hdr));
            }
        }
        // Datagrams dropped as truncated count here too, so they use up `most` like the others.
        taken += static_cast<std::size_t>(n);
        // A batch that is not full means the socket had run empty, which saves a call that would
        // find nothing.
        if (static_cast<std::size_t>(n) < kBatch) {
            break;
        }
    }
    return taken;
}

}  // namespace relay_load
