// The leak checks must see the project's own leaks: leak_probe loses objects
// on purpose, and under AddressSanitizer, with the options and suppressions
// the tests run with (scripts/test.sh, scripts/lsan.supp), each loss must be
// reported with the function that made it. Outside AddressSanitizer builds
// there is no leak check to test.

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <sys/wait.h>

namespace {

struct ProbeRun {
    int exitCode = -1;
    std::string output;
};

ProbeRun runProbe(const std::string& probeCase)
{
    ProbeRun run;
    const std::string command = std::string("'") + KOVRA_LEAK_PROBE + "' " + probeCase + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, got);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct ProbeCase {
    const char* name;
    // A frame of the lost object's allocation that the report must show.
    const char* allocatedIn;
};

// The GLib table: a suppression that covered every block GLib allocates would
// also cover what such a block points to (wxWidgets keeps pointers to its
// windows in GTK's data). The optimiser: its solver model points back into it
// (the recorder holds pointers to its members) from thousands of blocks, and
// a stale copy of a pointer to any of them in a register of the thread that
// built it kept all of it from the report; the test programs' check clears
// those registers first.
const ProbeCase probeCases[] = {
    {"glib-table", "loseRequirementSetUnderGlibTable"},
    {"layouter", "loseLayouterWithModel"},
    {"layouter-checked", "loseLayouterWithModel"},
};

void PrintTo(const ProbeCase& probeCase, std::ostream* out)
{
    *out << probeCase.name;
}

class LeakReport : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(LeakReport, NamesTheLostObject)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "leaks are checked in the AddressSanitizer build only";
#endif
    const ProbeRun run = runProbe(GetParam().name);
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("ERROR: LeakSanitizer: detected memory leaks"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(GetParam().allocatedIn), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Probes, LeakReport, ::testing::ValuesIn(probeCases),
                         [](const ::testing::TestParamInfo<ProbeCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

} // namespace
