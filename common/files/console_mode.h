// The parts of the console that differ from one system to another.
#pragma once

namespace kit {

// Puts standard output and standard error into binary mode.
void set_binary_stdout();

// Ends the program at once with `status`, running no more exit handlers.
[[noreturn]] void end_now(int status);

} // namespace kit
