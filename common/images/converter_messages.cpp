#include "converter_messages.h"

#include <cstdio>

namespace kit {

void report_width_rule(const CellKind& kind) {
    std::printf("%s width must be a multiple of %d.\n", kind.width_noun, kind.cell_size);
}

void report_no_room(const CellKind& kind, std::int64_t cells, std::int64_t start) {
    if (kind.room_names_offset) {
        std::printf("%lld %s do not fit in %s at offset %lld.\n", static_cast<long long>(cells),
                    kind.plural, kind.room_place, static_cast<long long>(start));
    } else {
        std::printf("%lld %s do not fit in %s.\n", static_cast<long long>(cells), kind.plural,
                    kind.room_place);
    }
}

void report_palette_not_saved() {
    std::fputs("Palette will not be saved.\n", stdout);
}

void report_stored(const CellKind& kind, std::int64_t cells, std::int64_t start) {
    if (cells == 0) {
        std::printf("Stored no %s.\n", kind.plural);
        return;
    }
    const auto end = start + cells * static_cast<std::int64_t>(kind.cell_bytes);
    std::printf("Stored %lld %s in bytes %lld to %lld; the next free byte is %lld.\n",
                static_cast<long long>(cells), cells == 1 ? kind.noun : kind.plural,
                static_cast<long long>(start), static_cast<long long>(end - 1),
                static_cast<long long>(end));
}

} // namespace kit
