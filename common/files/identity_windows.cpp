/*
 * Tells files apart by volume serial number and file index, read through a handle open only for
 * the length of the call. A name that cannot be opened is told by its resolved path instead.
 */
#include "identity.h"

#include "handle_windows.h"
#include "names.h"

namespace kit {

FileIdentity identity_of(const char* name) {
    if (*name == '\0') {
        return {};
    }
    // Access 0 asks for no reading or writing, and backup semantics let a folder be opened too.
    const Handle file(CreateFileW(path_of_name(name).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.is_open()) {
        return {FileIdentity::Kind::path, 0, 0, {}, resolved_path(name)};
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileType(file.get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file.get(), &information)) {
        return {};
    }
    // The two halves make one 64-bit index: high 1 and low 2 give 0x100000002.
    return {FileIdentity::Kind::node,
            information.dwVolumeSerialNumber,
            static_cast<std::uint64_t>(information.nFileIndexHigh) << 32 |
                information.nFileIndexLow,
            {},
            {}};
}

// Windows file systems tell no case apart in names.
bool same_path(const std::filesystem::path& first, const std::filesystem::path& second) {
    return CompareStringOrdinal(first.c_str(), -1, second.c_str(), -1, TRUE) == CSTR_EQUAL;
}

} // namespace kit
