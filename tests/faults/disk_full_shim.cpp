// A disk that fills up, for the fault tests. Preloaded into a program
// (LD_PRELOAD), it gives the program's file streams KIT_DISK_SPACE bytes in
// all: the write that would go past them stores only what still fits and
// fails with ENOSPC, as on a full disk, and so do the flush and the close of
// that stream. With KIT_DISK_FULL_SHOWS=flush the write itself is accepted
// and the failure first shows when the stream is flushed or closed, as on a
// file system that allocates its blocks late. Standard output and standard
// error are never limited. Without KIT_DISK_SPACE nothing is changed.
//
// With KIT_DISK_STALLS set, the first write to a file stream never returns,
// as on a disk that hangs, so that a test can end the program by a signal
// while it writes.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Disk {
    bool stalls = false;
    bool limited = false;
    std::size_t space = 0;       // bytes that may still be written
    bool shows_at_flush = false; // a write is accepted; its flush and close fail
};

Disk disk_from_environment() {
    Disk disk;
    disk.stalls = std::getenv("KIT_DISK_STALLS") != nullptr;
    if (const char* space = std::getenv("KIT_DISK_SPACE")) {
        disk.limited = true;
        disk.space = std::strtoull(space, nullptr, 10);
    }
    if (const char* shows = std::getenv("KIT_DISK_FULL_SHOWS")) {
        disk.shows_at_flush = std::strcmp(shows, "flush") == 0;
    }
    return disk;
}

Disk& disk() {
    static Disk state = disk_from_environment();
    return state;
}

// The streams that ran into the full disk and have not been closed yet.
std::array<std::FILE*, 16> full_streams{};

void mark_full(std::FILE* stream) {
    const auto free_slot = std::find(full_streams.begin(), full_streams.end(), nullptr);
    if (free_slot != full_streams.end()) {
        *free_slot = stream;
    }
}

bool is_full(std::FILE* stream) {
    return stream != nullptr &&
           std::find(full_streams.begin(), full_streams.end(), stream) != full_streams.end();
}

void forget(std::FILE* stream) {
    std::replace(full_streams.begin(), full_streams.end(), stream,
                 static_cast<std::FILE*>(nullptr));
}

template <typename Function> Function next_definition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool is_limited(std::FILE* stream) {
    return disk().limited && stream != stdout && stream != stderr;
}

} // namespace

extern "C" std::size_t fwrite(const void* data, std::size_t size, std::size_t count,
                              std::FILE* stream) {
    using Write = std::size_t (*)(const void*, std::size_t, std::size_t, std::FILE*);
    static const Write real_fwrite = next_definition<Write>("fwrite");
    if (disk().stalls && stream != stdout && stream != stderr) {
        for (;;) {
            pause();
        }
    }
    if (!is_limited(stream) || size == 0) {
        return real_fwrite(data, size, count, stream);
    }
    Disk& state = disk();
    if (count <= state.space / size && !is_full(stream)) {
        state.space -= count * size;
        return real_fwrite(data, size, count, stream);
    }
    const std::size_t fitting = std::min(count, state.space / size);
    state.space -= fitting * size;
    const std::size_t stored = real_fwrite(data, size, fitting, stream);
    mark_full(stream);
    errno = ENOSPC;
    return state.shows_at_flush ? count : stored;
}

extern "C" int fflush(std::FILE* stream) {
    using Flush = int (*)(std::FILE*);
    static const Flush real_fflush = next_definition<Flush>("fflush");
    const int result = real_fflush(stream);
    if (is_full(stream)) {
        errno = ENOSPC;
        return EOF;
    }
    return result;
}

extern "C" int fclose(std::FILE* stream) {
    using Close = int (*)(std::FILE*);
    static const Close real_fclose = next_definition<Close>("fclose");
    const bool full = is_full(stream);
    forget(stream);
    const int result = real_fclose(stream);
    if (full) {
        errno = ENOSPC;
        return EOF;
    }
    return result;
}
