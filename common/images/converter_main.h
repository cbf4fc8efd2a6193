// The one program of the image converters: chipark, blitark and runark are
// each this program for their kind of cell, told by the registry's words
// for the kind (its ConverterWords). Answers --help and --version, reads the
// command line, runs the conversion and reports how it went.
#pragma once

#include "cell_kind.h"

#include <string>
#include <vector>

namespace kit {

// The whole program for `kind`, which has a converter; `version` is the
// kit's version. Returns the exit status.
int converter_main(const CellKind& kind, const char* version, int argc, const char* const* argv);

// The lines of the converter's help after its usage line: the options, with
// the palette formats of the registry, and the arguments.
std::vector<std::string> converter_help_lines(const CellKind& kind);

} // namespace kit
