// What the fuzz targets share: the files of a run live in a scratch folder
// of the process, the programs' messages go nowhere, and a property that
// does not hold stops the fuzzer as a finding.
#pragma once

#include "fuzz_input.h"

#include <cstdint>
#include <span>
#include <string>

namespace kit_fuzz {

// Before the first input (LLVMFuzzerInitialize, defined by the harness for
// every target): standard output goes to the null device, and a fresh scratch
// folder is made below the system's temporary folder (TMPDIR), removed when
// the process ends.

// The path of `name` in the scratch folder.
std::string scratch_path(const char* name);

// Writes `bytes` as the whole content of the scratch file `name`.
std::string put_scratch_file(const char* name, std::span<const std::uint8_t> bytes);

void remove_scratch_file(const char* name);

// The bytes of a file, or none when it does not exist.
Bytes file_bytes(const std::string& path);
bool file_exists(const std::string& path);

// A finding: prints what did not hold on standard error and aborts.
void require(bool holds, const char* what);

} // namespace kit_fuzz
