#include "resolve_posix.h"

#include "name_look_posix.h"
#include "run_files.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kit {

namespace {

using Kind = ResolvedName::Kind;

constexpr int most_links = 40;

#ifdef O_PATH
// A folder that may be searched but not read is held all the same: the
// file in it is still reached through it.
constexpr int searchable_folder_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
// Asks the kernel to follow a link, as any open would, without opening
// what it leads to: the kernel refuses a link it will not follow.
constexpr int follow_flags = O_PATH | O_CLOEXEC;
#else
constexpr int searchable_folder_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr int follow_flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
#endif

int open_folder_at(int base, const std::string& path) {
    const int folder = openat(base, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0 || errno != EACCES) {
        return folder;
    }
    return openat(base, path.c_str(), searchable_folder_flags);
}

// A name's folder part and last part: "a/b/c" is "a/b" and "c", "c" is "."
// and "c", "/c" is "/" and "c".
struct NameParts {
    std::string folder;
    std::string last;
};

NameParts split(std::string_view text) {
    const std::size_t slash = text.rfind('/');
    if (slash == std::string_view::npos) {
        return {".", std::string(text)};
    }
    return {slash == 0 ? std::string("/") : std::string(text.substr(0, slash)),
            std::string(text.substr(slash + 1))};
}

bool names_no_file(const std::string& last) {
    return last.empty() || last == "." || last == "..";
}

bool same_node(const struct stat& first, const struct stat& second) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

ResolvedName unreachable(int error) {
    ResolvedName name;
    name.kind = Kind::unreachable;
    name.error = error;
    return name;
}

// What a name that ends in no file's name (a slash, "." or "..") stands
// for: a folder, or nothing a file may be written to or read from.
ResolvedName resolve_whole(const char* name) {
    ResolvedName resolved;
    if (stat(name, &resolved.status) != 0) {
        return unreachable(errno);
    }
    resolved.kind = S_ISDIR(resolved.status.st_mode) ? Kind::folder : Kind::unreachable;
    resolved.error = ENOTDIR;
    return resolved;
}

// Sorts what fstatat told of the name in the held folder.
void classify(ResolvedName& resolved, int lookup_error) {
    if (lookup_error == ENOENT) {
        resolved.kind =
            fstat(resolved.folder, &resolved.status) == 0 ? Kind::missing : Kind::unreachable;
        return;
    }
    if (lookup_error != 0) {
        resolved.kind = Kind::unreachable;
        resolved.error = lookup_error;
        return;
    }
    const mode_t mode = resolved.status.st_mode;
    resolved.kind = S_ISREG(mode) ? Kind::regular : S_ISDIR(mode) ? Kind::folder : Kind::other;
}

} // namespace

int open_held_folder(const std::string& text);

namespace {

ResolvedName resolve_fresh(const char* name, Descriptor& holder) {
    ResolvedName resolved;
    if (*name == '\0') {
        return resolved;
    }
    const NameLook look = look_at_name(name);
    if (look.alias >= 0) {
        resolved.kind = Kind::alias;
        resolved.alias = look.alias;
        if (fstat(look.alias, &resolved.status) != 0) {
            resolved.error = errno;
        }
        return resolved;
    }
    NameParts parts = split(name);
    std::string last = std::move(parts.last);
    if (names_no_file(last)) {
        return resolve_whole(name);
    }
    holder.reset(open_held_folder(parts.folder));
    if (!holder.is_open()) {
        return unreachable(errno);
    }
    // A link is followed by the kernel first, which refuses one it will not
    // follow (protected_symlinks) and tells a loop; it is then followed a
    // part at a time from the held folder, to the folder of the file it
    // leads to, which is held instead.
    struct stat followed {};
    bool checked = false;
    for (int hop = 0; hop <= most_links; ++hop) {
        struct stat status {};
        if (fstatat(holder.get(), last.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            resolved.folder = holder.get();
            resolved.last = last;
            classify(resolved, errno);
            return resolved;
        }
        if (!S_ISLNK(status.st_mode)) {
            if (checked && followed.st_ino != 0 && !same_node(status, followed)) {
                return unreachable(EAGAIN); // the links changed while they were followed
            }
            resolved.folder = holder.get();
            resolved.last = last;
            resolved.status = status;
            classify(resolved, 0);
            return resolved;
        }
        if (!checked) {
            const int target = openat(holder.get(), last.c_str(), follow_flags);
            if (target < 0 && errno != ENOENT) {
                return unreachable(errno);
            }
            if (target >= 0) {
                const bool known = fstat(target, &followed) == 0;
                close(target);
                if (!known) {
                    return unreachable(errno);
                }
            }
            checked = true;
        }
        std::array<char, PATH_MAX> link{};
        const ssize_t length = readlinkat(holder.get(), last.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) {
            return unreachable(length < 0 ? errno : ENAMETOOLONG);
        }
        const std::string_view target(link.data(), static_cast<std::size_t>(length));
        NameParts next_parts = split(target);
        last = std::move(next_parts.last);
        if (names_no_file(last)) {
            return resolve_whole(name);
        }
        if (target.find('/') != std::string_view::npos) {
            const int base = target[0] == '/' ? AT_FDCWD : holder.get();
            const int next = open_folder_at(base, next_parts.folder);
            if (next < 0) {
                return unreachable(errno);
            }
            holder.reset(next);
        }
    }
    return unreachable(ELOOP);
}

// What the held folder holds under the name now: the file may have been
// made, replaced or removed since the name was resolved.
ResolvedName look_again(const ResolvedName& kept) {
    ResolvedName now = kept;
    if (kept.folder < 0) {
        return now;
    }
    struct stat status {};
    if (fstatat(kept.folder, kept.last.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        classify(now, errno);
        return now;
    }
    if (S_ISLNK(status.st_mode)) {
        // A link put in the file's place since: not followed.
        now.kind = Kind::unreachable;
        now.error = ELOOP;
        return now;
    }
    now.status = status;
    classify(now, 0);
    return now;
}

} // namespace

struct KeptName {
    std::string name;
    Descriptor folder;
    ResolvedName value;
};

// A folder the run opened, by the text of a name's folder part.
struct KeptFolder {
    std::string text;
    Descriptor folder;
};

struct RunFiles::State {
    std::vector<std::unique_ptr<KeptName>> names;
    std::vector<std::unique_ptr<KeptFolder>> folders;
};

namespace {

// The run of this thread: the RunFiles the program made, if any.
RunFiles*& current_run() {
    thread_local RunFiles* run = nullptr;
    return run;
}

const KeptName* find_kept(const char* name) {
    RunFiles* run = current_run();
    if (run == nullptr) {
        return nullptr;
    }
    for (const std::unique_ptr<KeptName>& kept : run->state().names) {
        if (kept->name == name) {
            return kept.get();
        }
    }
    return nullptr;
}

} // namespace

int open_held_folder(const std::string& text) {
    RunFiles* run = current_run();
    if (run == nullptr) {
        return open_folder_at(AT_FDCWD, text);
    }
    for (const std::unique_ptr<KeptFolder>& kept : run->state().folders) {
        if (kept->text == text) {
            return fcntl(kept->folder.get(), F_DUPFD_CLOEXEC, 0);
        }
    }
    const int folder = open_folder_at(AT_FDCWD, text);
    if (folder >= 0) {
        auto kept = std::make_unique<KeptFolder>();
        kept->text = text;
        kept->folder.reset(fcntl(folder, F_DUPFD_CLOEXEC, 0));
        if (kept->folder.is_open()) {
            run->state().folders.push_back(std::move(kept));
        }
    }
    return folder;
}

RunFiles::RunFiles() : state_(std::make_unique<State>()), outer_(current_run()) {
    current_run() = this;
}

RunFiles::~RunFiles() {
    current_run() = outer_;
}

ResolvedName resolve_name(const char* name, Descriptor& holder) {
    // A name that could not be reached when it was listed (its folders not
    // made yet) is resolved again: there is no held folder to start from.
    if (const KeptName* kept = find_kept(name);
        kept != nullptr && kept->value.kind != ResolvedName::Kind::unreachable) {
        return look_again(kept->value);
    }
    return resolve_fresh(name, holder);
}

void remember_run_name(const char* name) {
    RunFiles* run = current_run();
    if (run == nullptr || find_kept(name) != nullptr) {
        return;
    }
    auto kept = std::make_unique<KeptName>();
    kept->name = name;
    kept->value = resolve_fresh(name, kept->folder);
    run->state().names.push_back(std::move(kept));
}

} // namespace kit
