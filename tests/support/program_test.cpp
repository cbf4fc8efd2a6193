/*
 * Runs a program in the test's folder and checks its refusals: exit status 1, the exact text, and
 * a folder unchanged byte for byte. The image check writes its bad files first and hands them to
 * the general refusal check, which starts the program through the shared run step. Input files
 * must be in place before the first snapshot, or they would count as changes. The rest builds the
 * expected storage report and compares byte buffers.
 */
#include "program_test.h"

#include "pcx_writer.h"

#include <algorithm>
#include <cstdio>

namespace testkit {

RunResult ProgramTest::run(const std::vector<std::string>& args) {
    RunResult result = run_program(program_, args, dir.path());
    // Checked on each run, so callers in this mode need only compare the output.
    if (messages_ == Messages::on_output) {
        EXPECT_EQ(result.errors, "") << "nothing goes to standard error";
    }
    return result;
}

void ProgramTest::expect_refused(const std::vector<Refusal>& refusals, const std::string& banner) {
    // One snapshot serves all the refusals, so a stray change also fails those that come after it.
    const Snapshot before = snapshot(dir.path());
    for (const Refusal& refusal : refusals) {
        const RunResult result = run(refusal.args);
        EXPECT_EQ(result.status, 1) << refusal.name;
        if (messages_ == Messages::on_errors) {
            EXPECT_EQ(result.output, banner) << refusal.name;
            EXPECT_EQ(result.errors, refusal.message) << refusal.name;
        } else {
            EXPECT_EQ(result.output, banner + refusal.message) << refusal.name;
        }
        EXPECT_EQ(snapshot(dir.path()), before) << refusal.name;
    }
}

// Expects the message on standard error whatever messages_ holds; with on_output, run would itself
// fail on a non-empty message.
void ProgramTest::expect_manifest_refused(const std::string& manifest, const std::string& message,
                                          const std::string& what) {
    put_text("game.toml", manifest);
    const Snapshot before = snapshot(dir.path());
    const RunResult result = run({"game.toml"});
    EXPECT_EQ(result.status, 1) << what;
    EXPECT_EQ(result.errors, message) << what;
    EXPECT_EQ(result.output, "") << what;
    EXPECT_EQ(snapshot(dir.path()), before) << what;
}

namespace {

struct BadImage {
    const char* name;
    Bytes bytes;
    const char* message; // after the file's name
};

std::vector<BadImage> bad_images() {
    PcxHeader version_1;
    version_1.version = 1;
    Bytes cut = pcx_256(320, 200, patterned_bytes(320 * 200), {});
    // Leaves the 128-byte header and 872 bytes of codes. A two-byte run covers at most 63 pixels,
    // so 64000 pixels need over 2000 bytes.
    cut.resize(1000);
    // The huge image is just past the limit: 4097 x 4097 is 16785409 pixels, 8193 too many.
    return {
        {"text.pcx", Bytes(200, 'x'), " is not a PCX or PNG image.\n"},
        {"v1.pcx", pcx_raw(version_1, 8, 8, Bytes(900, 1)), " is not a valid PCX image.\n"},
        {"cut.pcx", cut, " is truncated.\n"},
        {"huge.pcx", pcx_raw({}, 4097, 4097, Bytes(900, 1)),
         " is too large (at most 16777216 pixels).\n"},
    };
}

} // namespace

void ProgramTest::expect_images_refused(
    const std::function<std::vector<std::string>(const std::string& image)>& args,
    const std::string& banner) {
    std::vector<Refusal> refusals;
    for (const BadImage& image : bad_images()) {
        put(image.name, image.bytes);
        refusals.push_back({image.name, args(image.name), image.name + std::string(image.message)});
    }
    expect_refused(refusals, banner);
}

namespace {

std::string hex(long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

// Three cells of 128 bytes from 256 end at 640, so they are codes 2 to 4 in bytes 0x100 to 0x27F,
// and 0x280 is free. bytes_per_cell must not be zero.
std::string stored_line(const std::string& noun, long long cells, long long start,
                        long long bytes_per_cell) {
    if (cells == 0) {
        return "Stored no " + noun + "s.\n";
    }
    const long long end = start + cells * bytes_per_cell;
    const long long first_code = start / bytes_per_cell;
    // end is one past the last byte; without the - 1 the code after the last would be named.
    const long long last_code = (end - 1) / bytes_per_cell;
    const std::string codes =
        first_code == last_code
            ? "(code " + std::to_string(first_code) + ")"
            : "(codes " + std::to_string(first_code) + " to " + std::to_string(last_code) + ")";
    return "Stored " + std::to_string(cells) + " " + noun + (cells == 1 ? "" : "s") + " " + codes +
           " in bytes " + hex(start) + " to " + hex(end - 1) + "; the next free byte is " +
           hex(end) + ".\n";
}

::testing::AssertionResult same_bytes(const Bytes& actual, const Bytes& expected) {
    // Sizes come first because mismatch is given no end for expected and would run past a shorter
    // one.
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << actual.size() << " bytes where " << expected.size() << " were expected";
    }
    const auto [got, wanted] = std::mismatch(actual.begin(), actual.end(), expected.begin());
    if (got != actual.end()) {
        return ::testing::AssertionFailure() << "byte " << (got - actual.begin()) << " is "
                                             << int{*got} << ", expected " << int{*wanted};
    }
    return ::testing::AssertionSuccess();
}

} // namespace testkit
