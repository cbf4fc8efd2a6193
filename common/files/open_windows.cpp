#include "access.h"

#include "wide_name_windows.h"

#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <system_error>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace kit {

std::wstring wide_name(const char* name) {
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, nullptr, 0);
    if (length <= 1) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, wide.data(), length);
    wide.pop_back(); // the terminating zero
    return wide;
}

namespace {

// A folder is never opened as a file: some systems open one for reading and
// fail only at the first read, others refuse it at once; refusing it here
// gives the same message everywhere.
bool is_folder(const char* name) {
    std::error_code error;
    return std::filesystem::is_directory(path_of_name(name), error);
}

// Creates a new file for writing, failing when the name exists: the C
// library of Windows knows no "x" in a mode.
std::FILE* create_exclusively(const std::wstring& name) {
    const int descriptor =
        _wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) {
        return nullptr;
    }
    std::FILE* stream = _fdopen(descriptor, "wb");
    if (stream == nullptr) {
        _close(descriptor);
    }
    return stream;
}

} // namespace

// Names are UTF-8 on every system, as std::filesystem gives them on Windows
// and as a program's arguments arrive there under its UTF-8 manifest; they
// are opened through the UTF-16 functions, so that any name opens whatever
// the code page of the process.
std::FILE* open_file(const char* name, const char* mode) {
    const std::wstring wide = wide_name(name);
    if (wide.empty() || (mode[0] == 'r' && is_folder(name))) {
        return nullptr;
    }
    if (std::strchr(mode, 'x') != nullptr) {
        return create_exclusively(wide);
    }
    const std::wstring wide_mode(mode, mode + std::strlen(mode));
    return _wfopen(wide.c_str(), wide_mode.c_str());
}

// 64-bit offsets: `long` is 32 bits on Windows, too short for files of 2 GB
// and more.
std::int64_t file_size(std::FILE* stream) {
    if (_fseeki64(stream, 0, SEEK_END) != 0) {
        return -1;
    }
    const std::int64_t size = _ftelli64(stream);
    if (size < 0 || _fseeki64(stream, 0, SEEK_SET) != 0) {
        return -1;
    }
    return size;
}

} // namespace kit
