/*
 * Reads Showark's command line into a Command through the kit's long-option scan. The callback
 * checks each value as it arrives and keeps the reason for a refusal in `refused`; after a clean
 * scan the positional arguments are counted and stored.
 */
#include "command_line.h"

#include "number.h"

#include <string_view>

namespace showark {

namespace {

kit::OptionKind kind_of(std::string_view name) {
    if (name == "--layers" || name == "--scale" || name == "--rotate") {
        return kit::OptionKind::with_value;
    }
    return kit::OptionKind::none;
}

} // namespace

CommandOutcome read_command(int argc, const char* const* argv, Command& command) {
    CommandOutcome refused;
    kit::OptionScanOutcome scan =
        kit::scan_long_options(std::span(argv, static_cast<std::size_t>(argc)), kind_of,
                               [&](std::string_view name, const char* value) {
                                   if (name == "--layers") {
                                       command.layers = value;
                                       return true;
                                   }
                                   if (name == "--scale") {
                                       const std::optional<std::int64_t> scale =
                                           kit::parse_offset(value);
                                       // The range is checked on the 64-bit number, before the
                                       // cast to int, so a huge value cannot wrap into range. 8
                                       // passes and 9 is refused.
                                       if (!scale || *scale < 1 || *scale > most_scale) {
                                           refused = {CommandStatus::bad_scale, value};
                                           return false;
                                       }
                                       command.scale = static_cast<int>(*scale);
                                       return true;
                                   }
                                   // Only --rotate is left here, as kind_of accepts no other name.
                                   // The value is compared as text, so "0270" is refused.
                                   if (std::string_view(value) != "270") {
                                       refused = {CommandStatus::bad_rotation, value};
                                       return false;
                                   }
                                   command.rotate = true;
                                   return true;
                               });
    if (scan.status == kit::OptionScan::refused) {
        return refused;
    }
    if (scan.status == kit::OptionScan::read) {
        // The count can turn the status into a failure, hence the second test below. Passing it
        // guarantees the two positionals read at the end.
        kit::count_arguments(scan, 2, 2);
    }
    if (scan.status != kit::OptionScan::read) {
        // The whole scan goes along so that the caller can let the kit word the message.
        return {CommandStatus::scan, scan.word, scan};
    }
    command.scene = scan.positionals[0];
    command.out = scan.positionals[1];
    return {};
}

} // namespace showark
