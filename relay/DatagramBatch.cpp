/*
 * Defines ENet's socket send, receive, wait and destroy functions anew, so that enabled sockets
 * move their datagrams in groups through sendmmsg and recvmmsg; other sockets are passed on to
 * ENet's own functions. Each thread has its own batch per socket, so queues need no lock. A shared
 * registry lists the enabled sockets, and its version tells a thread when to copy the list again.
 * Sends wait in the batch until it fills or is flushed, as happens before a wait. Receives are
 * handed out one by one from the last refill.
 */
#include "relay/DatagramBatch.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/core/Log.hpp"

namespace relay {

namespace {

/// The sockets told about, each with a number of its own so that a socket closed and a new one
/// given the same descriptor are never taken for each other.
struct Registry {
    // Guards the two members below; the version is changed under it but may be read without it.
    std::mutex mutex;
    std::unordered_map<ENetSocket, std::uint64_t> sockets;
    std::uint64_t nextRegistration = 1;
    /// Moves on every change, so a thread copies the list again only when it changed.
    std::atomic<std::uint64_t> version{1};
};

Registry& registry() {
    // Never destroyed: a host may be destroyed while the program exits.
    static auto* shared = new Registry;
    return *shared;
}

struct ThreadBatches {
    // Starts below the registry's first version, 1, so a thread's first refresh copies the list.
    std::uint64_t version = 0;
    std::unordered_map<ENetSocket, std::uint64_t> enabled;
    std::unordered_map<ENetSocket, std::unique_ptr<DatagramBatch>> batches;
};

ThreadBatches& threadBatches() {
    thread_local ThreadBatches batches;
    return batches;
}

/// Brings this thread's copy of the registry up to date and drops its batches of sockets that
/// are gone.
void refresh(ThreadBatches& thread) {
    Registry& shared = registry();
    // The usual case takes no lock. The acquire pairs with the release in enable and forget.
    if (shared.version.load(std::memory_order_acquire) == thread.version) {
        return;
    }
    const std::lock_guard lock(shared.mutex);
    thread.enabled = shared.sockets;
    // Read under the lock, so it belongs to exactly the list just copied; the mutex already gives
    // the ordering.
    thread.version = shared.version.load(std::memory_order_relaxed);
    std::erase_if(thread.batches, [&thread](const auto& entry) {
        const auto it = thread.enabled.find(entry.first);
        // A descriptor can be reused: if 7 was registered as 1, closed, then registered again as
        // 2, the batch made under 1 is dropped here.
        return it == thread.enabled.end() || it->second != entry.second->registration();
    });
}

/// This thread's batch of `socket`, without making one.
const DatagramBatch* existingBatch(ENetSocket socket) {
    ThreadBatches& thread = threadBatches();
    refresh(thread);
    const auto it = thread.batches.find(socket);
    return it == thread.batches.end() ? nullptr : it->second.get();
}

using SendFunction = int(ENetSocket, const ENetAddress*, const ENetBuffer*, std::size_t);
using ReceiveFunction = int(ENetSocket, ENetAddress*, ENetBuffer*, std::size_t);
using WaitFunction = int(ENetSocket, enet_uint32*, enet_uint32);
using DestroyFunction = void(ENetSocket);

/// ENet's own definition of a function this program defines over it.
template <class Function>
Function* enetFunction(const char* name) {
    // RTLD_NEXT searches after the object holding this code. A plain lookup could find the
    // definitions at the end of this file, which would then call themselves.
    void* symbol = dlsym(RTLD_NEXT, name);
    if (symbol == nullptr) {
        engine::Log::error(std::string("relay: ENet's ") + name + " not found: " + dlerror());
        std::abort();
    }
    return reinterpret_cast<Function*>(symbol);
}

// Looked up on the first call and kept; the language makes the initialisation of a local static
// thread-safe. The three functions below work the same way.
SendFunction* enetSend() {
    static SendFunction* const function = enetFunction<SendFunction>("enet_socket_send");
    return function;
}

ReceiveFunction* enetReceive() {
    static ReceiveFunction* const function = enetFunction<ReceiveFunction>("enet_socket_receive");
    return function;
}

WaitFunction* enetWait() {
    static WaitFunction* const function = enetFunction<WaitFunction>("enet_socket_wait");
    return function;
}

DestroyFunction* enetDestroy() {
    static DestroyFunction* const function = enetFunction<DestroyFunction>("enet_socket_destroy");
    return function;
}

// ENet passes a datagram as several pieces; the sum is its length when sending and the room for it
// when receiving.
std::size_t totalLength(const ENetBuffer* buffers, std::size_t bufferCount) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < bufferCount; ++i) {
        length += buffers[i].dataLength;
    }
    return length;
}

std::string addressText(const sockaddr_in& address) {
    char ip[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(ntohs(address.sin_port));
}

}  // namespace

void DatagramBatch::enable(ENetSocket socket) {
    Registry& shared = registry();
    const std::lock_guard lock(shared.mutex);
    // Enabling a socket again gives it a new number, so batches made under the old one no longer
    // match.
    shared.sockets[socket] = shared.nextRegistration++;
    shared.version.fetch_add(1, std::memory_order_release);
}

// Must run while the socket is still open, since it sends what is queued. Only the calling
// thread's batch can be reached, so call it on the thread that sends on the socket.
void DatagramBatch::forget(ENetSocket socket) {
    ThreadBatches& thread = threadBatches();
    refresh(thread);
    if (const auto it = thread.batches.find(socket); it != thread.batches.end()) {
        it->second->flushSends();
    }
    // refresh has released this mutex by now; it is not recursive, so it must not be held across
    // that call.
    Registry& shared = registry();
    const std::lock_guard lock(shared.mutex);
    // A socket that was never enabled leaves the version alone, so threads do not copy the list
    // for nothing.
    if (shared.sockets.erase(socket) > 0) {
        shared.version.fetch_add(1, std::memory_order_release);
    }
}

void DatagramBatch::flush() {
    ThreadBatches& thread = threadBatches();
    refresh(thread);
    for (auto& [socket, batch] : thread.batches) {
        batch->flushSends();
    }
}

bool DatagramBatch::holdsReceived(ENetSocket socket) {
    const DatagramBatch* batch = existingBatch(socket);
    return batch != nullptr && batch->holdsReceivedDatagrams();
}

DatagramCounts DatagramBatch::counts(ENetSocket socket) {
    const DatagramBatch* batch = existingBatch(socket);
    return batch == nullptr ? DatagramCounts{} : batch->datagramCounts();
}

// Returns nullptr for a socket that is not enabled, which sends the caller to ENet's own function.
// A batch is made on the thread's first use of the socket; the pointer holds until a refresh drops
// the batch.
DatagramBatch* DatagramBatch::of(ENetSocket socket) {
    ThreadBatches& thread = threadBatches();
    refresh(thread);
    const auto enabled = thread.enabled.find(socket);
    if (enabled == thread.enabled.end()) {
        return nullptr;
    }
    auto& batch = thread.batches[socket];
    if (!batch) {
        batch = std::make_unique<DatagramBatch>(socket, enabled->second);
    }
    return batch.get();
}

DatagramBatch::DatagramBatch(ENetSocket socket, std::uint64_t registration)
    : socket_(socket),
      registration_(registration),
      sendBytes_(kSendBytes),
      receiveBytes_(kBatch * kDatagramBytes) {
    // The headers are wired to their slots once, and later calls change only lengths, flags and
    // contents. The batch must therefore not be moved or its buffers resized, or these pointers
    // would dangle.
    for (std::size_t i = 0; i < kBatch; ++i) {
        receiveParts_[i] = {receiveBytes_.data() + i * kDatagramBytes, kDatagramBytes};
        msghdr& header = receiveHeaders_[i].msg_hdr;
        header.msg_name = &receivedFrom_[i];
        header.msg_iov = &receiveParts_[i];
        header.msg_iovlen = 1;
        sendHeaders_[i].msg_hdr.msg_name = &sendTo_[i];
        sendHeaders_[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
        sendHeaders_[i].msg_hdr.msg_iov = &sendParts_[i];
        sendHeaders_[i].msg_hdr.msg_iovlen = 1;
    }
}

// Returns the full length as soon as the datagram is queued, so a later refusal by the kernel
// shows only in the counts. The bytes are copied because the caller may reuse its buffers after
// the call.
int DatagramBatch::send(const ENetAddress& address, const ENetBuffer* buffers,
                        std::size_t bufferCount) {
    const std::size_t length = totalLength(buffers, bufferCount);
    if (length > kDatagramBytes) {
        // Too long for the batch: what is queued goes first, so the order of sends is kept.
        flushSends();
        return enetSend()(socket_, &address, buffers, bufferCount);
    }
    // A flush sets sendUsed_ back to 0, so the datagram then fits as long as kSendBytes is at
    // least kDatagramBytes.
    if (sendUsed_ + length > sendBytes_.size()) {
        flushSends();
    }
    std::uint8_t* copy = sendBytes_.data() + sendUsed_;
    for (std::size_t i = 0; i < bufferCount; ++i) {
        std::memcpy(copy, buffers[i].data, buffers[i].dataLength);
        copy += buffers[i].dataLength;
    }
    sockaddr_in& to = sendTo_[sendCount_];
    to = {};
    to.sin_family = AF_INET;
    // ENet keeps the port in host byte order but the host address in network order, so only the
    // port is converted.
    to.sin_port = htons(address.port);
    to.sin_addr.s_addr = address.host;
    sendParts_[sendCount_] = {sendBytes_.data() + sendUsed_, length};
    sendUsed_ += length;
    ++sendCount_;
    ++counts_.sent;
    // Flushing as soon as the batch is full keeps sendCount_ a valid index for the next send.
    if (sendCount_ == kBatch) {
        flushSends();
    }
    return static_cast<int>(length);
}

// sendmmsg may take only some of the datagrams. With 10 queued, a return of 4 moves done to 4; if
// the next call fails, datagram 4 is counted as lost and sending resumes at 5.
void DatagramBatch::flushSends() {
    std::size_t done = 0;
    while (done < sendCount_) {
        ++counts_.sendCalls;
        const int sent = sendmmsg(socket_, sendHeaders_.data() + done,
                                  static_cast<unsigned>(sendCount_ - done), MSG_NOSIGNAL);
        if (sent > 0) {
            done += static_cast<std::size_t>(sent);
            continue;
        }
        // Interrupted before anything was sent, so the same datagrams are tried again.
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        // The first datagram left was refused: it is lost, as ENet loses a send that fails, and
        // the rest still go.
        if (counts_.sendFailures == 0) {
            engine::Log::warning("relay: the kernel refused a datagram to " +
                                 addressText(sendTo_[done]) + ": " + std::strerror(errno) +
                                 " (further ones are counted)");
        }
        ++counts_.sendFailures;
        ++done;
    }
    sendCount_ = 0;
    sendUsed_ = 0;
}

// Call only when no received datagram is left, as the slots are overwritten. Returns the number
// read, 0 when nothing waits or the call was interrupted, and -1 on other errors.
int DatagramBatch::refill() {
    for (std::size_t i = 0; i < kBatch; ++i) {
        // The kernel writes its results into these fields, so they are set afresh before each
        // call.
        receiveHeaders_[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
        receiveHeaders_[i].msg_hdr.msg_flags = 0;
        receiveHeaders_[i].msg_len = 0;
    }
    ++counts_.receiveCalls;
    const int received = recvmmsg(socket_, receiveHeaders_.data(), kBatch, MSG_DONTWAIT, nullptr);
    if (received < 0) {
        return errno == EWOULDBLOCK || errno == EAGAIN || errno == EINTR ? 0 : -1;
    }
    receivedCount_ = static_cast<std::size_t>(received);
    nextReceived_ = 0;
    counts_.received += receivedCount_;
    return received;
}

// Hands out one datagram and returns its length, 0 when there is none to give, or -1 when the
// socket fails.
int DatagramBatch::receive(ENetAddress* address, ENetBuffer* buffers, std::size_t bufferCount) {
    const std::size_t room = totalLength(buffers, bufferCount);
    // One refill a call, so a flood of datagrams that are all dropped cannot hold the thread here;
    // what is left waits in the kernel for the next call.
    bool refilled = false;
    for (;;) {
        if (!holdsReceivedDatagrams()) {
            if (refilled) {
                return 0;
            }
            const int received = refill();
            if (received <= 0) {
                return received;
            }
            refilled = true;
        }
        const std::size_t index = nextReceived_++;
        const std::size_t length = receiveHeaders_[index].msg_len;
        // MSG_TRUNC means the datagram was cut to fit its slot. It is dropped whole, as is one
        // larger than the caller's room, so ENet does not get part of a datagram.
        if ((receiveHeaders_[index].msg_hdr.msg_flags & MSG_TRUNC) != 0 || length > room) {
            dropOversized(receivedFrom_[index], length);
            continue;
        }
        // Returning 0 would tell ENet that nothing is waiting, so an empty datagram is skipped.
        if (length == 0) {
            continue;
        }
        const std::uint8_t* data = receiveBytes_.data() + index * kDatagramBytes;
        std::size_t copied = 0;
        // Fills the pieces in turn: 1200 bytes into pieces of 1000 and 400 copies 1000, then 200.
        for (std::size_t i = 0; i < bufferCount && copied < length; ++i) {
            const std::size_t part = std::min(buffers[i].dataLength, length - copied);
            std::memcpy(buffers[i].data, data + copied, part);
            copied += part;
        }
        if (address != nullptr) {
            address->host = receivedFrom_[index].sin_addr.s_addr;
            address->port = ntohs(receivedFrom_[index].sin_port);
        }
        return static_cast<int>(length);
    }
}

// For a cut datagram the length is only what fitted the slot, hence "or more" in the message. Only
// a batch's first drop is logged.
void DatagramBatch::dropOversized(const sockaddr_in& from, std::size_t bytes) {
    if (counts_.oversized == 0) {
        engine::Log::warning("relay: dropped a datagram of " + std::to_string(bytes) +
                             " bytes or more from " + addressText(from) +
                             ", larger than ENet takes (further ones are counted as "
                             "oversized_dropped)");
    }
    ++counts_.oversized;
}

}  // namespace relay

// ENet calls these through the dynamic linker, so the definitions below are the ones it uses.
extern "C" {

int enet_socket_send(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers,
                     size_t bufferCount) {
    relay::DatagramBatch* batch = relay::DatagramBatch::of(socket);
    if (batch == nullptr) {
        return relay::enetSend()(socket, address, buffers, bufferCount);
    }
    // A batched datagram needs an address of its own, so this one goes straight to ENet, after the
    // queued ones to keep the order.
    if (address == nullptr) {
        batch->flushSends();
        return relay::enetSend()(socket, address, buffers, bufferCount);
    }
    return batch->send(*address, buffers, bufferCount);
}

int enet_socket_receive(ENetSocket socket, ENetAddress* address, ENetBuffer* buffers,
                        size_t bufferCount) {
    relay::DatagramBatch* batch = relay::DatagramBatch::of(socket);
    if (batch == nullptr) {
        return relay::enetReceive()(socket, address, buffers, bufferCount);
    }
    return batch->receive(address, buffers, bufferCount);
}

int enet_socket_wait(ENetSocket socket, enet_uint32* condition, enet_uint32 timeout) {
    // Nothing this thread holds may wait while it sleeps.
    relay::DatagramBatch::flush();
    // Datagrams already read into the batch are gone from the kernel, so a real wait would not see
    // them and could sleep through the whole timeout.
    if ((*condition & ENET_SOCKET_WAIT_RECEIVE) != 0 &&
        relay::DatagramBatch::holdsReceived(socket)) {
        *condition = ENET_SOCKET_WAIT_RECEIVE;
        return 0;
    }
    return relay::enetWait()(socket, condition, timeout);
}

void enet_socket_destroy(ENetSocket socket) {
    // First, while the descriptor is open: the queued sends still need it, and once closed its
    // number may be given to another socket.
    relay::DatagramBatch::forget(socket);
    relay::enetDestroy()(socket);
}

}  // extern "C"
