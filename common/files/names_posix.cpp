/*
 * Follows a name's symbolic links one hop at a time to find whether it leads to one of the
 * process's own descriptors. Each hop compares the normalised text with the descriptor names, then
 * asks lstat whether another link follows. The first lstat's result may be handed back too,
 * sparing the caller a lookup.
 */
#include "names.h"

#include "name_look_posix.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace kit {

namespace fs = std::filesystem;

namespace {

constexpr int most_links = 40;

// Digits only, as a descriptor's number; -1 for anything else.
int descriptor_number(std::string_view digits) {
    // Nine digits at most keep the number within a 32-bit int: 999999999 fits, ten digits might
    // not.
    if (digits.empty() || digits.size() > 9) {
        return -1;
    }
    int number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return -1;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

// The descriptor that one name reaches without links, or -1.
int alias_of_text(const std::string& text) {
    if (text == "/dev/stdin") {
        return 0;
    }
    if (text == "/dev/stdout") {
        return 1;
    }
    if (text == "/dev/stderr") {
        return 2;
    }
    for (const std::string_view folder :
         {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
          std::string_view("/proc/thread-self/fd/")}) {
        if (text.starts_with(folder)) {
            return descriptor_number(std::string_view(text).substr(folder.size()));
        }
    }
    // The process's own number is asked for only when it may matter.
    if (!text.starts_with("/proc/")) {
        return -1;
    }
    const std::string own_folder = "/proc/" + std::to_string(getpid()) + "/fd/";
    if (text.starts_with(own_folder)) {
        return descriptor_number(std::string_view(text).substr(own_folder.size()));
    }
    return -1;
}

} // namespace

NameLook look_at_name(const char* name) {
    NameLook look;
    fs::path path = fs::path(name).lexically_normal();
    for (int hop = 0; hop <= most_links; ++hop) {
        // Tested before lstat, because a name such as /proc/self/fd/1 is itself a link: following
        // it would lose the descriptor's number.
        if (const int alias = alias_of_text(path.string()); alias >= 0) {
            look.alias = alias;
            return look;
        }
        struct stat status {};
        const bool found = lstat(path.c_str(), &status) == 0;
        // Normalising can change which file is meant: a/../b becomes b, though a may be a link
        // elsewhere. So the status is reported only for a name left unchanged.
        if (hop == 0 && path.native() == name) {
            look.looked = !found || !S_ISLNK(status.st_mode);
            look.error = found ? 0 : errno;
            look.status = status;
        }
        if (!found || !S_ISLNK(status.st_mode)) {
            return look;
        }
        std::error_code error;
        const fs::path link = fs::read_symlink(path, error);
        if (error) {
            return look;
        }
        // A relative link starts from its own folder: /tmp/out pointing to ../dev/stdout becomes
        // /dev/stdout, which the next hop recognises.
        path = (link.is_absolute() ? link : path.parent_path() / link).lexically_normal();
    }
    return look;
}

int descriptor_alias(const char* name) {
    return look_at_name(name).alias;
}

} // namespace kit
