// The kernel tests' main: GoogleTest's own, and `--list-paths`, the table of
// forward paths for the CI scripts. A run ends by naming the paths it did not
// run on this machine and why, so that an untested path never passes unseen.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "paths.h"

namespace {

using quarn::detail::ForwardPath;

constexpr int kPathCount = static_cast<int>(ForwardPath::kCount);

// Why a path does not run here, or "runs".
std::string Here(const quarn::detail::PathFacts& facts)
{
    if (!facts.in_build)
        return "not in this build";
    if (!facts.cpu_has)
        return std::string("no ") + facts.cpu + " on this CPU";
    return "runs";
}

// One line per row of the table, fastest first: name, target, CPU feature,
// and whether it runs here, separated by tabs.
void ListPaths()
{
    for (int i = 0; i < kPathCount; ++i) {
        const quarn::detail::PathFacts facts = quarn::detail::Facts(static_cast<ForwardPath>(i));
        std::printf("%s\t%s\t%s\t%s\n", facts.name, facts.target, facts.cpu, Here(facts).c_str());
    }
}

void ReportPathsNotRun()
{
    std::string not_run;
    for (int i = 0; i < kPathCount; ++i) {
        const quarn::detail::PathFacts facts = quarn::detail::Facts(static_cast<ForwardPath>(i));
        const std::string here = Here(facts);
        if (here != "runs")
            not_run += std::string(not_run.empty() ? "" : ", ") + facts.name + " (" + here + ")";
    }
    std::printf("Forward paths not run here: %s\n", not_run.empty() ? "none" : not_run.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list-paths") == 0) {
        ListPaths();
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (!::testing::GTEST_FLAG(list_tests))
        ReportPathsNotRun();
    return result;
}
