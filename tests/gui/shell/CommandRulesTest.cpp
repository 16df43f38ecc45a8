/*
 * Checks three rules of the shell without opening a window: which commands a given context
 * enables, what name an imported requirement set gets from its path, and how large the first frame
 * is for a screen. The first two run as parameterised suites, where a row carries the input and
 * the expected result. The third loops over a table of its own.
 */
#include "shell/CommandRules.h"
#include "app/RibbonTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

struct EnablingRow {
    const char* what;
    CommandContext context;
    // Expected for: New Building, New Requirement Set / Import / New Site,
    // New Proposal, platform Save Project.
    bool building, withBuilding, proposal, platformSave;
};

class CommandEnabling : public ::testing::TestWithParam<EnablingRow> {};

TEST_P(CommandEnabling, FollowsWhatTheCommandBuildsOn)
{
    const EnablingRow& row = GetParam();
    EXPECT_EQ(isCommandEnabled(ID_NEW_BUILDING, row.context), row.building);
    for (int id : {ID_NEW_REQUIREMENT_SET, ID_IMPORT_REQUIREMENT_SET, ID_NEW_SITE})
        EXPECT_EQ(isCommandEnabled(id, row.context), row.withBuilding) << id;
    EXPECT_EQ(isCommandEnabled(ID_NEW_PROPOSAL, row.context), row.proposal);
    EXPECT_EQ(isCommandEnabled(ID_PLATFORM_SAVE_PROJECT, row.context), row.platformSave);
    for (int id : {ID_PLATFORM, ID_NEW_PROJECT, ID_LOAD_PROJECT, ID_SAVE_PROJECT, ID_SETTINGS, ID_ABOUT})
        EXPECT_TRUE(isCommandEnabled(id, row.context)) << id;
}

// Read the context as project open, building count, set count, logged in. A new proposal needs a
// building and a set, so "sets only" and "one building" both refuse it, and the platform save
// needs a login as well as a project.
INSTANTIATE_TEST_SUITE_P(
    Contexts, CommandEnabling,
    ::testing::Values(EnablingRow{"no project", {false, 0, 0, false}, false, false, false, false},
                      EnablingRow{"no project, logged in", {false, 0, 0, true}, false, false, false, false},
                      EnablingRow{"empty project", {true, 0, 0, false}, true, false, false, false},
                      EnablingRow{"sets only", {true, 0, 2, false}, true, false, false, false},
                      EnablingRow{"one building", {true, 1, 0, false}, true, true, false, false},
                      EnablingRow{"building and set", {true, 1, 1, false}, true, true, true, false},
                      EnablingRow{"logged in with project", {true, 0, 0, true}, true, false, false, true}),
    [](const auto& info) {
        std::string name = info.param.what;
        // GoogleTest takes letters, digits and underscores in a parameter name, so "no project,
        // logged in" becomes no_project__logged_in. The cast is needed because isalnum is
        // undefined for negative char values.
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

struct NameRow {
    const char* path;
    const char* name;
};

class ImportedSetName : public ::testing::TestWithParam<NameRow> {};

TEST_P(ImportedSetName, IsTheFileNameUpToItsFirstDot)
{
    EXPECT_EQ(requirementSetNameFor(GetParam().path), GetParam().name) << GetParam().path;
}

// Dots in folder names do not count, with either kind of slash. A file name that starts with its
// dot is kept whole, as the part before the dot would be empty.
INSTANTIATE_TEST_SUITE_P(Paths, ImportedSetName,
                         ::testing::Values(NameRow{"/home/anna/rooms.csv", "rooms"},
                                           NameRow{"/home/anna/rooms.old.csv", "rooms"},
                                           NameRow{"/home/anna/my.data/rooms.csv", "rooms"},
                                           NameRow{"C:\\my.data\\rooms.csv", "rooms"},
                                           NameRow{"rooms", "rooms"},
                                           NameRow{"/data/.csv", ".csv"},
                                           NameRow{"/data/Häuser.csv", "Häuser"}));

} // namespace

namespace {

TEST(InitialFrameSizeTest, FitsALaptopAndLeavesRoomOnALargeScreen)
{
    struct Case {
        int width, height;
        FrameSize expected;
    };
    // Two thirds of the screen, but at least 1200 x 760 and at most the screen itself: 2560 x 1440
    // gives 1706 x 960, 1920 x 1080 gives 1280 x 720 with the height raised to 760, and 1024 x 700
    // is below the minimum and is filled.
    const Case cases[] = {
        {1280, 800, {1200, 760}},  {1280, 770, {1200, 760}}, {1024, 700, {1024, 700}},
        {1600, 1000, {1200, 760}}, {1920, 1080, {1280, 760}}, {2560, 1440, {1706, 960}},
    };
    for (const Case& row : cases) {
        const FrameSize size = initialFrameSize(row.width, row.height);
        EXPECT_EQ(size.width, row.expected.width) << row.width << " x " << row.height;
        EXPECT_EQ(size.height, row.expected.height) << row.width << " x " << row.height;
    }
}

} // namespace
