// The fixture of the end-to-end tests: a fresh folder in which one program
// runs as a user would run it.
#pragma once

#include "files.h"
#include "run.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace testkit {

// A run that must be refused: its arguments and the message it must print.
struct Refusal {
    const char* name;
    std::vector<std::string> args;
    std::string message;
};

// Where a program prints its failures and notes: the first converters,
// twinark, weavark and fieldark on standard output with their reports; the
// kit's later programs on standard error, their reports alone on standard
// output.
enum class Messages { on_output, on_errors };

class ProgramTest : public ::testing::Test {
  protected:
    explicit ProgramTest(std::string program, Messages messages = Messages::on_output)
        : program_(std::move(program)), messages_(messages) {}

    // Runs the program in the folder; for a program whose messages go to
    // standard output nothing may go to standard error.
    RunResult run(const std::vector<std::string>& args);

    void put(const std::string& name, const Bytes& bytes) { write_bytes(dir / name, bytes); }
    Bytes get(const std::string& name) const { return read_bytes(dir / name); }
    void put_text(const std::string& name, const std::string& text) {
        put(name, Bytes(text.begin(), text.end()));
    }
    std::string get_text(const std::string& name) const {
        const Bytes bytes = get(name);
        return std::string(bytes.begin(), bytes.end());
    }

    // Runs each refusal and checks that it prints the banner and its message
    // (on standard error for a program whose messages go there), ends with
    // status 1 and leaves every file of the folder as it was.
    void expect_refused(const std::vector<Refusal>& refusals, const std::string& banner);

    // Writes `manifest` to game.toml and runs the program on it: status 1,
    // `message` on standard error, nothing on standard output, and every
    // file of the folder as it was after game.toml was written.
    void expect_manifest_refused(const std::string& manifest, const std::string& message,
                                 const std::string& what);

    // Puts one image file of each kind that every converter refuses into the
    // folder and checks each refusal as expect_refused does; `args` gives the
    // command line that names the image.
    void expect_images_refused(
        const std::function<std::vector<std::string>(const std::string& image)>& args,
        const std::string& banner);

    TempDir dir;

  private:
    std::string program_;
    Messages messages_;
};

// The line that ends a converter's successful run: "Stored 2 tiles (codes
// 128 to 129) in bytes 0x1000 to 0x103F; the next free byte is 0x1040.",
// "Stored 1 tile (code 128) ...", or "Stored no tiles." for `noun` "tile".
// Written out here, apart from the converters' own code.
std::string stored_line(const std::string& noun, long long cells, long long start,
                        long long bytes_per_cell);

// Equal byte buffers; a failure names the first byte that differs rather
// than printing both buffers.
::testing::AssertionResult same_bytes(const Bytes& actual, const Bytes& expected);

} // namespace testkit
