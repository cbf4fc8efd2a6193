// The floor of a benchmark run: a process that reads the same input files and
// writes the same output files, of the same sizes, as the tool it stands
// beside, and does nothing else. It uses the plain system calls, one read of
// each whole file (and the read that finds its end) and one write of each
// output, so its cost is that of starting a process and moving the bytes.
//
//   floor [-r FILE]... [-w FILE SIZE]...
//
// Each file read is kept after the previous one in one buffer, as a program
// that holds its inputs would; the outputs are written from the start of that
// buffer. Their content does not matter, only their names and sizes.
#include <fcntl.h>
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

} // namespace

int main(int argc, char** argv) {
    std::size_t used = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc) {
            if (!read_whole(argv[++i], used)) {
                std::printf("floor: cannot read %s\n", argv[i]);
                return 1;
            }
        } else if (std::strcmp(argv[i], "-w") == 0 && i + 2 < argc) {
            const char* name = argv[++i];
            const auto size = std::strtoull(argv[++i], nullptr, 10);
            if (size > buffer.size() || !write_whole(name, static_cast<std::size_t>(size))) {
                std::printf("floor: cannot write %s\n", name);
                return 1;
            }
        } else {
            std::fputs("usage: floor [-r FILE]... [-w FILE SIZE]...\n", stdout);
            return 1;
        }
    }
    return 0;
}
