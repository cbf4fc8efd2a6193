// Weavark's other layouts: the chip files of any socket joined back into
// one 512 KB image, as `--layout` names it.
#pragma once

namespace weavark {

// Runs `weavark --layout LAYOUT Chip... Outfile` (argv[1] the option, with
// its value after '=' or as argv[2]); prints its messages and returns the
// exit status.
int join_by_layout(int argc, char** argv);

} // namespace weavark
