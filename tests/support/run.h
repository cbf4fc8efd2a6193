// Starting a built program as a user would, in a given folder, through the
// launcher prefix of the build (an emulator for a cross build), and
// collecting what it printed and its exit status.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testkit {

struct RunResult {
    int status;         // the exit status, or -1 when the program did not exit normally
    std::string output; // everything printed on standard output
    std::string errors; // everything printed on standard error; on Windows also a line
                        // that says so when the program could not be started or was
                        // ended by an exception
};

#ifndef _WIN32
// A text as one word of a shell command line.
std::string shell_quoted(const std::string& text);

// The start of a shell command line that runs the program as run_program
// does, through the build's launcher.
std::string launched_program(const std::string& program);
#endif

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& folder);

} // namespace testkit
