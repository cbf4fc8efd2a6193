// The console of every program of the kit: messages end in a bare line feed
// on every system, so that what a program prints is the same bytes on Linux
// and on Windows, where a text-mode standard output would turn each line
// feed into a carriage return and a line feed. A Windows console shows a
// bare line feed as the end of a line all the same.
//
// Where a program's failures and notes go is its own choice, made once in
// its main: the kit's own programs (viewark, scenark, packark and those that
// came after them) send them to standard error, so that a listing or a
// report redirected into a file never holds a failure; the first converters,
// twinark, weavark and fieldark keep every line on standard output, as the
// scripts that run them rely on.
#pragma once

#include <cstdio>

namespace kit {

enum class MessageStream { standard_output, standard_error };

// Puts standard output into binary mode; called first thing in main, before
// anything is printed. From then on a message that cannot be written to
// standard output (closed, or on a full device) ends the program with
// status 1 when it ends, whatever status it would have had otherwise.
void use_binary_stdout();

// Sends the program's failures and notes to `stream` from now on; standard
// output until a main says otherwise.
void send_messages_to(MessageStream stream);

// The stream that failures and notes are printed on.
std::FILE* message_stream();

} // namespace kit
