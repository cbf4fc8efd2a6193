// Twinark's other layouts: a file of up to 512 KB dealt to the chip files
// of any socket, as `--layout` names it.
#pragma once

namespace twinark {

// Runs `twinark --layout LAYOUT Infile Chip...` (argv[1] the option, with
// its value after '=' or as argv[2]); prints its messages and returns the
// exit status.
int split_by_layout(int argc, char** argv);

} // namespace twinark
