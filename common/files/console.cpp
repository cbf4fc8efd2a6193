#include "console.h"

#include "console_mode.h"

#include <cstdio>
#include <cstdlib>

namespace kit {

namespace {

// Runs as the program ends, after main returned or exit was called: what
// standard output still holds is written, and a message lost on the way
// (now or earlier) makes the status 1.
// The stream a program's failures and notes go to; each program's main
// chooses it for its own run.
MessageStream messages_go_to = MessageStream::standard_output;

void check_standard_output() {
    const bool lost = std::fflush(stdout) != 0 || std::ferror(stdout) != 0 ||
                      std::fflush(stderr) != 0 || std::ferror(stderr) != 0;
    if (lost) {
        end_now(1);
    }
}

} // namespace

void use_binary_stdout() {
    set_binary_stdout();
    static const bool registered = std::atexit(check_standard_output) == 0;
    (void)registered;
}

void send_messages_to(MessageStream stream) {
    messages_go_to = stream;
}

std::FILE* message_stream() {
    return messages_go_to == MessageStream::standard_error ? stderr : stdout;
}

} // namespace kit
