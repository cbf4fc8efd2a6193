// The console of every program of the kit: messages end in a bare line feed
// on every system, so that what a program prints is the same bytes on Linux
// and on Windows, where a text-mode standard output would turn each line
// feed into a carriage return and a line feed. A Windows console shows a
// bare line feed as the end of a line all the same.
#pragma once

namespace kit {

// Puts standard output into binary mode; called first thing in main, before
// anything is printed. From then on a message that cannot be written to
// standard output (closed, or on a full device) ends the program with
// status 1 when it ends, whatever status it would have had otherwise.
void use_binary_stdout();

} // namespace kit
