#pragma once

#include <cstdint>
#include <span>
#include <string>

/// Decodes `bytes`; when that succeeds, the message must encode and decode back to the same
/// bytes. Empty when all holds, else what broke. Shared by the fuzzer and its corpus replay.
std::string checkDecode(std::span<const std::uint8_t> bytes);
