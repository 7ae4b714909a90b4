#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gameservices {

/// The account's picture: PNG bytes of at most `kMaxSide` pixels a side.
class AccountAvatar {
public:
    static constexpr int kMaxSide = 128;
    /// The largest file a player may name as their picture.
    static constexpr std::size_t kMaxFileBytes = std::size_t{8} * 1024 * 1024;

    /// PNG bytes, or the reason there are none.
    struct Made {
        std::vector<std::uint8_t> png;
        std::string error;
        [[nodiscard]] bool ok() const { return error.empty(); }
    };

    /// A picture drawn from the name alone: a symmetric pattern in a colour of its own, the same
    /// for the same name.
    [[nodiscard]] static Made generated(std::string_view name);
    /// The PNG in `file`, scaled down to fit `kMaxSide` and encoded again, so nothing but plain
    /// pixels of the player's picture goes out to opponents.
    [[nodiscard]] static Made fromFile(const std::filesystem::path& file);
    /// As fromFile, from bytes already read.
    [[nodiscard]] static Made fromPng(const std::vector<std::uint8_t>& bytes);
};

}  // namespace platform::gameservices
