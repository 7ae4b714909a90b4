/*
 * Fills a stream, whole from received values or one by one.
 */
#include "platform/netplay/Stream.hpp"

#include <utility>

namespace platform::netplay {

// With `writing_` false, serialize() reads from the first value instead of appending.
Stream::Stream(std::vector<Value> received) : values_(std::move(received)), writing_(false) {}

void Stream::write(Value value) {
    values_.push_back(std::move(value));
}

}  // namespace platform::netplay
