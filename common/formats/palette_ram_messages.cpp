/*
 * Reports a failed palette RAM load and returns true if there was something to report. A read
 * failure is handled first, since the length verdict matters only after a successful read.
 */
#include "palette_ram_messages.h"

#include "console.h"
#include "messages.h"
#include "names.h"

#include <cstdio>

namespace kit {

bool report_failure(const PaletteRamLoad& load, std::string_view name) {
    if (report_failure(load.outcome, name)) {
        return true;
    }
    if (!load.whole_banks) {
        std::fprintf(message_stream(), "%s is not a palette RAM image of %zu-byte banks.\n",
                     printable_name(name).c_str(), palette_bank_bytes);
        return true;
    }
    return false;
}

} // namespace kit
