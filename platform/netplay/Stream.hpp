#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/netplay/protocol/Value.hpp"

namespace platform::netplay {

/// One serialisation of a view's observed component: written in order by the owner, read in the
/// same order on the other devices.
class Stream {
public:
    /// An empty stream to write into.
    Stream() = default;
    /// A stream that reads what an owner wrote.
    explicit Stream(std::vector<Value> received);

    /// True on the owner, which writes; false where the values are read.
    [[nodiscard]] bool isWriting() const { return writing_; }
    /// Appends the next value.
    void write(Value value);
    /// The next value when it holds a T; otherwise nothing, and the stream counts as failed.
    template <class T>
    [[nodiscard]] std::optional<T> read() {
        if (next_ >= values_.size() || !std::holds_alternative<T>(values_[next_])) {
            failed_ = true;
            return std::nullopt;
        }
        return std::get<T>(values_[next_++]);
    }
    /// Writes `value` when writing, else reads into it; false when the read found no T.
    template <class T>
    bool serialize(T& value) {
        if (writing_) {
            write(value);
            return true;
        }
        auto received = read<T>();
        if (received) {
            value = *received;
        }
        return received.has_value();
    }
    /// True once a read found a missing value or another type.
    [[nodiscard]] bool failed() const { return failed_; }
    /// Every value written or received, in order.
    [[nodiscard]] const std::vector<Value>& values() const { return values_; }

private:
    std::vector<Value> values_;
    std::size_t next_ = 0;
    bool writing_ = true;
    bool failed_ = false;
};

}  // namespace platform::netplay
