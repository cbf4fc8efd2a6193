/*
 * Finds the folder of board profiles and lists the usable names in it. The listing takes whatever
 * folder it is given, and file system errors are not reported: a folder that cannot be opened
 * gives an empty list.
 */
#include "profile_folder.h"

#include "access.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace kit {

namespace {

namespace fs = std::filesystem;

fs::path program_folder() {
#ifdef _WIN32
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path too long for the buffer is cut short and gives the buffer's size as its length, so
    // that counts as a failure.
    if (length == 0 || length >= path.size()) {
        return {};
    }
    path.resize(length);
    return fs::path(path).parent_path();
#else
    std::error_code error;
    // On Linux this link leads to the running program's file.
    const fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : path.parent_path();
#endif
}

std::string utf8_of(const fs::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

std::string profile_folder() {
    // An empty variable counts as unset; any other value is returned without a look at the disk.
    if (const char* named = std::getenv("KIT_PROFILES"); named != nullptr && *named != '\0') {
        return named;
    }
    std::error_code error;
    // For /usr/bin/packark this climbs to /usr and gives /usr/share/taito-f2-kit/profiles.
    const fs::path beside = program_folder().parent_path() / "share" / "taito-f2-kit" / "profiles";
    if (!beside.empty() && fs::is_directory(beside, error)) {
        return utf8_of(beside);
    }
    return KIT_PROFILE_DIR;
}

bool is_profile_name(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

std::vector<std::string> profile_names(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(path_of_name(folder.c_str()), error), end;
         !error && entry != end; entry.increment(error)) {
        const fs::path path = entry->path();
        const std::string stem = utf8_of(path.stem());
        // The stem of a.b.toml is a.b, which the name test refuses for its dot.
        if (path.extension() == ".toml" && is_profile_name(stem)) {
            names.push_back(stem);
        }
    }
    // A directory is read in no set order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace kit
