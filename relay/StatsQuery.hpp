#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace relay {

/// Asks the relay at host:port for its figures, as `rushline-relay --query` does; nothing when it
/// does not answer within `timeout`.
[[nodiscard]] std::optional<std::string> queryStats(const std::string& host, std::uint16_t port,
                                                    std::chrono::milliseconds timeout);

}  // namespace relay
