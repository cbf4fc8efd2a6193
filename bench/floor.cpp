// The floor of a benchmark run: a process that reads the same input files and
// writes the same output files, of the same sizes, as the tool it stands
// beside, and does nothing else. It uses the plain system calls, one read of
// each whole file (and the read that finds its end) and one write of each
// output, so its cost is that of starting a process and moving the bytes.
//
//   floor [-s] [-r FILE]... [-w FILE SIZE]...
//
// Each file read is kept after the previous one in one buffer, as a program
// that holds its inputs would; the outputs are written from the start of that
// buffer. Their content does not matter, only their names and sizes. With -s
// the outputs are written as the kit replaces a file: a new file beside the
// old one, created exclusively, given its mode, written, flushed to the disk
// and renamed over the old name, and the folder flushed after the rename;
// the kit's checks of the names and its locks are left out.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::array<std::uint8_t, 4u << 20> buffer;

bool read_whole(const char* name, std::size_t& used) {
    const int fd = open(name, O_RDONLY);
    if (fd < 0) {
        return false;
    }
    ssize_t got = 0;
    do {
        got = read(fd, buffer.data() + used, buffer.size() - used);
        used += got > 0 ? static_cast<std::size_t>(got) : 0;
    } while (got > 0 && used < buffer.size());
    close(fd);
    return got == 0;
}

bool write_whole(const char* name, std::size_t size) {
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return false;
    }
    const ssize_t put = write(fd, buffer.data(), size);
    return close(fd) == 0 && put == static_cast<ssize_t>(size);
}

using Path = std::array<char, 4096>;

// The folder that holds the file `name`: "." for a name without a slash.
bool folder_of(const char* name, Path& folder) {
    const char* slash = std::strrchr(name, '/');
    if (slash == nullptr) {
        folder[0] = '.';
        folder[1] = '\0';
        return true;
    }
    const std::size_t length = slash == name ? 1 : static_cast<std::size_t>(slash - name);
    if (length >= folder.size()) {
        return false;
    }
    std::memcpy(folder.data(), name, length);
    folder[length] = '\0';
    return true;
}

bool write_safely(const char* name, std::size_t size) {
    const char* slash = std::strrchr(name, '/');
    const char* base = slash != nullptr ? slash + 1 : name;
    Path folder{};
    Path temporary{};
    const int length = std::snprintf(temporary.data(), temporary.size(), ".%s.floor.tmp", base);
    if (!folder_of(name, folder) || length < 0 ||
        static_cast<std::size_t>(length) >= temporary.size()) {
        return false;
    }
    const int directory = open(folder.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        return false;
    }
    const int fd = openat(directory, temporary.data(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool written = fd >= 0 && fchmod(fd, 0644) == 0 &&
                   write(fd, buffer.data(), size) == static_cast<ssize_t>(size) && fsync(fd) == 0;
    written = fd >= 0 && close(fd) == 0 && written &&
              renameat(directory, temporary.data(), directory, base) == 0;
    if (!written) {
        unlinkat(directory, temporary.data(), 0);
    }
    fsync(directory);
    close(directory);
    return written;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t used = 0;
    bool safely = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-s") == 0) {
            safely = true;
        } else if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc) {
            if (!read_whole(argv[++i], used)) {
                std::printf("floor: cannot read %s\n", argv[i]);
                return 1;
            }
        } else if (std::strcmp(argv[i], "-w") == 0 && i + 2 < argc) {
            const char* name = argv[++i];
            const auto size = std::strtoull(argv[++i], nullptr, 10);
            const bool written = size <= buffer.size() &&
                                 (safely ? write_safely(name, static_cast<std::size_t>(size))
                                         : write_whole(name, static_cast<std::size_t>(size)));
            if (!written) {
                std::printf("floor: cannot write %s\n", name);
                return 1;
            }
        } else {
            std::fputs("usage: floor [-s] [-r FILE]... [-w FILE SIZE]...\n", stdout);
            return 1;
        }
    }
    return 0;
}
