// The parts of the console that differ from one system to another.
#pragma once

namespace kit {

void set_binary_stdout();

// Ends the program at once with `status`, running no more exit handlers.
[[noreturn]] void end_now(int status);

} // namespace kit
