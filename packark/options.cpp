#include "options.h"

#include "long_options.h"
#include "messages.h"
#include "names.h"

#include <span>
#include <string>
#include <string_view>

namespace packark {

namespace {

const char* const usage = "Command syntax is: packark [options] MANIFEST";

const char* const help_lines[] = {
    "Taito F2 asset packer: a game's graphics ROMs, font, maps and headers from one manifest.",
    usage,
    "  MANIFEST        the TOML manifest that names the ROMs, the images and where they go",
    "  -q, --quiet     print no listing of where the assets went, nor notes",
    "  --depfile FILE  also write a Make rule: the outputs, made from the manifest and images",
    "  --checksums     print each output's name, size, CRC32 and SHA-1 as a ROM set lists them",
    "  --listing xml|dat  print the set's listing in place of the assets': the emulators' XML",
    "                  or a ROM manager's data file",
    "  --screens       also write the pictures of the manifest's [[screen]] tables",
    "  --profiles      list the board profiles a manifest may name, and build nothing",
    "  -h, --help      print this help",
    "  --version       print the version",
    "See man packark.",
};

std::string help_text() {
    std::string text;
    for (const char* line : help_lines) {
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace

OptionsOutcome parse_options(int argc, char** argv, Options& options) {
    const std::span<const char* const> arguments(argv,
                                                 argc < 1 ? 0 : static_cast<std::size_t>(argc));
    // Help and the version are answered wherever they stand before "--".
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i];
        if (word == "--") {
            break;
        }
        if (word == "-h" || word == "--help") {
            return {OptionsStatus::help, help_text()};
        }
        if (word == "--version") {
            return {OptionsStatus::version, "packark " KIT_VERSION "\n"};
        }
    }
    kit::OptionScanOutcome scan = kit::scan_options(
        arguments, {.short_options = true, .anywhere = true, .once = true},
        [](std::string_view name) {
            if (name == "-q" || name == "--quiet" || name == "--checksums" || name == "--screens" ||
                name == "--profiles") {
                return kit::OptionKind::flag;
            }
            return name == "--depfile" || name == "--listing" ? kit::OptionKind::with_value
                                                              : kit::OptionKind::none;
        },
        [&](std::string_view name, const char* value) {
            if (name == "--depfile") {
                options.depfile = value;
            } else if (name == "--listing") {
                options.listing = value;
            } else if (name == "--profiles") {
                options.profiles = true;
            } else if (name == "--screens") {
                options.screens = true;
            } else if (name == "--checksums") {
                options.checksums = true;
            } else {
                options.quiet = true;
            }
            return true;
        });
    // --profiles lists the profiles; a manifest is then optional.
    kit::count_arguments(scan, options.profiles ? 0 : 1, 1);
    if (scan.status != kit::OptionScan::read) {
        return {OptionsStatus::refused, kit::refusal_text(scan, {"packark", usage})};
    }
    if (!scan.positionals.empty()) {
        options.manifest = scan.positionals[0];
    }
    if (!options.listing.empty() && options.listing != "xml" && options.listing != "dat") {
        return {OptionsStatus::refused, "--listing takes \"xml\" or \"dat\", not \"" +
                                            kit::printable_name(options.listing) + "\"."};
    }
    return {OptionsStatus::run, {}};
}

} // namespace packark
