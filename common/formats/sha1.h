// SHA-1 digests of byte buffers, as lists of ROM sets give a file's digest
// beside its size and CRC32.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace kit {

using Sha1Digest = std::array<std::uint8_t, 20>;

// The digest of the bytes.
Sha1Digest sha1(std::span<const std::uint8_t> bytes);

// The digest as 40 lower-case hexadecimal digits, as sha1sum prints it.
std::string sha1_hex(std::span<const std::uint8_t> bytes);

} // namespace kit
