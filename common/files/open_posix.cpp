#include "access.h"

#include "descriptor.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kit {

namespace {

// Only regular files and devices are read: a folder, a FIFO or a socket is
// refused, found without waiting for a FIFO's writer.
std::FILE* open_for_reading(const char* name) {
    Descriptor file(open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!file.is_open() || fstat(file.get(), &status) != 0 ||
        !(S_ISREG(status.st_mode) || S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) ||
        fcntl(file.get(), F_SETFL, O_RDONLY) == -1) {
        return nullptr;
    }
    std::FILE* stream = fdopen(file.get(), "rb");
    if (stream != nullptr) {
        file.release();
    }
    return stream;
}

} // namespace

std::FILE* open_file(const char* name, const char* mode) {
    if (std::strcmp(mode, "rb") == 0) {
        return open_for_reading(name);
    }
    std::error_code error;
    if (mode[0] == 'r' && std::filesystem::is_directory(path_of_name(name), error)) {
        return nullptr;
    }
    return std::fopen(name, mode);
}

std::int64_t file_size(std::FILE* stream) {
    if (fseeko(stream, 0, SEEK_END) != 0) {
        return -1;
    }
    const std::int64_t size = ftello(stream);
    if (size < 0 || fseeko(stream, 0, SEEK_SET) != 0) {
        return -1;
    }
    return size;
}

} // namespace kit
