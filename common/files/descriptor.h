// A descriptor the file layer opened, closed when its holder goes: every
// path out of a function that opened a file closes it once.
#pragma once

#include <utility>

namespace kit {

class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int number) : number_(number) {}
    Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.number_, -1));
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const { return number_; }
    bool is_open() const { return number_ >= 0; }
    // Gives the descriptor up to a new owner (a stream, a list of locks).
    int release() { return std::exchange(number_, -1); }
    // Closes the descriptor held, if any, and holds `number` instead; false
    // when the close failed.
    bool reset(int number = -1);

  private:
    int number_ = -1;
};

} // namespace kit
