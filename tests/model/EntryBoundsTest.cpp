// Values that come in through the files stay within the ranges the rest of
// the program can carry: what a reader takes can be saved and read again,
// and what it cannot take is refused with a message naming it.

#include "model/Bounds.h"
#include "model/Building.h"
#include "model/Project.h"
#include "model/Requirement.h"
#include "model/RequirementFile.h"

#include "support/FileSupport.h"
#include "support/ModelFixtures.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace kovra_test;

// The round-trip checks compare what this returns, so two projects count as equal when they are
// written as the same text.
std::string saveText(const bg::Project& project)
{
    std::stringstream out;
    project.saveToStream(out);
    return out.str();
}

// The fixture project with the text of one element replaced.
std::string fixtureWith(const std::string& from, const std::string& to)
{
    // Only the first occurrence is replaced, so a row that changes a level alters the first floor
    // with that level. Text that is not found throws, because a row would otherwise test the
    // unchanged fixture and could pass for the wrong reason.
    std::string text = readText(dataFile("project.xsp"));
    const auto at = text.find(from);
    if (at == std::string::npos)
        throw std::logic_error("the fixture has no " + from);
    return text.replace(at, from.size(), to);
}

// One edit of the fixture and its expected outcome. The text in from has to match the file
// character for character, down to the digits of numbers such as 1.1000000000000001.
struct ProjectCase {
    const char* name;
    const char* from;
    const char* to;
    const char* refusal; // part of the message; nullptr when read
};

// Limits are tried from both sides: 1000 metres is read and 1e300 is not, level -100000 is read
// and -100001 is not. The glazing row puts a 7 in front of the value already there, so 0.05 would
// become 70.05. Walls of 4 m on both sides use up the whole 8 m of the floor, while 3.9 m leaves a
// strip of 0.2 by 2.2 m. A sill height may be 0, unlike the sizes of doors, walls and slabs.
const ProjectCase projectCases[] = {
    {"DoorWidthHuge", "<door_width>1.1000000000000001</door_width>", "<door_width>1e300</door_width>",
     "parameter \"door_width\": 1e300 lies outside 0 to 1000 metres"},
    {"DoorWidthNegative", "<door_width>1.1000000000000001</door_width>", "<door_width>-0.5</door_width>",
     "parameter \"door_width\": -0.5 lies outside"},
    {"DoorWidthAtTheLimit", "<door_width>1.1000000000000001</door_width>", "<door_width>1000</door_width>", nullptr},
    {"GlazingAboveOne", "<window_glazing_factor>", "<window_glazing_factor>7", "lies outside 0 to 1."},
    // A thickness or size of 0 made doors and walls the schema refuses.
    {"DoorWidthZero", "<door_width>1.1000000000000001</door_width>", "<door_width>0</door_width>",
     "Door width, parameter \"door_width\": 0 must be above 0 metres."},
    {"DoorHeightZero", "<door_height>2</door_height>", "<door_height>0.0</door_height>",
     "Door height, parameter \"door_height\": 0.0 must be above 0 metres."},
    {"FloorSlabZero", "<floor_slab_strength>0.29999999999999999<", "<floor_slab_strength>0<",
     "Floor slab thickness, parameter \"floor_slab_strength\""},
    {"InnerWallZero", "<inner_wall_strength>0.20000000000000001<", "<inner_wall_strength>0<",
     "Inner wall thickness, parameter \"inner_wall_strength\""},
    {"SillOnTheFloor", "<cill_height>0.80000000000000004<", "<cill_height>0<", nullptr},
    // The fixture's floors are 10 x 8 m.
    {"OuterWallLeavingNoFloor", "<outer_wall_strength>0.35999999999999999<", "<outer_wall_strength>4<",
     "Outer wall thickness: walls 4 m thick leave no floor inside the outline of level 0."},
    {"OuterWallLeavingAStrip", "<outer_wall_strength>0.35999999999999999<", "<outer_wall_strength>3.9<", nullptr},
    {"FloorLevelBelowTheRange", "<level>0</level>", "<level>-100001</level>",
     "level -100001 lies outside -100000 to 100000"},
    {"FloorLevelAtIntMin", "<level>0</level>", "<level>-2147483648</level>", "level -2147483648 lies outside"},
    {"FloorLevelAtTheRangeEnd", "<level>1</level>", "<level>-100000</level>", nullptr},
};

class ProjectEntry : public ::testing::TestWithParam<ProjectCase> {};

// A row with a refusal must throw with that text in its message; a row without one must load and
// survive a second save.
TEST_P(ProjectEntry, IsRefusedNamingTheValueOrSavesAndOpensEqual)
{
    const ProjectCase& row = GetParam();
    const std::string text = fixtureWith(row.from, row.to);
    if (row.refusal) {
        try {
            bg::Project::loadFromText(text);
            // FAIL records the failure and returns from the test, so a text that was read by
            // mistake does not go on to the checks for accepted rows.
            FAIL() << "read";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(row.refusal), std::string::npos) << e.what();
        }
        return;
    }
    const auto project = bg::Project::loadFromText(text);
    const std::string saved = saveText(*project);
    // The second save is compared with the first, not with the fixture's text, so a number the
    // writer spells differently from the fixture does not count as a change.
    EXPECT_EQ(maskIds(saveText(*bg::Project::loadFromText(saved))), maskIds(saved)); // save, open again: equal
}

// The row's name becomes part of the test's name, so it has to be unique in its table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ProjectEntry, ::testing::ValuesIn(projectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Eighteen columns, each closed by a semicolon. The rows built below rely on this order, so a
// column moved here has to move in csvLine and roomLine too.
const std::string header = "Index;Room;Adjacency;Type;Area;Boundaries;Level;Length;Width;Min. Area;Max. Area;"
                           "Min. Length;Max. Length;Min. Width;Max. Width;Min. AspectRatio;Max. AspectRatio;"
                           "Position;\n";

// Builds a row for one room in which just the level, minimum length and maximum width vary; the
// other columns hold ordinary values, so a refusal can be traced to the argument. An empty level
// means any floor.
std::string csvLine(const std::string& level, const std::string& minLength, const std::string& maxWidth)
{
    return "0;Hall;;Bedroom;12.000000;;" + level + ";4.000000;3.000000;9.600000;18.000000;" + minLength +
           ";6.000000;2.000000;" + maxWidth + ";0.750000;3.000000;(any, any)\n";
}

struct CsvCase {
    const char* name;
    std::string line;
    const char* refusal;
};

// In the first row length over width would be 1e308 / 0.5 = 2e308, more than a double can hold,
// and the length is refused by its column. The last row gives 10000 / 1e-7 = 1e11, which is large
// but finite, and is read. It is read although its minimum length exceeds the maximum of 6 and its
// maximum width is under the minimum of 2: the reader bounds single values and leaves their order
// to a later check.
const CsvCase csvCases[] = {
    {"MinimumLengthBeyondTheBound", csvLine("0", "1e308", "0.5"), "column \"Min. Length\""},
    {"LevelAboveTheRange", csvLine("100001", "3.000000", "4.000000"),
     "column \"Level\": level 100001 lies outside -100000 to 100000"},
    {"LevelAtIntMin", csvLine("-2147483648", "3.000000", "4.000000"), "level -2147483648 lies outside"},
    {"AnyFloor", csvLine("", "3.000000", "4.000000"), nullptr},
    {"LevelAtTheRangeEnd", csvLine("100000", "3.000000", "4.000000"), nullptr},
    {"LargeButFiniteRatio", csvLine("0", "10000", "1e-7"), nullptr},
};

class RequirementEntry : public ::testing::TestWithParam<CsvCase> {};

TEST_P(RequirementEntry, IsRefusedNamingTheValueOrSavesAndOpensEqual)
{
    const CsvCase& row = GetParam();
    // Each row ends with a line break, so the closing End stands on a line of its own.
    std::istringstream in(header + row.line + "End");
    if (row.refusal) {
        try {
            bg::readRequirementsCsv(in, "rooms.csv");
            FAIL() << "read";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(row.refusal), std::string::npos) << e.what();
        }
        return;
    }
    const auto requirements = bg::readRequirementsCsv(in, "rooms.csv");
    auto set = makeRequirementSet(requirements);
    // What the reader took both writers write: the requirement file and the
    // project holding it.
    const std::string written = bg::requirementsCsvText(*set);
    std::istringstream again(written);
    // Reading back what was written and writing it again must give the same text, so nothing is
    // lost or rounded further on the second pass.
    EXPECT_EQ(bg::requirementsCsvText(*makeRequirementSet(bg::readRequirementsCsv(again, "rooms.csv"))),
              written); // save, open again: equal
    // The same set goes through the project's writer and loader too, since a value the requirement
    // file can carry might still be refused there.
    bg::Project project("p");
    project.addRequirementSet(set);
    const std::string saved = saveText(project);
    EXPECT_EQ(maskIds(saveText(*bg::Project::loadFromText(saved))), maskIds(saved));
}

INSTANTIATE_TEST_SUITE_P(Rows, RequirementEntry, ::testing::ValuesIn(csvCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Files that read but hold what the check before a run refuses: each
// problem is named with its line, in that check's words.
std::string roomLine(const std::string& index, const std::string& name, const std::string& adjacency,
                     const std::string& area, const std::string& level, const std::string& minArea,
                     const std::string& maxArea)
{
    // Length, width and their limits are fixed at values that raise no problem; only the arguments
    // can cause one.
    return index + ";" + name + ";" + adjacency + ";Bedroom;" + area + ";;" + level + ";4.000000;3.000000;" +
           minArea + ";" + maxArea + ";3.000000;6.000000;2.000000;4.000000;0.750000;3.000000;(any, any)\n";
}

// The problems are compared as a whole list, so their order and exact wording count, and an empty
// list means that none may be reported.
struct ProblemCase {
    const char* name;
    std::string lines;
    std::vector<std::string> problems;
};

// These two rooms name each other as neighbours. A case that replaces the bath therefore keeps
// index 1, or the hall's connection would be reported as well. They must also stay above the
// table, which copies them while the file's constants are initialised in order.
const std::string hall = roomLine("0", "Hall", "1,", "12.000000", "0", "9.600000", "18.000000");
const std::string bath = roomLine("1", "Bath", "0,", "6.000000", "0", "4.800000", "9.000000");

const ProblemCase problemCases[] = {
    {"NegativeArea", hall + roomLine("1", "Bath", "0,", "-6.000000", "0", "4.800000", "9.000000"),
     {"Line 3: Room 1 \"Bath\": the area is negative (-6)."}},
    {"DuplicatedIndex", hall + bath + roomLine("1", "Study", "", "8.000000", "0", "6.400000", "12.000000"),
     {"Line 4: Room 1 \"Study\" has the index of the room on line 3; every room needs an index of its own."}},
    {"LevelWithoutAFloor", hall + roomLine("1", "Bath", "0,", "6.000000", "3", "4.800000", "9.000000"),
     {"Line 3: Room 1 \"Bath\" is on level 3, but the building has no floor with that level."}},
    {"MinimumAreaAboveMaximum", hall + roomLine("1", "Bath", "0,", "6.000000", "0", "9.000000", "4.800000"),
     {"Line 3: Room 1 \"Bath\": the minimum area (9) is above the maximum area (4.8)."}},
    {"DoorToAMissingRoom", hall + roomLine("1", "Bath", "0,7,", "6.000000", "0", "4.800000", "9.000000"),
     {"Line 3: Room 1 \"Bath\" is to connect to room 7, which the requirement set does not have."}},
    {"AllAtOnce", hall + roomLine("0", "Bath", "9,", "-1.000000", "5", "3.000000", "2.000000"),
     {"Line 2: Room 0 \"Hall\" is to connect to room 1, which the requirement set does not have.",
      "Line 3: Room 0 \"Bath\": the area is negative (-1).",
      "Line 3: Room 0 \"Bath\" has the index of the room on line 2; every room needs an index of its own.",
      "Line 3: Room 0 \"Bath\": the minimum area (3) is above the maximum area (2).",
      "Line 3: Room 0 \"Bath\" is on level 5, but the building has no floor with that level.",
      "Line 3: Room 0 \"Bath\" is to connect to room 9, which the requirement set does not have."}},
    {"Sound", hall + bath + roomLine("2", "Stairs", "", "5.000000", "", "4.000000", "6.000000"), {}},
};

class RequirementProblems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(RequirementProblems, AreListedByLineAndTheSetSavesAndOpensEqual)
{
    const ProblemCase& row = GetParam();
    std::istringstream in(header + row.lines + "End");
    std::vector<int> lines;
    // The reader accepts these flawed rooms and notes in lines the file line of each, which the
    // check needs for its messages.
    const auto requirements = bg::readRequirementsCsv(in, "rooms.csv", &lines);
    // The building has levels 0 and 1, so the rooms on levels 3 and 5 are reported and those on
    // level 0 are not.
    const std::vector<int> floorLevels = {0, 1};
    EXPECT_EQ(bg::requirementFileProblems(requirements, lines, &floorLevels), row.problems);
    // What was imported is kept as it is: written and read back, equal.
    const std::string written = bg::requirementsCsvText(*makeRequirementSet(requirements));
    std::istringstream again(written);
    EXPECT_EQ(bg::requirementsCsvText(*makeRequirementSet(bg::readRequirementsCsv(again, "rooms.csv"))),
              written); // save, open again: equal
}

INSTANTIATE_TEST_SUITE_P(Rows, RequirementProblems, ::testing::ValuesIn(problemCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RequirementProblemsWithoutABuilding, LevelsAreNotChecked)
{
    std::istringstream in(header + roomLine("0", "Hall", "", "12.000000", "4", "9.600000", "18.000000") + "End");
    std::vector<int> lines;
    const auto requirements = bg::readRequirementsCsv(in, "rooms.csv", &lines);
    EXPECT_EQ(lines, std::vector<int>{2});
    // A null list of floors turns the level check off. With levels 0 and 1 given, as in the test
    // above, this room on level 4 would be reported.
    EXPECT_TRUE(bg::requirementFileProblems(requirements, lines, nullptr).empty());
}

} // namespace
