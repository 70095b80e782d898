// Entry point of the window test programs. A program whose tests were skipped (no window could
// be opened) exits with 77, which ctest reports as skipped rather than passed.
#include <gtest/gtest.h>

namespace {
constexpr int kSkippedExitCode = 77;
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    if (result == 0 && unit.skipped_test_count() > 0) return kSkippedExitCode;
    return result;
}
