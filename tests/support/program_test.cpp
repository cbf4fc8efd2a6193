#include "program_test.h"

#include <algorithm>

namespace testkit {

RunResult ProgramTest::run(const std::vector<std::string>& args) {
    RunResult result = run_program(program_, args, dir.path());
    EXPECT_EQ(result.errors, "") << "nothing goes to standard error";
    return result;
}

void ProgramTest::expect_refused(const std::vector<Refusal>& refusals, const std::string& banner) {
    const Snapshot before = snapshot(dir.path());
    for (const Refusal& refusal : refusals) {
        const RunResult result = run(refusal.args);
        EXPECT_EQ(result.status, 1) << refusal.name;
        EXPECT_EQ(result.output, banner + refusal.message) << refusal.name;
        EXPECT_EQ(snapshot(dir.path()), before) << refusal.name;
    }
}

::testing::AssertionResult same_bytes(const Bytes& actual, const Bytes& expected) {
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
