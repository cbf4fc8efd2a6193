#include "run.h"

#include "files.h"

#include <cstdlib>
#include <sys/wait.h>

#ifndef KIT_LAUNCHER
#define KIT_LAUNCHER ""
#endif

namespace testkit {

namespace {

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (const char c : text) {
        if (c == '\'') {
            result += "'\\''";
        } else {
            result += c;
        }
    }
    return result + "'";
}

std::string text_of(const std::filesystem::path& path) {
    const Bytes bytes = read_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& folder) {
    const TempDir capture;
    std::string command = "cd " + quoted(folder.string()) + " && " + KIT_LAUNCHER + " " + quoted(program);
    for (const auto& arg : args) {
        command += " " + quoted(arg);
    }
    command += " >" + quoted((capture / "stdout").string()) + " 2>" + quoted((capture / "stderr").string()) + " </dev/null";
    const int wait_status = std::system(command.c_str());
    RunResult result{-1, text_of(capture / "stdout"), text_of(capture / "stderr")};
    if (wait_status != -1 && WIFEXITED(wait_status)) {
        result.status = WEXITSTATUS(wait_status);
    }
    return result;
}

} // namespace testkit
