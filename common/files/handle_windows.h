// A Windows handle the file layer opened, closed when its holder goes.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <utility>

namespace kit {

// Sole owner of a handle: moving leaves the source holding INVALID_HANDLE_VALUE, so one handle is
// not closed twice.
class Handle {
  public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.handle_, INVALID_HANDLE_VALUE));
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }

    HANDLE get() const { return handle_; }
    // Both values mean nothing is held, since Windows calls differ in which one they return on
    // failure.
    bool is_open() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    // The caller must close what it gets; the destructor then finds nothing.
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        // Passing the handle already held would close it and keep its stale value.
        const HANDLE old = std::exchange(handle_, handle);
        if (old != INVALID_HANDLE_VALUE && old != nullptr) {
            CloseHandle(old);
        }
    }

  private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

} // namespace kit
