#include "map_messages.h"

#include "messages.h"

#include <cinttypes>
#include <cstdio>

namespace kit {

void report_map_load(MapLoad outcome, std::string_view name) {
    switch (outcome) {
    case MapLoad::ok:
        return;
    case MapLoad::cannot_open:
        report(FileMessage::unable_to_open, name);
        return;
    case MapLoad::too_short:
        report(FileMessage::invalid, name);
        return;
    case MapLoad::not_a_file:
    case MapLoad::cannot_read:
        report(FileMessage::unable_to_read, name);
        return;
    }
}

void report_too_many_cells(std::string_view name, std::uint64_t cells) {
    std::printf("%.*s has %" PRIu64 " cells; at most %zu fit.\n", static_cast<int>(name.size()),
                name.data(), cells, most_map_cells);
}

} // namespace kit
