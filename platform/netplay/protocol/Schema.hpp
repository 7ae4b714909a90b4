#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

// Every limit of the wire schema. The message fields in Messages.hpp name these, and the decoder
// and the relay check against them, so a limit changes in one place.
namespace platform::netplay {

/// Byte length bounds of a text field.
struct TextLimit {
    std::size_t minBytes = 0;
    std::size_t maxBytes = 0;
};

/// Inclusive bounds of a 32-bit integer field.
struct IntRange {
    std::int32_t min = 0;
    std::int32_t max = 0;
};

/// Bounds of a property table or a value list: entry count, key length, and per-value sizes.
struct ValueLimits {
    std::size_t maxEntries = 0;
    std::size_t maxKeyBytes = 0;
    std::size_t maxTextBytes = 0;
    std::size_t maxByteArrayBytes = 0;
};

inline constexpr TextLimit kIdentifierText{1, 64};  ///< application id, game version, room name
inline constexpr TextLimit kNickNameText{0, 64};
inline constexpr TextLimit kMethodText{1, 64};  ///< remote-call names and prefab names
inline constexpr TextLimit kReasonText{0, 128};
inline constexpr TextLimit kStatsText{0, 3 * 1024};

/// Actor numbers are given by the relay per room, from 1 up.
inline constexpr IntRange kActorRange{1, 999'999};
/// Views 1..999 belong to the scene (owned by the master client); an actor's own views are
/// actor * 1000 + 1..999, so the owner of every view follows from its id.
inline constexpr std::int32_t kViewIdsPerActor = 1000;
inline constexpr IntRange kViewIdRange{1, kActorRange.max* kViewIdsPerActor + kViewIdsPerActor - 1};
inline constexpr IntRange kSequenceRange{0, std::numeric_limits<std::int32_t>::max()};
/// Room sizes the wire can express; the relay applies its own, smaller seat limit.
inline constexpr IntRange kSeatRange{1, 8};
inline constexpr IntRange kRpcTargetRange{0, 1};
inline constexpr IntRange kPortRange{1, 65535};

inline constexpr std::size_t kMaxViewIdsPerInstance = 8;

/// Ordinary messages stay within a few KB; only player properties may carry an avatar.
inline constexpr std::size_t kMaxMessageBytes = 4 * 1024;
/// The largest avatar a player may publish, the same bound the game decodes an opponent's with.
inline constexpr std::size_t kMaxAvatarBytes = 256 * 1024;
inline constexpr std::size_t kMaxPlayerPropertiesMessageBytes = kMaxAvatarBytes + kMaxMessageBytes;
/// A room-joined message carries every player's properties.
inline constexpr std::size_t kMaxRoomJoinedMessageBytes =
    kSeatRange.max * kMaxPlayerPropertiesMessageBytes + kMaxMessageBytes;

inline constexpr ValueLimits kRoomPropertyLimits{16, 32, 256, 1024};
inline constexpr ValueLimits kPlayerPropertyLimits{16, 32, 256, kMaxAvatarBytes};
inline constexpr ValueLimits kArgumentLimits{16, 0, 256, 1024};
inline constexpr ValueLimits kStreamValueLimits{16, 0, 64, 256};

/// ENet channels: control and properties are reliable and ordered; streams are unreliable and
/// sequenced.
inline constexpr std::uint8_t kReliableChannel = 0;
inline constexpr std::uint8_t kStreamChannel = 1;
inline constexpr std::size_t kChannelCount = 2;

}  // namespace platform::netplay
