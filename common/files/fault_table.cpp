/*
 * Picks out one system call of a run, by its place in the count, to fail or to meet a signal. The
 * settings and the count share one static table, filled from the environment at the first call
 * asked about.
 */
#include "fault_table.h"

#ifdef KIT_FAULT_TABLE

#include "cleanup.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kit {

namespace {

struct Table {
    unsigned long at = 0; // the call that fails or is interrupted; 0 for none
    int signal_number = 0;
    const char* mark = nullptr;
    unsigned long count = 0;
};

Table table_from_environment() {
    Table table;
    if (const char* at = std::getenv("KIT_FAULT_AT")) {
        // Text that starts with no number gives 0, which leaves the table off.
        table.at = std::strtoul(at, nullptr, 10);
    }
    if (const char* name = std::getenv("KIT_FAULT_SIGNAL")) {
        // An unknown name counts as INT, and so does HUP where SIGHUP is not defined.
        table.signal_number = std::strcmp(name, "INT") == 0    ? SIGINT
                              : std::strcmp(name, "TERM") == 0 ? SIGTERM
                                                               : SIGINT;
#ifdef SIGHUP
        if (std::strcmp(name, "HUP") == 0) {
            table.signal_number = SIGHUP;
        }
#endif
    }
    table.mark = std::getenv("KIT_FAULT_MARK");
    return table;
}

Table& table() {
    static Table state = table_from_environment();
    return state;
}

void leave_mark(const char* mark) {
    if (mark != nullptr) {
        if (std::FILE* file = std::fopen(mark, "w")) {
            std::fclose(file);
        }
    }
}

} // namespace

bool injected_failure(SystemCall call) {
    Table& state = table();
    // The count matches once: with `at` 3, calls 1 and 2 pass, the third is hit and the fourth
    // passes again.
    if (state.at == 0 || ++state.count != state.at) {
        return false;
    }
    // The mark goes first: a signal may end the program.
    leave_mark(state.mark);
    if (state.signal_number != 0) {
        // This returns when the signal is held, and the counted call then goes on.
        deliver_ending_signal(state.signal_number);
        return false;
    }
    errno = call == SystemCall::write || call == SystemCall::flush || call == SystemCall::reserve
                ? ENOSPC
                : EIO;
    return true;
}

} // namespace kit

#endif
