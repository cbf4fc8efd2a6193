/*
 * Prints the one-line messages for a map that failed to load or has too many cells.
 */
#include "map_messages.h"

#include "console.h"
#include "messages.h"
#include "names.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace kit {

// Returns true when a message was printed, so a caller can test the result and stop.
bool report_failure(MapLoad outcome, std::string_view name) {
    switch (outcome) {
    case MapLoad::ok:
        return false;
    case MapLoad::cannot_open:
        report(FileMessage::unable_to_open, name);
        return true;
    case MapLoad::too_short:
        report(FileMessage::invalid, name);
        return true;
    case MapLoad::not_a_file:
    case MapLoad::cannot_read:
        // Both share the message after the switch, as would a value outside the enum.
        break;
    }
    report(FileMessage::unable_to_read, name);
    return true;
}

void report_too_many_cells(std::string_view name, std::uint64_t cells) {
    std::fprintf(kit::message_stream(), "%s has %" PRIu64 " cells; at most %zu fit.\n",
                 printable_name(name).c_str(), cells, most_map_cells);
}

} // namespace kit
