// Replacing a file's whole content safely: the new content is complete on
// disk before it takes the old one's place.
#pragma once

#include <cstdint>
#include <span>

namespace kit {

enum class WriteOutcome {
    ok,
    cannot_create, // the file could not be created
    cannot_write,  // a write or the close failed
};

// Writes `bytes` as the whole new content of the named file. A regular file
// is replaced only once the new content is wholly on disk: it is written to
// a temporary file beside the target, which is then renamed over it, so a
// failure leaves the old file as it was. A symbolic link is followed and
// stays; a replaced file keeps its permission bits; a file without write
// permission is not replaced (cannot_create). Devices and pipes are written
// directly.
WriteOutcome write_file(const char* name, std::span<const std::uint8_t> bytes);

} // namespace kit
