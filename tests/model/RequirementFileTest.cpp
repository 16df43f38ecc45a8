/*
 * Checks that requirement sets survive the trip through the semicolon-separated room file, and
 * that bad input is refused with a message naming the place. The tests export to a scratch folder,
 * compare the text and import it again, or feed hand-made lines to the reader. The format is a
 * header, one line of 18 fields per room and a closing "End", which the reader can do without.
 * Some values do not come back as they went in, because the reader fills in defaults or recomputes
 * them. On the writing side, text that would break the format is refused and the existing file is
 * left as it was.
 */
#include "model/RequirementFile.h"

#include "support/FileSupport.h"
#include "support/ModelFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace {

using namespace kovra_test;

// Names 18 columns and ends with a semicolon after the last one, whereas the room lines built
// below end without it.
const std::string header = "Index;Room;Adjacency;Type;Area;Boundaries;Level;Length;Width;Min. Area;Max. Area;"
                           "Min. Length;Max. Length;Min. Width;Max. Width;Min. AspectRatio;Max. AspectRatio;"
                           "Position;\n";

// A requirement line with the given fields; the others are those of a valid
// 4 x 3 m room.
std::string line(const std::string& index, const std::string& name, const std::string& adjacency,
                 const std::string& boundaries = "", const std::string& level = "0",
                 const std::string& minWidth = "2.000000", const std::string& area = "12.000000")
{
    // The fixed fields fit the defaults: the aspect ratio runs from 3 / 4 = 0.75 to 6 / 2 = 3.
    // They do not follow other values passed for area or minimum width. Callers supply the commas
    // within the adjacency field themselves.
    return index + ";" + name + ";" + adjacency + ";Bedroom;" + area + ";" + boundaries + ";" + level +
           ";4.000000;3.000000;9.600000;18.000000;3.000000;6.000000;" + minWidth +
           ";4.000000;0.750000;3.000000;(any, any)\n";
}

// The numbers agree with each other: 5 x 4.1 is the area 20.5, and the aspect ratio runs from 3 /
// 6 to 7 / 3. The fixture file holds the written form of this room, so a change here needs a
// matching change there.
std::shared_ptr<bg::Requirement> living()
{
    return std::make_shared<bg::Requirement>(0, "Living", std::vector<int>{1, 2}, 20.5, "Live and eat",
                                             bg::Requirement::Range{5, 4.1}, bg::Requirement::Range{3, 7},
                                             bg::Requirement::Range{3, 6}, bg::Requirement::Range{0.5, 7.0 / 3.0},
                                             Vec2(2, 3), 0, std::vector<std::string>{"south"},
                                             bg::Requirement::Range{16.4, 30.75}, 3);
}

TEST(RequirementFile, FixtureFileIsWhatTheWriterWrites)
{
    ScratchFolder folder;
    const std::string path = folder.file("rooms.csv");
    bg::exportRequirementsCsv(makeRequirementSet({living()}), path);
    // Compares the whole text, so a change in column order, number of decimals or line ends shows
    // up here.
    EXPECT_EQ(readText(path), readText(dataFile("requirements.csv")));
}

TEST(RequirementFile, FixtureFileReads)
{
    const auto requirements = bg::importRequirementsCsv(dataFile("requirements.csv"));
    ASSERT_EQ(requirements.size(), 1u);
    const bg::Requirement& r = *requirements[0];
    EXPECT_EQ(r.index, 0);
    EXPECT_EQ(r.name, "Living");
    EXPECT_EQ(r.adjacency, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.roomType, "Live and eat");
    EXPECT_EQ(r.area, 20.5);
    EXPECT_EQ(r.boundaries, std::vector<std::string>{"south"});
    EXPECT_EQ(r.level, 0);
    EXPECT_EQ(r.getTargetSize(), std::make_pair(5.0, 4.1));
    EXPECT_EQ(r.getAreaErrorRange(), std::make_pair(16.4, 30.75));
    EXPECT_EQ(r.getLengthRange(), std::make_pair(3.0, 7.0));
    // The aspect ratio checked next comes from these two ranges: shortest length by largest width,
    // 3 / 6, and longest length by smallest width, 7 / 3. The comparison is exact, so a ratio
    // taken from six decimals, 2.333333, would not pass.
    EXPECT_EQ(r.getWidthRange(), std::make_pair(3.0, 6.0));
    // Recomputed from the ranges, whatever the file says.
    EXPECT_EQ(r.getAspectRatioRange(), std::make_pair(3.0 / 6.0, 7.0 / 3.0));
    // living() was given the position (2, 3), but reading yields -999 for both coordinates, so
    // this value does not survive the round trip.
    EXPECT_EQ(r.expectedPosition.x, -999.0);
    EXPECT_EQ(r.expectedPosition.y, -999.0);
    EXPECT_EQ(r.orientation, "horizontal");
    EXPECT_EQ(r.lock, 0);
}

TEST(RequirementFile, EmptySetIsHeaderAndEnd)
{
    ScratchFolder folder;
    const std::string path = folder.file("empty.csv");
    bg::exportRequirementsCsv(makeRequirementSet({}), path);
    // "End" is written without a line break after it.
    EXPECT_EQ(readText(path), header + "End");
    EXPECT_TRUE(bg::importRequirementsCsv(path).empty());

    // A header with nothing after it is a valid empty list. A file without even a header is an
    // error, as the damaged-file cases show.
    writeText(path, header);
    EXPECT_TRUE(bg::importRequirementsCsv(path).empty());
}

struct RoundTripCase {
    const char* what;
    // Changes one property of an otherwise ordinary requirement before it is written.
    std::function<void(bg::Requirement&)> set;
    // Searched for in the whole text, so it includes neighbouring characters where the value alone
    // would be ambiguous. "00;;0;" is the end of the area 10.000000, an empty boundaries field and
    // level 0.
    const char* field;  // as written
    std::function<void(const bg::Requirement&)> check; // after reading back
};

TEST(RequirementFile, FieldsAreWrittenAndReadBack)
{
    // Several cases are deliberately not symmetric. An empty adjacency reads back as -1, the value
    // for no connection. Two wishes are written as an empty field, just like "whatever", and so
    // read back as "whatever". The area 12.3456789 is rounded to 12.345679.
    const RoundTripCase cases[] = {
        {"no connection", [](bg::Requirement& r) { r.adjacency = {-1}; }, ";-1,;",
         [](const bg::Requirement& r) { EXPECT_EQ(r.adjacency, std::vector<int>{-1}); }},
        {"two connections", [](bg::Requirement& r) { r.adjacency = {2, 5}; }, ";2,5,;",
         [](const bg::Requirement& r) { EXPECT_EQ(r.adjacency, (std::vector<int>{2, 5})); }},
        {"empty adjacency", [](bg::Requirement& r) { r.adjacency = {}; }, "Room;;Bedroom",
         [](const bg::Requirement& r) { EXPECT_EQ(r.adjacency, std::vector<int>{-1}); }},
        {"one wish", [](bg::Requirement& r) { r.boundaries = {"south"}; }, ";south;",
         [](const bg::Requirement& r) { EXPECT_EQ(r.boundaries, std::vector<std::string>{"south"}); }},
        {"no wish", [](bg::Requirement& r) { r.boundaries = {"whatever"}; }, "00;;0;",
         [](const bg::Requirement& r) { EXPECT_EQ(r.boundaries, std::vector<std::string>{"whatever"}); }},
        {"two wishes", [](bg::Requirement& r) { r.boundaries = {"south", "east"}; }, "00;;0;",
         [](const bg::Requirement& r) { EXPECT_EQ(r.boundaries, std::vector<std::string>{"whatever"}); }},
        {"any floor", [](bg::Requirement& r) { r.level = -999; }, ";-999;",
         [](const bg::Requirement& r) { EXPECT_EQ(r.level, -999); }},
        {"six decimals", [](bg::Requirement& r) { r.area = 12.3456789; }, ";12.345679;",
         [](const bg::Requirement& r) { EXPECT_EQ(r.area, 12.345679); }},
    };
    ScratchFolder folder;
    const std::string path = folder.file("rooms.csv");
    for (const RoundTripCase& row : cases) {
        SCOPED_TRACE(row.what);
        auto requirement = makeRequirement(0, "Room", 10.0, 0);
        row.set(*requirement);
        bg::exportRequirementsCsv(makeRequirementSet({requirement}), path);
        const std::string text = readText(path);
        EXPECT_NE(text.find(row.field), std::string::npos) << text;
        const auto read = bg::importRequirementsCsv(path);
        ASSERT_EQ(read.size(), 1u);
        row.check(*read[0]);
    }
}

TEST(RequirementFile, ReadingTakesTheFileAsItIs)
{
    ScratchFolder folder;
    const std::string path = folder.file("rooms.csv");

    // Windows line ends, an empty level, lines after "End" ignored.
    writeText(path, "Index;Room;x\r\n" + line("0", "Hall", "", "", "") + "\r\n" +
                        line("5", "Bath", "0,7,", "north", "1") + "End\r\n" + line("x", "ignored", "??"));
    // line() already ends its line, so the "\r\n" added after the first room makes a line of its
    // own, which must yield neither a room nor an error. The header here is not the usual one and
    // is accepted. The line after "End" has an index and an adjacency that would fail if they were
    // parsed.
    const auto requirements = bg::importRequirementsCsv(path);
    ASSERT_EQ(requirements.size(), 2u);
    // An empty level field means any floor.
    EXPECT_EQ(requirements[0]->level, -999);
    EXPECT_EQ(requirements[0]->adjacency, std::vector<int>{-1});
    EXPECT_EQ(requirements[1]->index, 5) << "indices are taken as written";
    EXPECT_EQ(requirements[1]->adjacency, (std::vector<int>{0, 7})) << "also to a room that is not there";
    EXPECT_EQ(requirements[1]->boundaries, std::vector<std::string>{"north"});

    // Without "End" the file ends the list.
    writeText(path, header + line("0", "Hall", "-1,"));
    // The reader accepts a list that stops after its last room line.
    EXPECT_EQ(bg::importRequirementsCsv(path).size(), 1u);
}

TEST(RequirementFile, DamagedFilesFailNamingTheLine)
{
    const std::string good = line("0", "Hall", "1,");
    // What the file holds (not written for the missing file) and part of the
    // message; "%s" stands for the file's path.
    const std::string rows[][3] = {
        {"missing file", "", "Cannot read the requirement file"},
        {"empty file", "", "has no header line"},
        {"too few fields", header + good + "1;Bath;0,;Bedroom;6.000000\nEnd", "Line 3 of"},
        {"name with a semicolon", header + line("0", "Hall;Lobby", ""), "expected 18 fields, found 19"},
        {"gap in adjacency", header + line("0", "Hall", "2,,5"), "column \"Adjacency\": \"\" is not a number"},
        {"adjacency not a number", header + line("0", "Hall", "one,"), "column \"Adjacency\""},
        {"area not a number", header + line("0", "Hall", "", "", "0", "2.000000", "big"),
         "Line 2 of \"%s\", column \"Area\": \"big\" is not a number"},
        {"index not a number", header + good + line("first", "Bath", ""), "Line 3 of \"%s\", column \"Index\""},
        {"level out of range", header + line("0", "Hall", "", "", "99999999999"), "column \"Level\""},
        {"zero width", header + line("0", "Hall", "", "", "0", "0.000000"),
         "(room \"Hall\"): the minimum width is 0.000000"},
        {"negative width", header + line("0", "Hall", "", "", "0", "-1.000000"), "minimum width"},
        // Lines ended by a carriage return alone would read as one header line
        // and so as a file without rooms.
        {"old Mac line ends",
         [](std::string text) {
             std::replace(text.begin(), text.end(), '\n', '\r');
             return text;
         }(header + good + "End"),
         "Line 1 of \"%s\": it holds a carriage return within the line"},
    };
    ScratchFolder folder;
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        const std::string path = folder.file(row[0] + ".csv");
        // The path of this case is never written to, so the import meets a file that does not
        // exist.
        if (row[0] != "missing file")
            writeText(path, row[1]);
        // The scratch path is known only at run time, so it is put in place of the two characters
        // "%s" here.
        std::string expected = row[2];
        const auto placeholder = expected.find("%s");
        if (placeholder != std::string::npos)
            expected.replace(placeholder, 2, path);
        try {
            bg::importRequirementsCsv(path);
            // Reached only when the import did not throw. It records a failure without leaving the
            // loop, so the remaining rows still run.
            ADD_FAILURE() << "read";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
}

// The test above accepts any std::exception. This one pins the types, which are those std::stoi
// throws: std::invalid_argument for text that is no number and std::out_of_range for one too large
// for an int.
TEST(RequirementFile, NumbersThatDoNotConvertKeepTheirExceptionType)
{
    ScratchFolder folder;
    const std::string path = folder.file("rooms.csv");
    writeText(path, header + line("0", "Hall", "2,,5"));
    EXPECT_THROW(bg::importRequirementsCsv(path), std::invalid_argument);
    writeText(path, header + line("0", "Hall", "", "", "99999999999"));
    EXPECT_THROW(bg::importRequirementsCsv(path), std::out_of_range);
}

TEST(RequirementFile, NumbersFillTheirFields)
{
    // What a spreadsheet may write: a decimal comma, a unit, a decimal where
    // a whole number belongs. Read up to their first foreign character they
    // would be other numbers than the file means.
    const struct {
        // Each value starts with a valid number, so a plain std::stod or std::stoi would accept
        // it: "12,5" as 12, "1.5" as 1 and "1 2" as 1. The reader has to check that nothing is
        // left over.
        const char* what;
        std::string line;
        const char* named; // part of the message
    } refused[] = {
        {"decimal comma in the area", line("0", "Hall", "", "", "0", "2.000000", "12,5"),
         "Line 2 of \"rooms.csv\", column \"Area\": \"12,5\" is not a number"},
        {"decimal comma in a width", line("0", "Hall", "", "", "0", "2,5"), "column \"Min. Width\": \"2,5\""},
        {"unit after the area", line("0", "Hall", "", "", "0", "2.000000", "12.5 m2"), "column \"Area\""},
        {"decimal index", line("1.5", "Hall", ""), "column \"Index\": \"1.5\""},
        {"decimal level", line("0", "Hall", "", "", "1.5"), "column \"Level\": \"1.5\""},
        {"connections apart by a space", line("0", "Hall", "1 2,"), "column \"Adjacency\": \"1 2\""},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.what);
        std::istringstream in(header + row.line + "End");
        try {
            // Reading from a stream needs no file. The name passed along is what the messages
            // quote.
            bg::readRequirementsCsv(in, "rooms.csv");
            ADD_FAILURE() << "read";
        } catch (const std::invalid_argument& error) {
            // Only std::invalid_argument is caught, so an exception of another type would escape
            // and fail the test.
            EXPECT_NE(std::string(error.what()).find(row.named), std::string::npos) << error.what();
        }
    }

    // White space around a number is no part of it.
    std::istringstream in(header + line(" 3 ", "Hall", " 1, 2 ", "", " 1 ", " 2.5 ", "\t12.5 ") + "End");
    const auto requirements = bg::readRequirementsCsv(in, "rooms.csv");
    ASSERT_EQ(requirements.size(), 1u);
    EXPECT_EQ(requirements[0]->index, 3);
    // The field " 1, 2 " has no closing comma, and its last entry still counts.
    EXPECT_EQ(requirements[0]->adjacency, (std::vector<int>{1, 2}));
    EXPECT_EQ(requirements[0]->level, 1);
    EXPECT_EQ(requirements[0]->minWidth, 2.5);
    EXPECT_EQ(requirements[0]->area, 12.5);
}

TEST(RequirementFile, TextTheFormatCannotCarryIsRefusedAndTheEarlierFileKept)
{
    ScratchFolder folder;
    const std::string path = folder.file("rooms.csv");
    // Stands for a good file from an earlier export, which a refused export must not touch.
    writeText(path, "earlier");

    // The first member is also the wording expected in the message, so it has to match the
    // writer's name for the field.
    const std::pair<const char*, std::function<void(bg::Requirement&)>> cases[] = {
        {"name", [](bg::Requirement& r) { r.name = "Hall;Lobby"; }},
        {"name", [](bg::Requirement& r) { r.name = "Hall\nLobby"; }},
        {"room type", [](bg::Requirement& r) { r.roomType = "Bed;room"; }},
        {"boundary wish", [](bg::Requirement& r) { r.boundaries = {"so;uth"}; }},
    };
    for (const auto& [what, change] : cases) {
        SCOPED_TRACE(what);
        auto requirement = makeRequirement(4, "Hall", 8);
        change(*requirement);
        try {
            // A valid room comes first, so the fault is found only at the second one. By then
            // nothing may have replaced the content at the path. The index 4 differs from the
            // room's place in the list, which shows that the message reports the index.
            bg::exportRequirementsCsv(makeRequirementSet({makeRequirement(0, "A", 8), requirement}), path);
            ADD_FAILURE() << "written";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("(index 4): its " + std::string(what)), std::string::npos) << message;
        }
    }
    // The folder "missing" was not created, so the target cannot be opened. This must raise an
    // error even for an empty set.
    EXPECT_THROW(bg::exportRequirementsCsv(makeRequirementSet({}), folder.file("missing/rooms.csv")),
                 std::runtime_error);
    // Checked once after all the refused exports, since a partial write by any of them would still
    // be visible here.
    EXPECT_EQ(readText(path), "earlier");
}

} // namespace
