/*
 * Pins down the rules that turn a building, a requirement set and a proposal's rooms into
 * verdicts, table rows, graphs and user texts. The tests change no shared state: each builds its
 * own model through the fixtures, applies one rule, and runs through a table of cases where the
 * rule has several branches. A room's level, or bg::anyFloor, decides whether its area counts for
 * one floor or only for the whole building, and the space and infeasibility tests turn on that
 * split. Many expected numbers rest on the default outer wall of 0.36 m and the 90 % usable share,
 * so a change to either alters them.
 */
#include "proposal/ProposalRules.h"
#include "requirements/RequirementTable.h"
#include "requirements/RoomForm.h"

#include "support/ModelFixtures.h"

#include "export/IfcExporter.h"
#include "layouter/Layouter.h"
#include "model/BuildingParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace kovra_test;

// ---- the space check ------------------------------------------------------

struct SpaceCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::vector<std::vector<Vec2>> floors;       // levels 0, 1, ...
    // The position in this list becomes the requirement's index. A level of bg::anyFloor ties the
    // room to no floor, so its area enters only the sum for the whole building.
    std::vector<std::pair<int, double>> rooms;   // (level, target area)
    bool passed;
    // Compared as a whole text. A passing check must leave it empty, and a failing one names a
    // single floor or the building, even when several floors are short.
    const char* message;
};

// A 10 x 10 floor keeps (10 - 2 x 0.36)^2 = 86.1184 m2 inside its outer
// wall, of which 90 % (77.50656 m2) counts.
const SpaceCase spaceCases[] = {
    {"FitsOnBothFloors", {rectContour(10, 10), rectContour(10, 10)}, {{0, 40}, {1, 40}}, true, ""},
    {"FirstFailingFloorInFloorOrderIsNamed",
     {rectContour(10, 10), rectContour(10, 10), rectContour(10, 10)},
     {{1, 80}, {2, 80}},
     false,
     "Not enough space on floor 1 to meet the area requirements."},
    {"FloorThatShrinksToNothingFailsWithARoom",
     {rectContour(10, 10), rectContour(0.5, 0.5)},
     {{1, 1}},
     false,
     "Not enough space on floor 1 to meet the area requirements."},
    {"FloorThatShrinksToNothingPassesWithoutRooms", {rectContour(10, 10), rectContour(0.5, 0.5)}, {{0, 20}}, true, ""},
    {"AnyFloorRoomsCountOnlyInTheTotal",
     {rectContour(10, 10), rectContour(10, 10)},
     {{0, 70}, {1, 70}, {bg::anyFloor, 20}},
     false,
     "Not enough space for the whole building to meet the area requirements."},
    {"AnyFloorRoomsThatFitTheTotalPass", {rectContour(10, 10), rectContour(10, 10)}, {{bg::anyFloor, 150}}, true, ""},
};

// An empty fixture that only carries the case. Its tests register under "Cases/SpaceCheckTest", so
// the plain TESTs below can use the name SpaceCheckTest without mixing two fixtures in one suite.
class SpaceCheckTest : public ::testing::TestWithParam<SpaceCase> {};

// Runs each row through checkSpace. In AnyFloorRoomsCountOnlyInTheTotal both floors pass alone (70
// against 77.51), but 70 + 70 + 20 = 160 exceeds 2 x 77.51 = 155.01, so the building is named.
// With 150 m2 of any-floor rooms no single floor could hold the sum, yet the total can.
TEST_P(SpaceCheckTest, ComparesTheUsableAreaWithTheTargetAreas)
{
    const SpaceCase& c = GetParam();
    auto building = makeBuilding(c.floors);
    std::vector<std::shared_ptr<bg::Requirement>> requirements;
    // The loop index serves as the requirement index, so indices run from 0 without gaps, in the
    // order of the case's rooms.
    for (std::size_t i = 0; i < c.rooms.size(); ++i)
        requirements.push_back(makeRequirement(static_cast<int>(i), "Room", c.rooms[i].second, c.rooms[i].first));
    const SpaceCheck check = checkSpace(building, *makeRequirementSet(requirements));
    EXPECT_EQ(check.passed, c.passed);
    EXPECT_EQ(check.message, c.message);
}

// The name generator replaces the default numbering, so a failure is reported by its case name
// instead of a position that shifts when a row is inserted.
INSTANTIATE_TEST_SUITE_P(Cases, SpaceCheckTest, ::testing::ValuesIn(spaceCases),
                         [](const ::testing::TestParamInfo<SpaceCase>& info) { return info.param.name; });

// The wall must be read from the building passed in and not from the defaults: 80 m2 exceeds the
// 77.51 m2 left by the default wall, but fits once the wall is 0 and 100 x 0.9 = 90 m2 count.
TEST(SpaceCheckTest, UsesTheBuildingsOwnOuterWall)
{
    auto building = makeRectBuilding(10, 10);
    auto set = makeRequirementSet({makeRequirement(0, "Hall", 80)});
    EXPECT_FALSE(checkSpace(building, *set).passed);
    building->parameters.outerWallStrength = 0.0; // 90 m2 usable
    EXPECT_TRUE(checkSpace(building, *set).passed);
}

TEST(SpaceCheckTest, EqualityAndTheRoomDialogsToleranceFitOnTheFloorAndInTheTotal)
{
    // The room dialog takes an area up to spaceTolerance above the space left
    // (it shows and prefills areas to the hundredth): so does the check.
    auto building = makeRectBuilding(10, 10, 2);
    building->parameters.outerWallStrength = 0.0; // 90 m2 count on each floor
    // Both values are taken from spaceTolerance itself, a fifth of it to either side of the limit,
    // so the test follows a change of the constant and does not depend on rounding exactly at the
    // limit.
    const double within = 90 + 0.8 * spaceTolerance, beyond = 90 + 1.2 * spaceTolerance;
    EXPECT_TRUE(checkSpace(building, *makeRequirementSet({makeRequirement(0, "Hall", 90, 0)})).passed);
    EXPECT_TRUE(checkSpace(building, *makeRequirementSet({makeRequirement(0, "Hall", within, 0)})).passed);
    EXPECT_FALSE(checkSpace(building, *makeRequirementSet({makeRequirement(0, "Hall", beyond, 0)})).passed);
    // Floor 0 is exactly full, so the any-floor room has 180 - 90 = 90 m2 left in the total. The
    // tolerance counts once for the building: if it were added per floor, the "beyond" case below,
    // 1.2 tolerances over, would pass.
    EXPECT_TRUE(checkSpace(building, *makeRequirementSet({makeRequirement(0, "Hall", 90, 0),
                                                         makeRequirement(1, "Loft", within, bg::anyFloor)}))
                    .passed);
    EXPECT_FALSE(checkSpace(building, *makeRequirementSet({makeRequirement(0, "Hall", 90, 0),
                                                          makeRequirement(1, "Loft", beyond, bg::anyFloor)}))
                     .passed);
}

// Compares two separate checks with each other instead of with fixed results: the one the room
// dialog makes for a single area, and checkSpace on a set holding just that room. If they parted,
// the dialog could accept a room that the later check refuses.
TEST(SpaceCheckTest, AgreesWithTheRoomDialogsCheckOnEveryArea)
{
    struct Case {
        const char* name;
        std::shared_ptr<bg::Building> building;
        int level;
    };
    // The inner side is 5.72 - 2 x 0.36 = 5 m, so 25 x 0.9 = 22.5 m2 count. The subtraction is not
    // exact in binary floating point, which makes the area equal to the space left a sensitive
    // case.
    auto thickWall = makeRectBuilding(5.72, 5.72);
    thickWall->parameters.outerWallStrength = 0.36;
    const Case cases[] = {{"10 x 10", makeRectBuilding(10, 10), 0},
                          {"14 x 10, upper floor", makeRectBuilding(14, 10, 2), 1},
                          {"5.72 x 5.72, 0.36 wall", thickWall, 0},
                          {"L shape", makeLShapedBuilding(15, 15, 5, 5), 0}};
    for (const Case& c : cases) {
        const auto empty = makeRequirementSet({});
        // The space left on the floor for an empty set, taken from the same function family the
        // dialog uses, so the sample areas sit right around the limit of each shape.
        const double space = remainingFloorArea(*c.building, *empty, c.level);
        // The samples lie below, on and above the limit. 0.004 and 0.006 fall on either side of
        // half a hundredth, where an area shown to two decimals rounds down or up.
        for (const double area : {space - 0.01, space, space + 0.004, space + 0.006, space + 0.01}) {
            // areaCheckMessage yields a message only when it objects, so no message means that the
            // dialog takes the area.
            const bool dialogTakes = !areaCheckMessage(c.building.get(), *empty, nullptr, area, c.level);
            const auto set = makeRequirementSet({makeRequirement(0, "Room", area, c.level)});
            EXPECT_EQ(checkSpace(c.building, *set).passed, dialogTakes) << c.name << ", area " << area;
        }
    }
}

// ---- rooms of another requirement --------------------------------------

TEST(RoomsOfTheSetTest, ChangedSetsNoLongerMatchAndTheirStaleRoomsAreNotShown)
{
    struct Case {
        const char* name;
        // A plain function pointer: the lambdas in the table convert to it only as long as they
        // capture nothing.
        void (*change)(bg::RequirementSet&);
        bool matching;
        // Expected in the order of the table, read from its second column. A room appears only
        // while its requirement object is still in the set.
        std::vector<std::string> shown; // names of the rooms table
    };
    // Rooms are tied to requirement objects, not to names or indices. BedRenamed keeps the object,
    // so its room shows the new name although the set no longer matches. BedReplaced puts an equal
    // but new object in the same place, and the old room vanishes from the table.
    const Case cases[] = {
        {"Unchanged", [](bg::RequirementSet&) {}, true, {"Living", "Bath", "Bed"}},
        // Bed is renumbered to 1 and the room "Bath" holds index 1: the
        // room made for Bed still stands for it, the room "Bath" for nothing.
        {"BathRemoved", [](bg::RequirementSet& set) { removeRequirementByIndex(set, 1); }, false, {"Living", "Bed"}},
        {"StudyAdded",
         [](bg::RequirementSet& set) { set.requirements.push_back(makeRequirement(3, "Study", 10)); },
         false,
         {"Living", "Bath", "Bed"}},
        {"BedRenamed", [](bg::RequirementSet& set) { set.requirements[2]->name = "Guest"; }, false,
         {"Living", "Bath", "Guest"}},
        {"BedReplaced",
         [](bg::RequirementSet& set) { set.requirements[2] = makeRequirement(2, "Bed", 14); },
         false,
         {"Living", "Bath"}},
    };
    for (const Case& c : cases) {
        // A new set for each case, because the change edits it in place and would otherwise carry
        // over into the next one.
        auto set = makeRequirementSet(
            {makeRequirement(0, "Living", 30), makeRequirement(1, "Bath", 8), makeRequirement(2, "Bed", 14)});
        // The proposal must be made before the change: its rooms then belong to the old state
        // while the set it holds moves on, which is the mismatch under test.
        auto proposal = makeProposal(makeRectBuilding(14, 10), set);
        c.change(*set);
        EXPECT_EQ(roomsMatchSet(*proposal), c.matching) << c.name;
        std::vector<std::string> shown;
        for (const RoomRow& row : roomRows(*proposal))
            shown.push_back(row[1]);
        EXPECT_EQ(shown, c.shown) << c.name;

        // Rebuilding makes the rooms anew from the changed set, so whatever the change was, the
        // two match again and every requirement has exactly one row.
        proposal->rebuildLayoutsAndRooms();
        EXPECT_TRUE(roomsMatchSet(*proposal)) << c.name;
        EXPECT_EQ(roomRows(*proposal).size(), set->requirements.size()) << c.name;
    }
    auto withoutSet = makeProposal(makeRectBuilding(14, 10), makeRequirementSet({makeRequirement(0, "Living", 30)}));
    // Without a set there is nothing the rooms could disagree with: the proposal counts as
    // matching and its one room stays listed.
    withoutSet->requirementSet.reset();
    EXPECT_TRUE(roomsMatchSet(*withoutSet));
    EXPECT_EQ(roomRows(*withoutSet).size(), 1u);
}

// ---- why a model is infeasible ------------------------------------------

TEST(InfeasibilityReasonsTest, NameTheFloorAndTheSum)
{
    // A 10 x 10 floor with the default outer wall: 77.51 m2 net, 9.28 m a side inside.
    struct Case {
        const char* name;
        int floors;
        std::vector<std::pair<int, double>> rooms; // (level, target area): bounds 0.8 and 1.5 times it
        // The largest areas matter only when this is on, since only then must the rooms cover the
        // floor. The smallest areas are summed in either mode.
        bool fillAll;
        // The whole list is compared, so a reason too many fails as well as a missing one. Empty
        // means that no reason is known.
        std::vector<std::string> reasons;
    };
    // The sums use the bounds, not the targets: (60 + 50) x 0.8 = 88 is too much for a floor, 30 x
    // 1.5 = 45 too little to fill one. In the last case neither floor is reported, though floor 1
    // has no room of its own, because any-floor rooms may go there; only (20 + 30) x 1.5 = 75
    // against 155.01 for the building is.
    const Case cases[] = {
        {"FitsWithoutFillAll", 1, {{0, 30}}, false, {}},
        {"SmallestAreasExceedTheFloor",
         2,
         {{0, 30}, {1, 60}, {1, 50}},
         false,
         {"Floor 1: the rooms' smallest areas add up to 88.00 m\u00b2, more than its net area of 77.51 m\u00b2."}},
        {"FillAllWithLargestAreasShort",
         2,
         {{0, 60}, {1, 30}},
         true,
         {"Floor 1: with \"Fill All\" on, the rooms' largest areas add up to only 45.00 m\u00b2, less than its net "
          "area of 77.51 m\u00b2."}},
        {"FillAllWithAnEmptyFloor",
         2,
         {{0, 60}},
         true,
         {"Floor 1: with \"Fill All\" on, the rooms' largest areas add up to only 0.00 m\u00b2, less than its net "
          "area of 77.51 m\u00b2."}},
        {"AnyFloorRoomsCountForTheWholeBuildingOnly",
         2,
         {{0, 60}, {bg::anyFloor, 90}, {bg::anyFloor, 50}},
         false,
         {"The whole building: the rooms' smallest areas add up to 160.00 m\u00b2, more than its net area of "
          "155.01 m\u00b2."}},
        {"AnyFloorRoomsMayFillAFloorButNotTheBuilding",
         2,
         {{0, 20}, {bg::anyFloor, 30}},
         true,
         {"The whole building: with \"Fill All\" on, the rooms' largest areas add up to only 75.00 m\u00b2, less "
          "than its net area of 155.01 m\u00b2."}},
    };
    for (const Case& c : cases) {
        auto building = makeRectBuilding(10, 10, c.floors);
        std::vector<std::shared_ptr<bg::Requirement>> requirements;
        for (std::size_t i = 0; i < c.rooms.size(); ++i)
            requirements.push_back(makeRequirement(static_cast<int>(i), "Room", c.rooms[i].second, c.rooms[i].first));
        EXPECT_EQ(infeasibilityReasons(*building, *makeRequirementSet(requirements), c.fillAll), c.reasons) << c.name;
    }
}

// Here the areas are no obstacle, as 0.8 x (20 + 10) = 24 m2 is far below the floor's net area, so
// the sides alone give the reason. Length is held against 9.28 m and width against 5.28 m as they
// stand: 5.50 m is too wide, although it would fit along the longer side.
TEST(InfeasibilityReasonsTest, ARoomWhoseSmallestSidesExceedTheFloor)
{
    auto building = makeRectBuilding(10, 6);
    auto hall = makeRequirement(0, "Hall", 20);
    hall->minLength = 4;
    hall->minWidth = 5.5; // the floor is 5.28 m deep inside its outer walls
    auto study = makeRequirement(1, "Study", 10);
    EXPECT_EQ(infeasibilityReasons(*building, *makeRequirementSet({hall, study}), false),
              std::vector<std::string>{"Floor 0: room \"Hall\" is at least 4.00 x 5.50 m, more than the floor's "
                                       "9.28 x 5.28 m inside its outer walls."});
}

// One any-floor room is enough to need the mode that also chooses floors. With a level fixed for
// each room, even on different floors, the fixed mode is expected.
TEST(LayouterModeTest, AnyFloorRequirementSelectsFloorAssignment)
{
    EXPECT_EQ(layouterModeFor(*makeRequirementSet({makeRequirement(0, "A", 10, 0), makeRequirement(1, "B", 10, 1)})),
              fixedFloorMode);
    EXPECT_EQ(layouterModeFor(*makeRequirementSet({makeRequirement(0, "A", 10, 0),
                                                   makeRequirement(1, "B", 10, bg::anyFloor)})),
              floorAssignmentMode);
}

// ---- formatters -----------------------------------------------------------

struct DifferenceCase {
    double expected;
    double area;
    const char* text;
};

// The percentage is (area - expected) / expected, so 15 of 20 gives -25.00%. Exact equality gives
// "0.0" without a percent sign, also for 0 of 0, while 3 of 0 has no ratio and gives "n/a". A
// deviation that rounds to zero must not appear as "-0.00%".
TEST(FormatDifferenceTest, SignPercentZeroAndNothingExpected)
{
    const DifferenceCase cases[] = {
        {20.0, 0.0, "-100.00%"}, {20.0, 15.0, "-25.00%"}, {20.0, 25.0, "25.00%"},
        {20.0, 20.0, "0.0"},     {0.0, 0.0, "0.0"},       {0.0, 3.0, "n/a"},
        // Within rounding of the target, either side: no sign.
        {20.0, 20.0 - 1e-9, "0.00%"}, {20.0, 20.0 + 1e-9, "0.00%"}, {20.0, 19.99, "-0.05%"},
    };
    for (const DifferenceCase& c : cases)
        EXPECT_EQ(formatDifference(c.expected, c.area), c.text) << c.expected << " / " << c.area;
}

TEST(TableRowsTest, UnplacedRoomsAndTheirLevels)
{
    auto proposal = makeProposal(makeRectBuilding(10, 8, 2),
                                 makeRequirementSet({makeRequirement(0, "Living", 16, 0),
                                                     makeRequirement(1, "Study", 9, 1),
                                                     makeRequirement(2, "Store", 0, 1)}));
    proposal->rooms[2]->requirement->targetLength = 0.0;

    // Before any run every room has a zero rectangle, which uses no area.
    const double t = getBuildingParameters().innerWallStrength;
    // Levels come top first, so row 0 of the table below is level 1 and row 1 is the ground floor.
    EXPECT_EQ(levelsTableLevels(*proposal), (std::vector<int>{1, 0}));
    // A rectangle of 0 x 0 needs care here: taking a wall of 0.2 off both sides would give (-0.2)
    // x (-0.2) = 0.04 m2 for each unplaced room instead of the expected 0.
    const std::vector<LevelRow> levels = levelRows(*proposal, t);
    ASSERT_EQ(levels.size(), 2u);
    // The floor area is (10 - 0.72) x (8 - 0.72) = 9.28 x 7.28 = 67.5584, without the 90 % share
    // that the space check applies. The second column counts the level's rooms, Study and Store.
    EXPECT_EQ(levels[0], (LevelRow{"1", "2", "67.5584", "0.0000", "67.5584"}));
    EXPECT_EQ(levels[1][0], "0");
    EXPECT_EQ(levels[1][1], "1");
    EXPECT_EQ(levels[1][3], "0.0000");

    const std::vector<RoomRow> rooms = roomRows(*proposal);
    ASSERT_EQ(rooms.size(), 3u);
    // The columns are index, name, type, level, area, target area and difference. An unplaced room
    // has area 0, so it misses its whole target: -100.00%.
    EXPECT_EQ(rooms[0], (RoomRow{"0", "Living", "Bedroom", "0", "0.00", "16.00", "-100.00%"}));
    EXPECT_EQ(rooms[2][5], "0.00");
    EXPECT_EQ(rooms[2][6], "0.0") << "nothing expected and nothing there";
}

TEST(TableRowsTest, PlacedRoomsUseTheirRectanglesAndInnerContours)
{
    auto proposal = makeProposal(makeRectBuilding(10, 8), makeRequirementSet({makeRequirement(0, "Living", 16),
                                                                              makeRequirement(1, "Bath", 9)}));
    placeRoom(proposal, proposal->rooms[0], {0, 0}, {5.2, 4.2}, 0);
    placeRoom(proposal, proposal->rooms[1], {5.2, 0}, {3.2, 3.2}, 0);
    // The rooms table reads the inner contours, which do not follow from placing a room by itself
    // in this test, so they are brought up to date before any row is read.
    for (const auto& room : proposal->rooms)
        room->updateInnerContour();

    // Used Area = (5.2 - 0.2)(4.2 - 0.2) + (3.2 - 0.2)(3.2 - 0.2) = 20 + 9.
    EXPECT_DOUBLE_EQ(usedArea(proposal->rooms, 0, 0.2), 29.0);
    // The levels table gets its used area from the rectangles and the wall passed in, and must
    // agree with usedArea above.
    EXPECT_EQ(levelRows(*proposal, 0.2)[0][3], "29.0000");
    const std::vector<RoomRow> rooms = roomRows(*proposal);
    EXPECT_EQ(rooms[0][4], "20.00") << "the inner contour, half a wall in on every side";
    // 20 m2 against a target of 16 is 4 / 16 = 25 % too much. The room's full rectangle, 5.2 x 4.2
    // = 21.84, would give 36.50% instead.
    EXPECT_EQ(rooms[0][6], "25.00%");
}

TEST(TableRowsTest, SolutionsAreNumberedFromZero)
{
    // The number is the position in the recorded list, counted from 0, so the rows keep the order
    // of recording and the last one here holds the lowest objective.
    const std::vector<Solution> recorded{{3.5, {}}, {2.25, {}}, {1.0, {}}};
    const std::vector<SolutionRow> rows = solutionRows(recorded);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (SolutionRow{"0", "3.5000"}));
    EXPECT_EQ(rows[2], (SolutionRow{"2", "1.0000"}));
    EXPECT_EQ(currentSolutionText(2), "Current solution: 2");
    // A negative number stands for no current solution: the label stays, but no number follows it.
    EXPECT_EQ(currentSolutionText(-1), "Current solution: ");
}

TEST(TableRowsTest, LevelsRunFromTheTopAndSkipLevelsWithoutLayout)
{
    auto proposal = makeProposal(makeRectBuilding(10, 8, 4), makeRequirementSet({makeRequirement(0, "A", 10)}));
    EXPECT_EQ(levelsTableLevels(*proposal), (std::vector<int>{3, 2, 1, 0}));
    // Leaves three layouts for levels 0, 2 and 3. The table must take the level from each layout:
    // positions in the list would give 2, 1, 0.
    proposal->layouts.erase(proposal->layouts.begin() + 1); // level 1
    EXPECT_EQ(levelsTableLevels(*proposal), (std::vector<int>{3, 2, 0}));
    EXPECT_EQ(levelRows(*proposal, 0.2).size(), 3u);
}

// ---- topology -------------------------------------------------------------

// Four rooms: 0 and 1 on level 0, 2 and 3 on level 1; 0-1, 0-2, 2-3 and an
// entry beyond the set; the entries after a -1 are never read.
std::shared_ptr<bg::Proposal> topologyProposal()
{
    // The lists in braces name neighbours by requirement index. Hall's 3 comes after the -1 and is
    // ignored, and Bed's 7 has no requirement. "Library" is the type without a colour of its own
    // that the fill test relies on.
    auto proposal = makeProposal(makeRectBuilding(10, 8, 2),
                                 makeRequirementSet({makeRequirement(0, "Hall", 10, 0, {1, 2, -1, 3}, "Entrance"),
                                                     makeRequirement(1, "Kitchen", 10, 0, {0}, "Kitchen and cleaning"),
                                                     makeRequirement(2, "Bed", 10, 1, {3, 7}, "Bedroom"),
                                                     makeRequirement(3, "Study", 10, 1, {-1}, "Library")}));
    return proposal;
}

TEST(TopologyTest, AllLevelsShowEveryRequirementAndEveryEdge)
{
    auto proposal = topologyProposal();
    // The first 0 asks for all levels, so the level given last has no effect on which nodes
    // appear: rooms of level 1 are included too.
    const TopologyGraph graph = topologyGraph(*proposal->requirementSet, proposal->rooms, 0, 0);
    ASSERT_EQ(graph.nodes.size(), 4u);
    EXPECT_EQ(graph.nodes[1].name, "Kitchen");
    EXPECT_EQ(graph.nodes[1].requirementIndex, 1);
    EXPECT_EQ(graph.nodes[0].fill.r, 1.0);
    EXPECT_EQ(graph.nodes[1].fill.g, 1.0);
    EXPECT_EQ(graph.nodes[3].fill.b, 1.0) << "an unknown type is white";
    // Edges are directed and come in the order of the nodes and then of their lists. 2-3 is listed
    // by Bed alone and gives one edge, 0-1 is listed by both ends and gives two.
    EXPECT_EQ(graph.edges, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 0}, {2, 3}}))
        << "a pair listing each other gives two edges; an index beyond the set gives none";
}

TEST(TopologyTest, OneLevelShowsItsRoomsNumberedAmongThemselves)
{
    auto proposal = topologyProposal();
    // With a single level shown, edges refer to positions among the visible nodes. Bed and Study,
    // requirements 2 and 3, become nodes 0 and 1, so the edge 2-3 reads {0, 1}; requirementIndex
    // keeps the way back to the set.
    const TopologyGraph upper = topologyGraph(*proposal->requirementSet, proposal->rooms, 1, 1);
    ASSERT_EQ(upper.nodes.size(), 2u);
    EXPECT_EQ(upper.nodes[0].requirementIndex, 2);
    EXPECT_EQ(upper.nodes[1].requirementIndex, 3);
    EXPECT_EQ(upper.edges, (std::vector<std::pair<int, int>>{{0, 1}}));

    const TopologyGraph lower = topologyGraph(*proposal->requirementSet, proposal->rooms, 1, 0);
    ASSERT_EQ(lower.nodes.size(), 2u);
    EXPECT_EQ(lower.edges, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}}))
        << "the edge from the hall to the bedroom upstairs is dropped";
}

TEST(TopologyTest, ColoursOfTheRoomTypes)
{
    EXPECT_DOUBLE_EQ(topologyColour("Live and eat").g, 0.59);
    EXPECT_DOUBLE_EQ(topologyColour("Bedroom").r, 0.98);
    EXPECT_DOUBLE_EQ(topologyColour("Stair").b, 0.5);
    EXPECT_DOUBLE_EQ(topologyColour("Garden").b, 0.0);
    EXPECT_DOUBLE_EQ(topologyColour("Corridor").g, 0.0);
}

// ---- export ---------------------------------------------------------------

TEST(ExportFilterTest, FilterToSchema)
{
    // A filter number outside the two known ones, whether too large or negative, must give
    // noExportSchema and not fall back to one of the schemas.
    const std::pair<int, int> cases[] = {{0, bgexport::schemaIfc4}, {1, bgexport::schemaIfc2x3},
                                         {2, noExportSchema}, {-1, noExportSchema}};
    for (const auto& [filter, schema] : cases)
        EXPECT_EQ(exportSchemaForFilter(filter), schema) << "filter " << filter;
}

} // namespace

namespace {

TEST(SearchProgressTest, LinesTellFoundBestAndWhereTheSearchStands)
{
    struct Case {
        const char* name;
        SearchProgress progress;
        bool stopping;
        // One entry each for the count, the best objective and the state of the search, in the
        // order in which they are shown.
        std::array<std::string, 3> expected;
    };
    SearchProgress none;
    SearchProgress three;
    // The gap keeps its initial value here, which must read as "not known" and add nothing to the
    // line.
    three.layouts = 3;
    three.hasObjective = true;
    three.bestObjective = 41.25;
    // A gap is a fraction: 3.4 means 340 % and is left out while running, 0.125 is shown as 12.5
    // %.
    SearchProgress wideGap = three;
    wideGap.gap = 3.4;
    SearchProgress narrowGap = three;
    narrowGap.gap = 0.125;
    SearchProgress optimal = three;
    optimal.gap = 0.0;
    optimal.optimal = true;
    // The state line has a fixed precedence: a proven optimum comes before stopping, and stopping
    // before the gap. The same narrowGap therefore shows its 12.5 % only while nobody has asked to
    // stop.
    const Case cases[] = {
        {"nothing yet", none, false, {"Layouts found: 0", "Best objective: none yet", "Search: running"}},
        {"a gap above 100 % says nothing", wideGap, false,
         {"Layouts found: 3", "Best objective: 41.2500", "Search: running"}},
        {"no gap known", three, false, {"Layouts found: 3", "Best objective: 41.2500", "Search: running"}},
        {"a gap below 100 %", narrowGap, false,
         {"Layouts found: 3", "Best objective: 41.2500", "Search: running, within 12.5 % of the best possible"}},
        {"stopping", narrowGap, true,
         {"Layouts found: 3", "Best objective: 41.2500", "Search: stopping after this step..."}},
        {"optimal", optimal, false,
         {"Layouts found: 3", "Best objective: 41.2500", "Search: optimal, no better layout exists"}},
        {"optimal wins over stopping", optimal, true,
         {"Layouts found: 3", "Best objective: 41.2500", "Search: optimal, no better layout exists"}},
    };
    for (const Case& row : cases)
        EXPECT_EQ(searchProgressLines(row.progress, row.stopping), row.expected) << row.name;
}

// The arguments are the count, whether the run was stopped and whether the result is optimal.
// Optimal outweighs stopped, since nothing was lost by stopping. Only a count of 1 takes the
// singular; 0 takes the plural.
TEST(SearchProgressTest, EndOfRunSaysStoppedOrOptimal)
{
    EXPECT_EQ(runEndText(4, false, false), "Optimization finished. 4 solutions are found.");
    EXPECT_EQ(runEndText(4, true, false), "Optimization stopped. 4 solutions are found.");
    EXPECT_EQ(runEndText(1, true, true), "Optimization finished: the best layout is optimal. 1 solution is found.");
    EXPECT_EQ(runEndText(0, false, false), "Optimization finished. 0 solutions are found.");
}

TEST(SearchProgressTest, AfterStopTheNoticeAndThePageGiveTheGap)
{
    struct Case {
        const char* name;
        SearchProgress progress;
        // Affects only the notice: the gap is added there when a run was stopped short of the
        // optimum. The kept-layout text gives the gap either way, as the last case shows.
        bool stopped;
        const char* notice;
        const char* kept;
    };
    SearchProgress none;
    SearchProgress known;
    known.layouts = 5;
    known.hasObjective = true;
    known.gap = 0.159;
    SearchProgress tiny = known;
    // 0.0001 is 0.01 %, which one decimal would print as 0.0 and so pass for optimal. The text
    // must say 0.1 instead.
    tiny.gap = 0.0001;
    SearchProgress wide = known;
    wide.gap = 2.5;
    SearchProgress unknown = known;
    // A negative gap means that no bound is known yet. It must be told apart from 0, which would
    // claim that nothing better exists.
    unknown.gap = -1.0;
    SearchProgress optimal = known;
    optimal.gap = 0.0;
    optimal.optimal = true;
    const Case cases[] = {
        {"stopped within the gap", known, true,
         "Optimization stopped. 5 solutions are found. The kept layout is within 15.9 % of the best possible.",
         "Kept layout: within 15.9 % of the best possible"},
        {"a tiny gap is never shown as none", tiny, true,
         "Optimization stopped. 5 solutions are found. The kept layout is within 0.1 % of the best possible.",
         "Kept layout: within 0.1 % of the best possible"},
        {"a gap above 100 %", wide, true,
         "Optimization stopped. 5 solutions are found. The kept layout may be more than 100 % away from the "
         "best possible.",
         "Kept layout: more than 100 % away from the best possible"},
        {"no bound yet", unknown, true,
         "Optimization stopped. 5 solutions are found. How far the kept layout is from the best possible is "
         "not known yet.",
         "Kept layout: distance from the best possible not known yet"},
        {"stopped before any layout", none, true,
         "Optimization stopped. 0 solutions are found. No layout was found yet.", ""},
        {"optimal needs no gap", optimal, true,
         "Optimization finished: the best layout is optimal. 5 solutions are found.",
         "Kept layout: optimal, no better layout exists"},
        {"a run that ended by itself", known, false, "Optimization finished. 5 solutions are found.",
         "Kept layout: within 15.9 % of the best possible"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(runEndNotice(row.progress, row.stopped), row.notice) << row.name;
        EXPECT_EQ(keptLayoutText(row.progress), row.kept) << row.name;
    }
}

TEST(SearchProgressTest, TheWidestLinesCoverEveryLineShown)
{
    // For each line there is a list of candidate texts. If room is reserved by them, a line that
    // outgrew its candidates would no longer fit, so each shown line is held against the longest
    // of its own list.
    const auto widest = widestSearchProgressLines();
    // Length is counted in bytes of the string, not in pixels, so this is a check on the texts and
    // not on any font.
    auto longest = [](const std::vector<std::string>& lines) {
        std::size_t most = 0;
        for (const std::string& line : lines)
            most = std::max(most, line.size());
        return most;
    };
    SearchProgress shown;
    shown.layouts = 123;
    shown.hasObjective = true;
    shown.bestObjective = -4321.5;
    // Goes through 4 x 2 x 2 = 16 states. 0.9999 is just under the 100 % up to which a gap is
    // shown, 3.0 is beyond it. The minus sign and four digits of the objective and the three-digit
    // count lengthen the other lines.
    for (double gap : {0.0, 0.159, 0.9999, 3.0})
        for (bool stopping : {false, true})
            for (bool diagnosing : {false, true}) {
                shown.gap = gap;
                shown.diagnosing = diagnosing;
                const auto lines = searchProgressLines(shown, stopping);
                for (std::size_t i = 0; i < lines.size(); ++i)
                    EXPECT_LE(lines[i].size(), longest(widest[i])) << lines[i];
            }
}

TEST(ExportFeedbackTest, OneWarningForAProposalWithoutLayout)
{
    // The first three follow from rooms without space and are replaced by one warning if there is
    // no layout. The slab warning has another cause and must survive.
    const std::vector<std::string> given = {"Room \"Hall\" on storey 0 gets no space: it has no inner outline.",
                                            "Room \"Bath\" on storey 0 gets no space: it has no inner outline.",
                                            "The entrance \"Door\" on storey 0 gets no door: no wall runs along it.",
                                            "The slab under storey 1 leaves out 2 m2."};
    EXPECT_EQ(exportWarnings(true, given), given);
    const std::vector<std::string> once = exportWarnings(false, given);
    ASSERT_EQ(once.size(), 2u);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the sentence free.
    EXPECT_EQ(once[0].rfind("This proposal has no layout yet: ", 0), 0u) << once[0];
    EXPECT_EQ(once[1], given[3]);
    // The warning about the missing layout does not depend on others being there: an empty list
    // still gives one.
    EXPECT_EQ(exportWarnings(false, {}).size(), 1u);
    EXPECT_EQ(exportedText("house.ifc", bgexport::schemaIfc4), "Exported \"house.ifc\" as IFC4.");
    EXPECT_EQ(exportedText("old.ifc", bgexport::schemaIfc2x3), "Exported \"old.ifc\" as IFC2X3.");
    // Every warning is listed whole, however long or many.
    const std::string longOne(400, 'x');
    EXPECT_EQ(exportReportText({longOne}), "Note on the file:\n\u2022 " + longOne);
    // Both sides count bytes, so the bullet's several UTF-8 bytes cancel out. The length adds up
    // only if all 30 lines are there with nothing cut or added, such as a closing line break.
    EXPECT_EQ(exportReportText(std::vector<std::string>(30, "w")).size(),
              std::string("Notes on the file:").size() + 30 * std::string("\n\u2022 w").size());
}

TEST(ExportFeedbackTest, ALayoutIsAnyRoomWithARectangle)
{
    auto proposal = makeProposal(makeRectBuilding(10, 8), makeRequirementSet({makeRequirement(0, "Hall", 8),
                                                                              makeRequirement(1, "Bath", 6)}));
    EXPECT_FALSE(hasLayout(*proposal));
    // A size on one room is enough, even with the first room still at zero and no position set.
    proposal->rooms[1]->size = {2, 3};
    EXPECT_TRUE(hasLayout(*proposal));
}

} // namespace
