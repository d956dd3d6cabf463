// <quarn/version.h> against the project's version, which the build passes in.

#include <gtest/gtest.h>

#include <string>

#include <quarn/version.h>

namespace {

// The parts are numbers the preprocessor can compare.
#if QUARN_KERNEL_VERSION_MAJOR < 0 || QUARN_KERNEL_VERSION_MINOR < 0 || QUARN_KERNEL_VERSION_PATCH < 0
#error "version parts are not numbers"
#endif

TEST(Version, MacrosAreTheProjectVersion)
{
    EXPECT_STREQ(QUARN_KERNEL_VERSION, QUARN_TEST_PROJECT_VERSION);
    const std::string parts = std::to_string(QUARN_KERNEL_VERSION_MAJOR) + "." +
                              std::to_string(QUARN_KERNEL_VERSION_MINOR) + "." +
                              std::to_string(QUARN_KERNEL_VERSION_PATCH);
    EXPECT_EQ(parts, QUARN_KERNEL_VERSION);
}

}  // namespace
