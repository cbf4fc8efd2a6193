#include "run.h"

#include "files.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>
#else
#include <cstdlib>
#include <sys/wait.h>
#endif

#ifndef KIT_LAUNCHER
#define KIT_LAUNCHER ""
#endif

namespace testkit {

namespace {

std::string text_of(const std::filesystem::path& path) {
    const Bytes bytes = read_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

#ifdef _WIN32

// On Windows the test itself runs inside the emulator of a cross build (wine)
// or natively, so the programs it starts are Windows programs it starts
// directly: the launcher prefix of the build is not used here.

// Names and arguments are UTF-8, as everywhere in the kit.
std::filesystem::path path_of(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::wstring wide(const std::string& utf8) {
    return path_of(utf8).wstring();
}

// One argument as the C library of Windows splits a command line: in double
// quotes, where backslashes stand for themselves except before a double
// quote, which is escaped with one backslash after doubling those before it.
std::wstring quoted(const std::wstring& text) {
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : text) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        result.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        result += c;
    }
    result.append(2 * backslashes, L'\\');
    return result + L"\"";
}

// A file handle that the started program inherits.
HANDLE inheritable(const std::wstring& name, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
    return CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// How a started program ended: its exit status as a shell on Linux would
// see it (the low byte of the exit code), or -1 when it could not be started
// or was ended by an exception (an access violation and the like); then
// `trouble` says which, as the program itself could not.
struct Ending {
    int status = -1;
    std::string trouble;
};

std::string hexadecimal(DWORD value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "0x%08lX", static_cast<unsigned long>(value));
    return digits;
}

Ending ending_of(HANDLE process) {
    constexpr DWORD severity_error = 0xC0000000;
    WaitForSingleObject(process, INFINITE);
    DWORD exit_code = 0;
    if (!GetExitCodeProcess(process, &exit_code)) {
        return {-1, "no exit code: error " + std::to_string(GetLastError()) + "\n"};
    }
    if ((exit_code & 0xF0000000) == severity_error) {
        return {-1, "ended by exception " + hexadecimal(exit_code) + "\n"};
    }
    return {static_cast<int>(exit_code & 0xFF), ""};
}

// Starts the program. Under wine a start fails now and then with an internal
// error when many programs start at once; a start that failed has run
// nothing, so it is tried again after a pause.
bool start_process(const std::wstring& program, std::wstring& command_line,
                   const std::wstring& folder, STARTUPINFOW& startup,
                   PROCESS_INFORMATION& process) {
    constexpr int attempts = 5;
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                           folder.c_str(), &startup, &process)) {
            return true;
        }
        if (attempt == attempts || GetLastError() != ERROR_INTERNAL_ERROR) {
            return false;
        }
        Sleep(static_cast<DWORD>(100 * attempt));
    }
}

// Runs the program with its input on NUL and its output into the two files.
Ending run_with_files(const std::wstring& program, std::wstring command_line,
                      const std::wstring& folder, const std::filesystem::path& output,
                      const std::filesystem::path& errors) {
    const HANDLE input = inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE out = inheritable(output.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = inheritable(errors.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    Ending ending;
    if (start_process(program, command_line, folder, startup, process)) {
        ending = ending_of(process.hProcess);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        ending.trouble = "cannot be started: error " + std::to_string(GetLastError()) + "\n";
    }
    CloseHandle(input);
    CloseHandle(out);
    CloseHandle(err);
    return ending;
}

} // namespace

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& folder) {
    const TempDir capture;
    const std::wstring path = std::filesystem::absolute(path_of(program)).wstring();
    std::wstring command_line = quoted(path);
    for (const auto& arg : args) {
        command_line += L" " + quoted(wide(arg));
    }
    const Ending ending = run_with_files(path, command_line, folder.wstring(), capture / "stdout",
                                         capture / "stderr");
    return {ending.status, text_of(capture / "stdout"),
            text_of(capture / "stderr") + ending.trouble};
}

#else

} // namespace

std::string shell_quoted(const std::string& text) {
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

std::string launched_program(const std::string& program) {
    return std::string(KIT_LAUNCHER) + " " + shell_quoted(program);
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& folder) {
    const TempDir capture;
    std::string command =
        "cd " + shell_quoted(folder.string()) + " && " + launched_program(program);
    for (const auto& arg : args) {
        command += " " + shell_quoted(arg);
    }
    command += " >" + shell_quoted((capture / "stdout").string()) + " 2>" +
               shell_quoted((capture / "stderr").string()) + " </dev/null";
    const int wait_status = std::system(command.c_str());
    RunResult result{-1, text_of(capture / "stdout"), text_of(capture / "stderr")};
    if (wait_status != -1 && WIFEXITED(wait_status)) {
        result.status = WEXITSTATUS(wait_status);
    }
    return result;
}

#endif

} // namespace testkit
