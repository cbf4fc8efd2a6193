// The listings of a built set: each output as the emulators list a game's
// ROMs in XML, or as a ROM manager's data file describes a game, and the
// list of the kit's board profiles.
#pragma once

#include "build.h"
#include "manifest.h"

#include <span>
#include <string>

namespace packark {

// The set as XML: a <datafile> holding one <machine> named as the profile
// (else as the manifest's file), its <description>, and for each output
// but the headers and the Make rule a line
//   <rom name="c74-01.ic34" size="1048576" crc="3434ce80" sha1="..." region="tiles" offset="0"/>
// with the size in decimal, the CRC32 in 8 lower-case hex digits, the SHA-1
// in 40, the region the output belongs to and its first byte in that
// region's space, in hex without 0x.
std::string xml_listing(const Manifest& manifest, std::span<const Output> outputs,
                        const Build& build);

// The set as a ROM manager's data file: a clrmamepro header, then
//   game ( name growl description "..." rom ( name c74-01.ic34 size 1048576 crc 3434ce80 sha1 ... )
//   )
// over several lines; a name with other characters than letters, digits,
// '.', '_' and '-' stands in double quotes, and a double quote in a name or
// a description shows as a single one.
std::string dat_listing(const Manifest& manifest, std::span<const Output> outputs,
                        const Build& build);

// One line a profile of the folder: its name and its description; a
// profile the kit cannot read shows why in place of its description.
std::string profiles_listing(const std::string& folder);

} // namespace packark
