/*
 * Matches the whole space_command, case included: "tiles" finds tile_kind, "tile" gives null.
 */
#include "cell_kind.h"

namespace kit {

const CellKind* find_cell_kind(std::string_view command) {
    for (const CellKind* kind : cell_kinds) {
        if (command == kind->space_command) {
            return kind;
        }
    }
    return nullptr;
}

} // namespace kit
