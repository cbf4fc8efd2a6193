// SHA-256 digests of byte buffers, computed here rather than by an outside
// tool, so that the digests are taken the same way on every build, emulated
// ones included.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace golden {

// The digest as 64 lower-case hexadecimal digits, as sha256sum prints it.
std::string sha256_hex(std::span<const std::uint8_t> bytes);

} // namespace golden
