/*
 * Carries an old file's attributes, owner and mode over to its replacement through open
 * descriptors, and checks and prepares for the process's file size limit. Copying attributes and
 * changing the owner are best effort, so only a failed mode change is returned to the caller.
 */
#include "attributes_posix.h"

#include "fault_table.h"

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#ifdef __linux__
#include <sys/xattr.h>
#endif

namespace kit {

namespace {

constexpr mode_t permission_bits = 0777;

// The mask can only be read by setting it, so it is zero for a moment and then put back. A mask of
// 022 gives 0644.
mode_t mode_of_a_new_file() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

void copy_extended_attributes([[maybe_unused]] int from, [[maybe_unused]] int to) {
#ifdef __linux__
    const ssize_t listed = flistxattr(from, nullptr, 0);
    if (listed <= 0) {
        return;
    }
    std::vector<char> names(static_cast<std::size_t>(listed));
    const ssize_t length = flistxattr(from, names.data(), names.size());
    if (length <= 0) {
        return;
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < static_cast<std::size_t>(length);) {
        const char* name = names.data() + at;
        std::size_t end = at;
        while (end < static_cast<std::size_t>(length) && names[end] != '\0') {
            ++end;
        }
        // Moved on before the value is read, so that a skipped attribute cannot repeat the loop.
        at = end + 1;
        const ssize_t size = fgetxattr(from, name, nullptr, 0);
        if (size < 0) {
            continue;
        }
        // The extra byte keeps the size above zero for an empty value; a size of zero would ask
        // for the length again.
        value.resize(static_cast<std::size_t>(size) + 1);
        const ssize_t got = fgetxattr(from, name, value.data(), value.size());
        if (got >= 0) {
            [[maybe_unused]] const int ignored =
                fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0);
        }
    }
#endif
}

bool give_owner_and_mode(int file, const struct stat* old) {
    if (old == nullptr) {
        return !injected_failure(SystemCall::chmod) && fchmod(file, mode_of_a_new_file()) == 0;
    }
    if (injected_failure(SystemCall::chown) || fchown(file, old->st_uid, old->st_gid) != 0) {
        // Not allowed: the group alone may be, when the user belongs to it.
        [[maybe_unused]] const int ignored = fchown(file, static_cast<uid_t>(-1), old->st_gid);
    }
    return !injected_failure(SystemCall::chmod) &&
           fchmod(file, old->st_mode & permission_bits) == 0;
}

bool fits_file_size_limit(std::uint64_t size) {
    struct rlimit limit {};
    // A limit that cannot be read counts as none, and a size equal to the limit fits.
    return getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
           size <= static_cast<std::uint64_t>(limit.rlim_cur);
}

void ignore_file_size_signal() {
    static const bool ignored = [] {
        struct sigaction current {};
        // Only the default action is replaced; a handler already set stays.
        if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
            (current.sa_flags & SA_SIGINFO) == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
        }
        return true;
    }();
    (void)ignored;
}

} // namespace kit
