/*
 * Reads the command line with CLI11 into Options and reports the result as a status with a text,
 * leaving the printing and the exit to the caller. The library's exceptions end here, turned into
 * the help, version and refused outcomes. Rules that span options or limit their words are checked
 * after the parse, so Options may already be partly filled when a refusal comes back.
 */
#include "options.h"

#include "names.h"

#include <CLI/CLI.hpp>

#include <string>

namespace packark {

namespace {

const char* const help_lines[] = {
    "Taito F2 asset packer: a game's graphics ROMs, font, maps and headers from one manifest.",
    "Command syntax is: packark [options] MANIFEST",
    "  MANIFEST        the TOML manifest that names the ROMs, the images and where they go",
    "  -q, --quiet     print no listing of where the assets went, nor notes",
    "  --depfile FILE  also write a Make rule: the outputs, made from the manifest and images",
    "  --checksums     print each output's name, size, CRC32 and SHA-1 as a ROM set lists them",
    "  --listing xml|dat  print the set's listing in place of the assets': the emulators' XML",
    "                  or a ROM manager's data file",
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
    CLI::App app{"", "packark"};
    // On Windows CLI11 also takes "/name" as an option by default, which would catch a manifest
    // path that starts with '/'.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", "packark " KIT_VERSION);
    // Not marked as required to CLI11, because --profiles runs without a manifest; the test after
    // the parse covers the other runs.
    app.add_option("MANIFEST", options.manifest);
    app.add_flag("-q,--quiet", options.quiet);
    app.add_option("--depfile", options.depfile);
    app.add_flag("--checksums", options.checksums);
    app.add_flag("--profiles", options.profiles);
    app.add_option("--listing", options.listing);
    // CLI11 reports the end of parsing by exceptions: a request for help or
    // for the version, or a command line it refuses.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return {OptionsStatus::help, help_text()};
    } catch (const CLI::CallForVersion&) {
        return {OptionsStatus::version, "packark " KIT_VERSION "\n"};
    } catch (const CLI::ParseError& error) {
        return {OptionsStatus::refused, error.what()};
    }
    if (options.manifest.empty() && !options.profiles) {
        return {OptionsStatus::refused, "MANIFEST is required"};
    }
    if (!options.listing.empty() && options.listing != "xml" && options.listing != "dat") {
        return {OptionsStatus::refused, "--listing takes \"xml\" or \"dat\", not \"" +
                                            kit::printable_name(options.listing) + "\""};
    }
    return {OptionsStatus::run, {}};
}

} // namespace packark
