// Careless and hostile files: numbers that are not finite or lie outside
// their range, texts that XML reads differently from how they were written,
// damage that a load mends, and saves onto links, special files and files
// with their own mode. Each input is the smallest that showed a fault.

#include "model/Building.h"
#include "model/Project.h"
#include "model/Proposal.h"
#include "model/Requirement.h"
#include "model/RequirementFile.h"
#include "model/Site.h"

#include "support/FileSupport.h"
#include "support/ModelFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace {

using namespace kovra_test;
namespace fs = std::filesystem;

// Goes through a string stream, so no file is involved. An exception from saveToStream passes on
// to the caller, which ANumberTheReaderWouldRefuseIsNotSaved needs.
std::string saveText(const bg::Project& project)
{
    std::stringstream out;
    project.saveToStream(out);
    return out.str();
}

// A project of one building with one floor whose first point is (x, y).
std::string floorPointProject(const std::string& x, const std::string& y = "0")
{
    return "<project><name>p</name><building><uuid>b</uuid><name>B</name><floor><uuid>f</uuid><level>0</level>"
           "<contour><position><x>" +
           x + "</x><y>" + y + "</y></position></contour></floor></building></project>";
}

// A project of one proposal with one room holding `fields`.
std::string roomProject(const std::string& fields)
{
    // The set "s" and the building "b" are named but not described in the text. The two cases that
    // use this still expect the complaint about the number, so neither link may stop the load
    // before the room is read.
    return "<project><name>p</name><proposal><uuid>p</uuid><name>P</name><requirement_set>s</requirement_set>"
           "<building>b</building><room><uuid>r</uuid><index>0</index><name>R</name><requirement>x</requirement><level>0</level>" +
           fields + "</room></proposal></project>";
}

// A project of one requirement set with one requirement holding `fields`
// (after the fields every requirement has).
std::string requirementProject(const std::string& fields)
{
    // `fields` ends up ahead of these common elements. A case that passes max_length or area thus
    // has two of them, and the expected messages quote the first one, for example 2e9 and not the
    // 1 that follows it.
    std::string all = "<index>0</index><name>R</name><area>1</area><target_length>1</target_length>"
                      "<target_width>1</target_width><min_length>1</min_length><max_length>1</max_length>"
                      "<min_width>1</min_width><max_width>1</max_width><min_aspect_ratio>1</min_aspect_ratio>"
                      "<max_aspect_ratio>1</max_aspect_ratio>";
    return "<project><name>p</name><requirement_set><uuid>s</uuid><name>S</name><requirement><uuid>r</uuid>" +
           fields + all + "</requirement></requirement_set></project>";
}

// The building "b" is not described in the text. SiteAnglesWithinTheirRangesLoad loads such a
// document, so a site whose building is absent is no reason to refuse the file.
std::string siteProject(const std::string& lat, const std::string& lon)
{
    return "<project><name>p</name><site><name>S</name><lat>" + lat + "</lat><lon>" + lon +
           "</lon><orientation>0</orientation><building>b</building></site></project>";
}

// Turns the outcome of `action` into text, so that one comparison covers both a wrong message and
// no exception. The fallback matches none of the expected texts, so a load that succeeds shows up
// readably in the failure. Exceptions not derived from std::exception pass through.
std::string message(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

// ---------------------------------------------------------------------------
// Numbers

struct RefusedNumber {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores, as GoogleTest demands.
    const char* name;
    // The whole project text to be loaded, not a path.
    std::string file;
    // The start of the message: the element and its line.
    const char* expected;
};

// Three kinds of refusal: text that is no number, values a double cannot hold (1e999 exceeds the
// largest, about 1.8e308) and finite values beyond a limit. Coordinates and lengths may reach
// 10000, areas the square of that, 1e+08; angles have ranges of their own. Some rows put the bad
// number into the second of two fields, so that checking x alone would not pass.
const RefusedNumber refusedNumbers[] = {
    {"FloorPointNan", floorPointProject("nan"), "Element \"x\" (line 1): \"nan\" is not a number"},
    {"FloorPointInfinite", floorPointProject("0", "-inf"), "Element \"y\" (line 1): \"-inf\" is out of range"},
    {"FloorPointBeyondDoubles", floorPointProject("1e999"), "Element \"x\" (line 1): \"1e999\" is out of range"},
    // Finite, but beyond what a building may span: refused before the
    // clipping could fail on it.
    {"FloorPointBeyondTheBound", floorPointProject("2e9"),
     "Element \"x\" (line 1): \"2e9\" lies beyond the limit of 10000"},
    {"FloorPointBelowTheBound", floorPointProject("0", "-10000.5"),
     "Element \"y\" (line 1): \"-10000.5\" lies beyond the limit of 10000"},
    {"RoomSizeBeyondTheBound", roomProject("<position><x>0</x><y>0</y></position><size><x>2e9</x><y>1</y></size>"),
     "Element \"x\" (line 1): \"2e9\" lies beyond the limit of 10000"},
    {"RoomContourBeyondTheBound",
     roomProject("<position><x>0</x><y>0</y></position><size><x>1</x><y>1</y></size>"
                 "<contour><position><x>0</x><y>3e4</y></position></contour>"),
     "Element \"y\" (line 1): \"3e4\" lies beyond the limit of 10000"},
    {"RequirementLengthBeyondTheBound", requirementProject("<max_length>2e9</max_length>"),
     "Element \"max_length\" (line 1): \"2e9\" lies beyond the limit of 10000"},
    {"RequirementAreaBeyondTheBound", requirementProject("<area>2e9</area>"),
     "Element \"area\" (line 1): \"2e9\" lies beyond the limit of 1e+08"},
    {"RequirementPositionBeyondTheBound",
     requirementProject("<expected_position><x>-999</x><y>1e5</y></expected_position>"),
     "Element \"y\" (line 1): \"1e5\" lies beyond the limit of 10000"},
    {"LatitudeNan", siteProject("nan", "0"), "Element \"lat\" (line 1): \"nan\" is not a number"},
    {"LatitudeNotANumber", siteProject("north", "0"), "Element \"lat\" (line 1): \"north\" is not a number"},
    {"LatitudeBeyondThePole", siteProject("90.5", "0"), "Element \"lat\" (line 1): 90.5 degrees lies outside -90"},
    {"LongitudeBeyondIntegers", siteProject("0", "3e9"), "Element \"lon\" (line 1): 3e9 degrees lies outside -180"},
    {"LongitudeInfinite", siteProject("0", "inf"), "Element \"lon\" (line 1): \"inf\" is out of range"},
};

class RefusedNumberTest : public ::testing::TestWithParam<RefusedNumber> {};

TEST_P(RefusedNumberTest, LoadNamesTheElementAndLine)
{
    // With start position 0, rfind can match only at the beginning. The result is 0 when the
    // message starts with the expected text and npos otherwise, so the wording after the quoted
    // part may change without breaking the table.
    const std::string what = message([] { bg::Project::loadFromText(GetParam().file); });
    EXPECT_EQ(what.rfind(GetParam().expected, 0), 0u) << what;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedNumberTest, ::testing::ValuesIn(refusedNumbers),
                         [](const ::testing::TestParamInfo<RefusedNumber>& info) { return info.param.name; });

TEST(HostileFile, NonFiniteRequirementNumbersAreRefusedWherever)
{
    // The requirement ends right after its area, without the lengths and widths that
    // requirementProject supplies. The expected message is about the number, so the area must be
    // checked before the absent elements are reported. Here the message is compared in full, not
    // by its beginning.
    const std::string requirement = "<project><name>p</name><requirement_set><uuid>s</uuid><name>S</name>"
                                    "<requirement><uuid>r</uuid><index>0</index><name>R</name><area>inf</area>"
                                    "</requirement></requirement_set></project>";
    EXPECT_EQ(message([&] { bg::Project::loadFromText(requirement); }),
              "Element \"area\" (line 1): \"inf\" is out of range");
}

TEST(HostileFile, SiteAnglesWithinTheirRangesLoad)
{
    // Both values sit exactly on an edge, so a comparison that excluded the end of the range would
    // fail here. LatitudeBeyondThePole covers the other side with 90.5.
    auto project = bg::Project::loadFromText(siteProject("-90", "180"));
    EXPECT_EQ(project->sites.front()->lat, -90.0);
    EXPECT_EQ(project->sites.front()->lon, 180.0);
}

TEST(HostileFile, SubnormalNumbersSavedAreLoadedAgain)
{
    // Both numbers lie below the smallest normal double, about 2.2e-308, and the second is the
    // negative one closest to zero. Conversion functions such as strtod may report them as range
    // errors just as they do 1e999, so a reader that refused on that signal alone would reject
    // files the program wrote itself.
    auto project = bg::Project::loadFromText(floorPointProject("1e-310", "-4.9406564584124654e-324"));
    const auto floor = project->buildings.front()->floors.front();
    // Compares exactly: a tolerance would accept 0, which is what a lost subnormal turns into.
    EXPECT_EQ(floor->contour.front().x, 1e-310);
    // This room is put into the model directly instead of into the text, so that its tiny
    // coordinate is first spelled by the writer and then read by the room's own reading path.
    auto room = std::make_shared<bg::Room>();
    room->contour = {{1e-310, 0}};
    auto proposal = bg::Proposal::create("P");
    proposal->rooms.push_back(room);
    project->proposals.push_back(proposal);

    auto reloaded = bg::Project::loadFromText(saveText(*project));
    EXPECT_EQ(reloaded->buildings.front()->floors.front()->contour.front().y, -4.9406564584124654e-324);
    EXPECT_EQ(reloaded->proposals.front()->rooms.front()->contour.front().x, 1e-310);
}

TEST(HostileFile, ANumberTheReaderWouldRefuseIsNotSaved)
{
    bg::Project project("p");
    // Puts a NaN into the middle of an otherwise ordinary outline. The save has to throw; writing
    // the number out would yield a file that the reader refuses with "is not a number", as in the
    // FloorPointNan case.
    project.addBuilding(makeBuilding({{{0, 0}, {std::nan(""), 0}, {1, 1}}}));
    EXPECT_THROW(saveText(project), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Floors and links

TEST(HostileFile, ALayoutOnALinkOnlyFloorLosesItOnTheFirstLoad)
{
    // Floor "g" occurs just as the `upper` link of "f" and as the floor of the layout; no floor
    // element describes it. A loader that made a floor object for each uuid it met would give the
    // layout a floor that the building does not list.
    const std::string file = "<project><name>p</name><building><uuid>b</uuid><name>B</name><floor><uuid>f</uuid>"
                             "<level>0</level><contour/><upper>g</upper></floor></building>"
                             "<proposal><name>P</name><requirement_set>s</requirement_set><building>b</building>"
                             "<layout><name/><level>0</level><floor>g</floor><contour/></layout></proposal></project>";
    std::vector<std::string> warnings;
    auto first = bg::Project::loadFromText(file, &warnings);
    EXPECT_EQ(first->proposals.front()->layouts.front()->floor, nullptr);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "Proposal \"P\": the floor of its layout of level 0 is not in the file."),
              warnings.end());

    // The loss happens once: after the first load the model is consistent, so saving, loading and
    // saving again gives the same document. The ids are masked because each save writes fresh
    // ones.
    const std::string saved = saveText(*first);
    EXPECT_EQ(maskIds(saveText(*bg::Project::loadFromText(saved))), maskIds(saved));
}

// A floor without an outline (no point, or one or two) opens, so that its
// outline can be drawn, and the warnings name it.
TEST(HostileFile, AFloorWithoutAnOutlineOpensWithAWarningNamingIt)
{
    // Covers zero, one and two points, the three counts that are too few to enclose an area.
    for (const char* contour : {"<contour/>", "<contour><position><x>0</x><y>0</y></position></contour>",
                                "<contour><position><x>0</x><y>0</y></position>"
                                "<position><x>5</x><y>0</y></position></contour>"}) {
        SCOPED_TRACE(contour);
        const std::string file = std::string("<project><name>p</name><building><uuid>b</uuid><name>House</name>"
                                             "<floor><uuid>f</uuid><level>1</level>") +
                                 contour + "</floor></building></project>";
        std::vector<std::string> warnings;
        auto project = bg::Project::loadFromText(file, &warnings);
        EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                            "Building \"House\": the floor on level 1 has no outline; draw one on the building "
                            "page before laying out or exporting."),
                  warnings.end())
            << testing::PrintToString(warnings);
        // The short outline must also survive a save. Loading what was saved and saving it again
        // has to give the same text, with no points invented or dropped on the second pass.
        const std::string saved = saveText(*project);
        EXPECT_EQ(maskIds(saveText(*bg::Project::loadFromText(saved))), maskIds(saved));
    }
}

// A floor element of level `level` with a 10 x 10 m outline and the given
// elements after its level.
std::string floorElement(const std::string& uuid, int level, const std::string& more)
{
    // The corners run round the square in order, starting at the origin. The element contains no
    // line break, so callers decide with their own "\n" on which line a floor stands and can
    // expect that number in a warning.
    std::string corners;
    for (const char* corner : {"<x>0</x><y>0</y>", "<x>10</x><y>0</y>", "<x>10</x><y>10</y>", "<x>0</x><y>10</y>"})
        corners += std::string("<position>") + corner + "</position>";
    return "<floor><uuid>" + uuid + "</uuid><level>" + std::to_string(level) + "</level>" + more + "<contour>" +
           corners + "</contour></floor>";
}

// The export would build storeys of no or negative depth; an older file
// still opens, with the default height.
TEST(HostileFile, AFloorHeightNotAbove0OpensAsTheDefaultRoomHeight)
{
    // The value 0 is the edge: a height must lie above it, so 0 is replaced just like a negative
    // one.
    for (const char* height : {"0", "-2.5"}) {
        SCOPED_TRACE(height);
        const std::string file = "<project><name>p</name><building><uuid>b</uuid><name>House</name><root>f</root>\n" +
                                 floorElement("f", 0, "<height>3</height>") + "\n" +
                                 floorElement("g", 1, std::string("<height>") + height + "</height>") +
                                 "</building></project>";
        std::vector<std::string> warnings;
        auto project = bg::Project::loadFromText(file, &warnings);
        const auto& floors = project->buildings.front()->floors;
        EXPECT_EQ(floors.front()->height, 3.0);
        EXPECT_EQ(floors.back()->height, getBuildingParameters().roomHeight);
        // The warning quotes the height as the file spells it, hence the raw string here. The 2.75
        // is spelled out, so a change of the default room height has to be followed in this text.
        const std::string expected = "Building \"House\": the floor on level 1 (line 3) has the height \"" +
                                     std::string(height) +
                                     "\", which is not above 0; it has the default room height of 2.75 m now.";
        EXPECT_NE(std::find(warnings.begin(), warnings.end(), expected), warnings.end())
            << testing::PrintToString(warnings);
    }
}

// A floor block copied by hand repeats its uuid. Both floors open; links to
// the uuid stay with the first, and the next save gives each its own.
TEST(HostileFile, AFloorRepeatingTheUuidOfAnEarlierOneOpensAsAFloorOfItsOwn)
{
    // The two blocks share the uuid "f" but differ in level and height, so the checks can tell
    // which block each floor came from. The root and the layout also name "f", which makes the
    // choice between the two floors visible.
    const std::string file = "<project><name>p</name><building><uuid>b</uuid><name>House</name><root>f</root>\n" +
                             floorElement("f", 0, "<height>3</height>") + "\n" +
                             floorElement("f", 1, "<height>4</height>") +
                             "</building><proposal><name>P</name><requirement_set>s</requirement_set>"
                             "<building>b</building><layout><name/><level>0</level><floor>f</floor><contour/>"
                             "</layout></proposal></project>";
    std::vector<std::string> warnings;
    auto project = bg::Project::loadFromText(file, &warnings);
    const auto building = project->buildings.front();
    ASSERT_EQ(building->floors.size(), 2u);
    const auto first = building->floors.front();
    const auto second = building->floors.back();
    // Looking floors up by uuid while reading could put the same object into the list twice. The
    // size check above would still pass then, so the pointers are compared as well.
    ASSERT_NE(first.get(), second.get()) << "one floor listed twice";
    EXPECT_EQ(first->level, 0);
    EXPECT_EQ(first->height, 3.0);
    EXPECT_EQ(second->level, 1);
    EXPECT_EQ(second->height, 4.0);
    EXPECT_EQ(building->root, first);
    EXPECT_EQ(building->top, second);
    EXPECT_EQ(first->upper.lock(), second);
    EXPECT_EQ(second->lower.lock(), first);
    // The second floor starts above the first floor's height of 3 plus the slab of the default
    // parameters; its own height of 4 plays no part in its elevation.
    EXPECT_EQ(second->elevation, 3.0 + getBuildingParameters().floorSlabStrength);
    EXPECT_EQ(project->proposals.front()->layouts.front()->floor, first);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "Building \"House\": the floor on level 1 (line 3) repeats the uuid \"f\" of an earlier "
                        "floor; it became a floor of its own."),
              warnings.end())
        << testing::PrintToString(warnings);

    const std::string saved = saveText(*project);
    // Collects the warnings of the second load separately. If the save had written the shared uuid
    // for both floors, the complaint about a repeated uuid would appear again; other warnings are
    // allowed.
    std::vector<std::string> again;
    auto reloaded = bg::Project::loadFromText(saved, &again);
    EXPECT_EQ(reloaded->buildings.front()->floors.size(), 2u);
    EXPECT_EQ(maskIds(saveText(*reloaded)), maskIds(saved));
    for (const std::string& warning : again)
        EXPECT_EQ(warning.find("repeats the uuid"), std::string::npos) << warning;
}

TEST(HostileFile, FloorsAreRelinkedToTheLastFloorOfTheNextLevel)
{
    // The floors stand at levels 0, 1, 1, 3 and 0, with two levels doubled and level 2 left out.
    // No links are set here, so those checked below come from the load.
    bg::Building building("B");
    std::vector<std::shared_ptr<bg::Floor>> floors;
    for (int level : {0, 1, 1, 3, 0}) {
        floors.push_back(std::make_shared<bg::Floor>(level));
        floors.back()->contour = rectContour(1, 1);
        building.floors.push_back(floors.back());
    }
    building.root = floors[0];
    bg::Project project("p");
    // Copying the building copies its shared pointers, so the project holds the same floor objects
    // that `floors` lists.
    project.addBuilding(std::make_shared<bg::Building>(building));
    // Keeps a shared pointer to the building, since the loaded project is a temporary and gone
    // after this statement. The building's list keeps the floors alive, without which the weak
    // links below would lock to null.
    auto loaded = bg::Project::loadFromText(saveText(project))->buildings.front();
    // The list is copied into a vector for access by position; the order in the file is kept.
    const std::vector<std::shared_ptr<bg::Floor>> read(loaded->floors.begin(), loaded->floors.end());
    // Of the floors at level 1, positions 1 and 2, the later one wins, and both floors of level 0
    // point to it. Downwards it is the same: the floors of level 1 get position 4, the later of
    // the two at level 0.
    EXPECT_EQ(read[0]->upper.lock(), read[2]);
    EXPECT_EQ(read[4]->upper.lock(), read[2]);
    EXPECT_EQ(read[1]->lower.lock(), read[4]);
    EXPECT_EQ(read[2]->parent.lock(), read[4]);
    EXPECT_EQ(read[3]->lower.lock(), nullptr); // no level 2
}

TEST(HostileFile, ManyFloorsLoad)
{
    // Loading once compared every floor with every other floor.
    auto building = std::make_shared<bg::Building>("Tower");
    // With 10000 floors, comparing each with each other takes about 100 million steps, while
    // linking by level needs a number that grows with the floor count. No time limit is asserted,
    // so a slow load shows as a slow test and not as a failure.
    for (int level = 0; level < 10000; ++level)
        building->floors.push_back(std::make_shared<bg::Floor>(level));
    building->root = building->floors.front();
    bg::Project project("p");
    project.addBuilding(building);
    auto loaded = bg::Project::loadFromText(saveText(project))->buildings.front();
    ASSERT_EQ(loaded->floors.size(), 10000u);
    EXPECT_EQ(loaded->floors.front()->upper.lock(), *std::next(loaded->floors.begin()));
    EXPECT_EQ(loaded->top, loaded->floors.back());
}

// ---------------------------------------------------------------------------
// Texts

struct ExactText {
    const char* name;
    // Serves as the project's and as the building's name, so the text passes through two different
    // elements.
    std::string text;
};

// XML treats several of these specially: a parser turns a bare carriage return and a CR LF pair
// into a line feed, and white space alone is easily dropped as formatting. The character 0x01 may
// not occur in XML 1.0, not even as a character reference. The "z" after it matters to C++: a hex
// escape swallows all hex digits that follow, so "b" there would change the character.
const ExactText exactTexts[] = {
    {"SpacesOnly", "   "},
    {"WhiteSpaceOnly", " \t\n "},
    {"CarriageReturn", "a\rb"},
    {"WindowsLineEnd", "a\r\nb"},
    {"LeadingAndTrailingSpaces", "  a b  "},
    {"Markup", "<a & b>\"'"},
    {"ControlCharacter", "a\x01z"},
    {"Empty", ""},
};

class ExactTextTest : public ::testing::TestWithParam<ExactText> {};

TEST_P(ExactTextTest, SurvivesSaveAndLoad)
{
    bg::Project project(GetParam().text);
    auto building = makeRectBuilding(10, 8);
    building->name = GetParam().text;
    project.addBuilding(building);
    const std::string saved = saveText(project);
    auto loaded = bg::Project::loadFromText(saved);
    EXPECT_EQ(loaded->name, GetParam().text);
    EXPECT_EQ(loaded->buildings.front()->name, GetParam().text);
    // The saved form must be stable too: reading it and saving again may not escape the text a
    // second time.
    EXPECT_EQ(maskIds(saveText(*loaded)), maskIds(saved));
}

INSTANTIATE_TEST_SUITE_P(Cases, ExactTextTest, ::testing::ValuesIn(exactTexts),
                         [](const ::testing::TestParamInfo<ExactText>& info) { return info.param.name; });

TEST(HostileFile, ANulIsRefusedOnSave)
{
    ScratchFolder folder;
    const std::string path = folder.file("p.xsp");
    writeText(path, "earlier");
    // The length is given because a construction from the bare literal would stop at the NUL and
    // leave just "a". The message shows the text up to the NUL, followed by dots.
    bg::Project project(std::string("a\0b", 3));
    EXPECT_EQ(message([&] { project.saveToFile(path); }),
              "The text \"a...\" holds a NUL character, which a project file cannot carry.");
    // The refusal must come before the target is touched, so the file that was there still has its
    // content.
    EXPECT_EQ(readText(path), "earlier");
}

TEST(HostileFile, ANulIsRefusedOnLoad)
{
    // A NUL can come as a raw byte or as a numeric reference, in decimal or in hex with extra
    // zeros. The raw one needs its length, 35: 9 for the opening project tag, 6 for the name tag,
    // 3 for the text, 7 and 10 for the closing tags. The second case breaks the line to show that
    // the right one is counted.
    const struct {
        std::string file;
        const char* expected;
    } cases[] = {
        {std::string("<project><name>a\0b</name></project>", 35), "Cannot read the project: it holds a NUL"},
        {"<project>\n<name>a&#0;b</name></project>", "Cannot read the project: it holds a NUL character (line 2)"},
        {"<project><name>a&#x000;b</name></project>", "Cannot read the project: it holds a NUL character (line 1)"},
    };
    for (const auto& c : cases) {
        const std::string what = message([&] { bg::Project::loadFromText(c.file); });
        EXPECT_EQ(what.rfind(c.expected, 0), 0u) << what;
    }
    // The same bytes once more by way of a file, so that reading from disk does not cut the text
    // at the NUL either. The message is searched rather than matched from its start, since a load
    // from a path may word its beginning differently.
    ScratchFolder folder;
    const std::string path = folder.file("nul.xsp");
    writeText(path, cases[0].file);
    const std::string what = message([&] { bg::Project::load(path); });
    EXPECT_NE(what.find("NUL"), std::string::npos) << what;
}

// ---------------------------------------------------------------------------
// Requirement files

// A requirement file of one line.
std::string requirementLine(const std::string& area, const std::string& minWidth, const std::string& maxLength = "2",
                            const std::string& name = "R")
{
    return "h\n0;" + name + ";;T;" + area + ";;0;1;1;1;1;1;" + maxLength + ";" + minWidth + ";2;0;0;x\nEnd";
}

std::vector<std::shared_ptr<bg::Requirement>> readCsv(const std::string& text)
{
    // "r.csv" is merely the name for messages; the text comes from memory.
    std::istringstream in(text);
    return bg::readRequirementsCsv(in, "r.csv");
}

TEST(HostileFile, RequirementFileRefusesWhatIsNotFinite)
{
    // The third case pairs two numbers that are in range by themselves: 10000 divided by 1e-320 is
    // about 1e324, more than a double can hold. Its message therefore names the line and the room,
    // not a column. The last two cases concern the line as a whole, and no column is named there
    // either.
    const struct {
        std::string file;
        const char* expected;
    } cases[] = {
        {requirementLine("nan", "1"), "Line 2 of \"r.csv\", column \"Area\": \"nan\" is not a number"},
        {requirementLine("1", "inf"), "Line 2 of \"r.csv\", column \"Min. Width\": \"inf\" is out of range"},
        {requirementLine("1", "1e-320", "10000"),
         "Line 2 of \"r.csv\" (room \"R\"): the maximum length 1"},
        // Finite, but beyond what a floor may span: 10 km, its square for areas.
        {requirementLine("1", "1", "1e300"),
         "Line 2 of \"r.csv\", column \"Max. Length\": \"1e300\" lies beyond the limit of 10000"},
        {requirementLine("1e9", "1"), "Line 2 of \"r.csv\", column \"Area\": \"1e9\" lies beyond the limit of 1e+08"},
        {requirementLine("1", "1", "2", std::string("a\0b", 3)),
         "Line 2 of \"r.csv\": it holds a NUL character, which a requirement file cannot carry."},
        {requirementLine("1", "1", "2", "a\rb"),
         "Line 2 of \"r.csv\": it holds a carriage return within the line"},
    };
    for (const auto& c : cases) {
        const std::string what = message([&] { readCsv(c.file); });
        EXPECT_EQ(what.rfind(c.expected, 0), 0u) << what;
    }
}

TEST(HostileFile, ATinyWidthIsWrittenSoThatItReadsBack)
{
    bg::RequirementSet set;
    // A width of 4e-7 would become 0.000000 with six fixed decimals and so read back as zero. The
    // written text must keep it in a form such as 4e-07, and writing what was read back must give
    // the same text.
    set.requirements = readCsv(requirementLine("1", "4e-7"));
    EXPECT_EQ(set.requirements.front()->minWidth, 4e-7);
    const std::string written = bg::requirementsCsvText(set);
    EXPECT_NE(written.find(";4e-07;"), std::string::npos) << written;
    bg::RequirementSet again;
    again.requirements = readCsv(written);
    EXPECT_EQ(again.requirements.front()->minWidth, 4e-7);
    EXPECT_EQ(bg::requirementsCsvText(again), written);
}

// ---------------------------------------------------------------------------
// Saving onto what is already there

TEST(HostileFile, SaveWritesThroughASymbolicLink)
{
    ScratchFolder folder;
    const std::string target = folder.file("target.csv");
    const std::string link = folder.file("link.csv");
    writeText(target, "old");
    // The link holds a relative target, which is resolved from the folder of the link and not from
    // the working directory. Code that follows the link by hand has to join the two.
    fs::create_symlink("target.csv", link);
    bg::RequirementSet set;
    bg::exportRequirementsCsv(std::make_shared<bg::RequirementSet>(set), link);
    // Renaming a finished temporary file onto the link's own path would replace the link with a
    // file and leave the target at "old". Both checks are needed to see that the write went
    // through. The set is empty, so the heading is what is found.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readText(target).rfind("Index;", 0), 0u);

    // A dangling link gets its target.
    const std::string dangling = folder.file("dangling.csv");
    fs::create_symlink("new.csv", dangling);
    bg::Project("p").saveToFile(dangling);
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(bg::Project::load(folder.file("new.csv"))->name, "p");
}

TEST(HostileFile, SaveKeepsModeAndHardLinks)
{
    ScratchFolder folder;
    const std::string path = folder.file("p.xsp");
    // The file has to exist beforehand, because its mode is what the save must keep. With 0600 it
    // differs from what a new file gets under the common umask of 022, which is 0644.
    writeText(path, "old");
    ::chmod(path.c_str(), 0600);
    bg::Project("p").saveToFile(path);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask 07777 drops the file type bits from st_mode and keeps the permission, setuid,
    // setgid and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    const std::string second = folder.file("second.xsp");
    // Two names now share one file. A save that put a new file in place of the first name would
    // leave "p" under the second, so loading the second and finding "q" shows that the shared file
    // itself was written.
    fs::create_hard_link(path, second);
    bg::Project("q").saveToFile(path);
    EXPECT_EQ(bg::Project::load(second)->name, "q");
    EXPECT_EQ(fs::hard_link_count(path), 2u);
}

TEST(HostileFile, SaveRefusesWhatIsNotARegularFile)
{
    ScratchFolder folder;
    const std::string fifo = folder.file("fifo");
    // Opening a FIFO for writing normally blocks until some reader opens it. The save must
    // therefore look at the file type first, or this test would hang instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(message([&] { bg::Project("p").saveToFile(fifo); }),
              "Cannot save \"" + fifo + "\": it is not a regular file.");
    EXPECT_TRUE(fs::is_fifo(fifo));
    const std::string folderPath = folder.file("folder");
    fs::create_directory(folderPath);
    EXPECT_EQ(message([&] { bg::Project("p").saveToFile(folderPath); }),
              "Cannot save \"" + folderPath + "\": it is not a regular file.");
    // Writing to this device would succeed and discard everything, so the user would believe the
    // project saved.
    EXPECT_EQ(message([&] { bg::Project("p").saveToFile("/dev/null"); }),
              "Cannot save \"/dev/null\": it is not a regular file.");
    // The two entries are the FIFO and the folder made above.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 2) << "no temporary file is left behind";
}

TEST(HostileFile, ANameNearTheLongestAFolderTakesIsSaved)
{
    // The temporary file's name does not grow with the target's.
    ScratchFolder folder;
    // The name has 246 + 4 = 250 characters, and common file systems allow 255 bytes. A temporary
    // name made by adding more than five characters to it would be too long. The first save below
    // creates the file and the second replaces its content, so both ways are tried.
    const std::string path = folder.file(std::string(246, 'p') + ".xsp");
    bg::Project("p").saveToFile(path);
    bg::Project("q").saveToFile(path);
    EXPECT_EQ(bg::Project::load(path)->name, "q");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1) << "no temporary file is left behind";
}

} // namespace
