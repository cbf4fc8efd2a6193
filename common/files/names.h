// What the file layer makes of a name as typed: the path it stands for, the
// file it leads to, the descriptor it reaches, and how it is shown in a
// message.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kit {

// A name as a path. Names are UTF-8 on every system; on Windows a path made
// from a plain string of char would read it in the code page of the C
// library instead.
std::filesystem::path path_of_name(const char* name);

// The absolute path of the file a name stands for: for an existing file its
// path with every link resolved; for a name not there yet, the links that
// lead to it are followed, the existing folders resolved, and the rest
// normalised by its text. Empty for an empty name.
std::filesystem::path resolved_path(const char* name);

// Whether a name is one of the names through which a program reaches a
// descriptor it already has open (/dev/stdin, /dev/stdout, /dev/stderr,
// /dev/fd/N, /proc/self/fd/N), directly or through links; the descriptor's
// number then, else -1. Always -1 on Windows.
int descriptor_alias(const char* name);

// A name as a message shows it: a control character (a line feed, a tab,
// any byte below 0x20 and 0x7F) is written as an escape (\n, \t, \r, \xHH),
// so that the message stays one line, and so is each byte of a
// bidirectional control (U+202A to U+202E, U+2066 to U+2069), so that the
// message reads in its own order; every other byte is kept.
std::string printable_name(std::string_view name);

} // namespace kit
