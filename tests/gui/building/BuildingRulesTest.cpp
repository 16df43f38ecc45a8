// The building page's rules on the model, without a window.
#include "building/BuildingRules.h"

#include "geometry/FloorOutline.h"
#include "model/Bounds.h"
#include "model/Project.h"
#include "support/FileSupport.h"
#include "support/ModelFixtures.h"

#include <sstream>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kovra_test::makeBuilding;
using kovra_test::makeRectBuilding;
using kovra_test::rectContour;

// The outer wall of 0.36 comes off both ends of each side, so the net area is 14.28 * 14.28 =
// 203.92. The row is plain text, ready for the table.
TEST(BuildingRulesTest, DefaultFloorRowUsesTheBuildingsOuterWall)
{
    auto building = makeRectBuilding(15, 15);
    const FloorRow row = floorRow(*building->root, building->parameters);
    EXPECT_EQ(row, (FloorRow{"0", "15.00", "15.00", "225.00", "203.92", "0.00"}));
}

// floorRow takes the parameters as an argument, so a thicker wall can be tried on a copy without
// changing the building. With 0.5 the net area is 14 * 14 = 196, and the other five columns must
// not move.
TEST(BuildingRulesTest, ThickerOuterWallChangesOnlyNetAreas)
{
    auto building = makeRectBuilding(15, 15, 3);
    BuildingParameters thick = building->parameters;
    thick.outerWallStrength = 0.5;
    for (const auto& floor : building->floors) {
        const FloorRow before = floorRow(*floor, building->parameters);
        const FloorRow after = floorRow(*floor, thick);
        EXPECT_EQ(after[4], "196.00") << "level " << floor->level;
        for (int column : {0, 1, 2, 3, 5})
            EXPECT_EQ(after[column], before[column]) << "level " << floor->level << ", column " << column;
    }
}

// The width left between the walls would be 0.6 - 0.72 = -0.12. The net area is shown as zero in
// that case, not as a negative number.
TEST(BuildingRulesTest, OutlineNarrowerThanTwoWallsHasNoNetArea)
{
    auto building = makeBuilding({rectContour(15, 0.6)});
    EXPECT_EQ(floorRow(*building->root, building->parameters)[4], "0.00");
}

// The building keeps its floors from the root upwards and the table shows them the other way
// round. A building without floors gives an empty list, not an error.
TEST(BuildingRulesTest, TableListsTheHighestLevelFirst)
{
    auto building = makeRectBuilding(10, 8, 3);
    std::vector<int> levels;
    for (const auto& floor : floorsInTableOrder(*building))
        levels.push_back(floor->level);
    EXPECT_EQ(levels, (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(floorsInTableOrder(bg::Building("Empty")).empty());
}

TEST(BuildingRulesTest, FieldsShowTwoOrSixDecimals)
{
    EXPECT_EQ(formatTwoDecimals(1.0), "1.00");
    EXPECT_EQ(formatTwoDecimals(0.36), "0.36");
    EXPECT_EQ(formatSixDecimals(12.5), "12.500000");
}

// The texts are matched to parameters by position alone. All nine numbers differ, so two swapped
// fields would be noticed.
TEST(BuildingRulesTest, ParametersAreAppliedInFieldOrder)
{
    const std::vector<std::string> texts = {"0.4", "0.25", "0.3", "0.5", "0.15", "0.9", "2.1", "0.85", "1.3"};
    const BuildingParameters applied = applyParameterTexts(getBuildingParameters(), texts);
    EXPECT_DOUBLE_EQ(applied.baseSlabStrength, 0.4);
    EXPECT_DOUBLE_EQ(applied.floorSlabStrength, 0.25);
    EXPECT_DOUBLE_EQ(applied.roofSlab, 0.3);
    EXPECT_DOUBLE_EQ(applied.outerWallStrength, 0.5);
    EXPECT_DOUBLE_EQ(applied.innerWallStrength, 0.15);
    EXPECT_DOUBLE_EQ(applied.doorWidth, 0.9);
    EXPECT_DOUBLE_EQ(applied.doorHeight, 2.1);
    EXPECT_DOUBLE_EQ(applied.cillHeight, 0.85);
    EXPECT_DOUBLE_EQ(applied.windowHeight, 1.3);
    // The fields without a text on the page keep their values.
    EXPECT_DOUBLE_EQ(applied.roomHeight, getBuildingParameters().roomHeight);
    EXPECT_DOUBLE_EQ(applied.pathWidth, getBuildingParameters().pathWidth);
}

// The field is an index into the nine texts, in the order the test above lists them.
struct BadParameterCase {
    std::size_t field;
    const char* text;
    const char* named;
};

// Lets GoogleTest name the field and the text of a failing case instead of printing bytes.
void PrintTo(const BadParameterCase& c, std::ostream* out)
{
    *out << c.named << " \"" << c.text << "\"";
}

// Texts fail in different ways: "wall" holds no number, "1e999" does not fit a double, and "nan"
// and "inf" are read by stod without complaint and need a check of their own. "-0" equals 0 and is
// refused with it. The sill height has no case for 0, because a sill may lie on the floor.
const BadParameterCase badParameterCases[] = {
    {0, "", "Base slab thickness"},
    {3, "wall", "Outer wall thickness"},
    {8, "1e999", "Window height"},
    {4, "-0.2", "Inner wall thickness"},
    {5, "nan", "Door width"},
    {6, "inf", "Door height"},
    {5, "1e300", "Door width"}, // exported as a door of width -214748364.8 once
    {7, "1000.5", "Sill height"},
    // A thickness or size of 0 made doors and walls the schema refuses.
    {0, "0", "Base slab thickness"},
    {1, "0.0", "Floor slab thickness"},
    {2, "0", "Roof slab thickness"},
    {3, "0", "Outer wall thickness"},
    {4, "0", "Inner wall thickness"},
    {5, "0", "Door width"},
    {6, "-0", "Door height"},
    {8, "0", "Window height"},
};

class BadParameterTest : public ::testing::TestWithParam<BadParameterCase> {};

TEST_P(BadParameterTest, NamesTheFieldAndStoresNothing)
{
    const BadParameterCase& c = GetParam();
    // The other eight fields get a valid 0.3, so the refusal can come from the field under test
    // alone.
    std::vector<std::string> texts(9, "0.3");
    texts[c.field] = c.text;
    BuildingParameters parameters = getBuildingParameters();
    // The refusals are of more than one type, such as invalid_argument and out_of_range, so their
    // common base is caught and the message is what counts.
    try {
        // If the call throws, the assignment does not take place, so the parameters compared at
        // the end are still the old ones.
        parameters = applyParameterTexts(parameters, texts);
        FAIL() << "\"" << c.text << "\" was accepted";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
    }
    EXPECT_DOUBLE_EQ(parameters.baseSlabStrength, getBuildingParameters().baseSlabStrength);
    EXPECT_DOUBLE_EQ(parameters.outerWallStrength, getBuildingParameters().outerWallStrength);
}

INSTANTIATE_TEST_SUITE_P(Texts, BadParameterTest, ::testing::ValuesIn(badParameterCases));

// std::stod skips leading spaces and stops at the first character that does not belong to the
// number, so "  12.5m" gives 12.5 and "3,5" gives 3. The five texts are length, width, corner
// length, corner width and height.
TEST(BuildingRulesTest, NumbersAreReadAsStodReadsThem)
{
    FloorDimensions dimensions;
    readFloorFields({"  12.5m", "8", "5", "5", "3,5"}, OutlineSource::Rectangle, dimensions);
    EXPECT_DOUBLE_EQ(dimensions.length, 12.5);
    EXPECT_DOUBLE_EQ(dimensions.width, 8.0);
    EXPECT_DOUBLE_EQ(dimensions.height, 3.0); // the decimal point is a point
}

// The source decides which rules apply to the texts, so each case states the one it is read for.
struct BadFloorCase {
    const char* what;
    FloorFieldTexts texts;
    OutlineSource source;
    const char* named;
};

// Prints the description of the case when it fails.
void PrintTo(const BadFloorCase& c, std::ostream* out)
{
    *out << c.what;
}

// Two sorts of check meet here. Each text has to be a number within the bound, even a corner that
// a rectangle will not use. Whether the sizes are above zero and the corner fits depends on the
// source: a corner of 15 on a length of 15 is refused for an L, since it would leave nothing
// beside the notch.
const BadFloorCase badFloorCases[] = {
    {"empty length", {"", "15", "5", "5", "2.75"}, OutlineSource::Rectangle, "Maximal length"},
    {"text width", {"15", "wide", "5", "5", "2.75"}, OutlineSource::Rectangle, "Maximal width"},
    {"corner not a number even for a rectangle", {"15", "15", "x", "5", "2.75"}, OutlineSource::Rectangle,
     "Corner length"},
    {"height out of range", {"15", "15", "5", "5", "1e999"}, OutlineSource::Rectangle, "Floor height"},
    {"zero length", {"0", "15", "5", "5", "2.75"}, OutlineSource::Rectangle, "Maximal length"},
    {"negative width", {"15", "-3", "5", "5", "2.75"}, OutlineSource::LShape, "Maximal width"},
    {"zero height", {"15", "15", "5", "5", "0"}, OutlineSource::Rectangle, "Floor height"},
    {"zero height of a copy", {"15", "15", "5", "5", "0"}, OutlineSource::CopyOfCurrent, "Floor height"},
    {"corner as long as the floor", {"15", "15", "15", "5", "2.75"}, OutlineSource::LShape, "corner"},
    {"corner wider than the floor", {"15", "15", "5", "20", "2.75"}, OutlineSource::LShape, "corner"},
    {"no corner", {"15", "15", "0", "5", "2.75"}, OutlineSource::LShape, "corner"},
    // Finite, but beyond what the outline may span.
    {"length beyond the bound", {"2e9", "15", "5", "5", "2.75"}, OutlineSource::Rectangle, "Maximal length"},
    {"width beyond the bound below 0", {"15", "-10000.5", "5", "5", "2.75"}, OutlineSource::LShape,
     "Maximal width"},
    {"corner beyond the bound even for a rectangle", {"15", "15", "1e5", "5", "2.75"}, OutlineSource::Rectangle,
     "Corner length"},
    {"corner width beyond the bound", {"15", "15", "5", "2e9", "2.75"}, OutlineSource::LShape, "Corner width"},
    {"height beyond the bound of a copy", {"15", "15", "5", "5", "2e9"}, OutlineSource::CopyOfCurrent,
     "Floor height"},
};

class BadFloorTest : public ::testing::TestWithParam<BadFloorCase> {};

// FAIL() returns from the test at once, so accepted input is reported as such. The message is
// searched because the page shows it to the user, who has to learn which field to change.
TEST_P(BadFloorTest, IsRefusedWithTheFieldNamed)
{
    const BadFloorCase& c = GetParam();
    FloorDimensions dimensions;
    try {
        readFloorFields(c.texts, c.source, dimensions);
        FAIL() << c.what << " was accepted";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << c.what << ": " << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, BadFloorTest, ::testing::ValuesIn(badFloorCases));

// For a copy only the height counts, so sizes of 0 and a corner of 99 pass. For a rectangle a
// corner of 99 or -1 passes as well. The second call has no check after it because an exception
// would fail the test.
TEST(BuildingRulesTest, CopiedOutlineIgnoresTheSizesAndTheCorner)
{
    FloorDimensions dimensions;
    readFloorFields({"0", "0", "99", "99", "3"}, OutlineSource::CopyOfCurrent, dimensions);
    EXPECT_DOUBLE_EQ(dimensions.height, 3.0);
    // Corners are ignored for a rectangle, though they must be numbers.
    readFloorFields({"15", "15", "99", "-1", "3"}, OutlineSource::Rectangle, dimensions);
}

// The fields are converted in order and each result is stored before the next one is read. The
// fourth text stops the call, and the three numbers before it stay. This differs from
// applyParameterTexts, which hands back nothing on failure.
TEST(BuildingRulesTest, ConvertedFieldsStayWhenALaterOneFails)
{
    FloorDimensions dimensions;
    EXPECT_THROW(readFloorFields({"12", "9", "4", "zz", "3"}, OutlineSource::Rectangle, dimensions),
                 std::invalid_argument);
    EXPECT_DOUBLE_EQ(dimensions.length, 12.0);
    EXPECT_DOUBLE_EQ(dimensions.width, 9.0);
    EXPECT_DOUBLE_EQ(dimensions.cornerLength, 4.0);
}

// The range is checked before a number is stored, so the old length of 12 survives "2e9". The
// limit of 10000 itself is accepted.
TEST(BuildingRulesTest, ASizeBeyondTheBoundIsNotKeptButTheBoundItselfIs)
{
    FloorDimensions dimensions{12.0, 9.0, 4.0, 3.0, 2.5};
    EXPECT_THROW(readFloorFields({"2e9", "9", "4", "3", "3"}, OutlineSource::Rectangle, dimensions),
                 std::out_of_range);
    EXPECT_DOUBLE_EQ(dimensions.length, 12.0);
    readFloorFields({"10000", "10000", "4", "3", "3"}, OutlineSource::LShape, dimensions);
    EXPECT_DOUBLE_EQ(dimensions.length, 10000.0);
    EXPECT_DOUBLE_EQ(dimensions.width, 10000.0);
}

// A new floor has to be linked in both directions and entered as the building's top. Its elevation
// is the root's height of 2.75 plus 0.20.
TEST(BuildingRulesTest, NewFloorGoesOnTopOneLevelHigher)
{
    auto building = makeRectBuilding(15, 15);
    auto root = building->root;
    auto floor = addFloorOnTop(*building, 2.75, rectContour(10, 10));
    EXPECT_EQ(floor->level, 1);
    EXPECT_EQ(building->top, floor);
    EXPECT_EQ(root->upper.lock(), floor);
    EXPECT_EQ(floor->lower.lock(), root);
    EXPECT_EQ(floor->parent.lock(), root);
    EXPECT_DOUBLE_EQ(floor->elevation, 2.95);
    EXPECT_EQ(building->levelCount, 2u);
}

// The answer is the text shown to the user, and the top floor gets none, which means it may be
// removed.
TEST(BuildingRulesTest, RootAndMiddleFloorsAreNotRemovable)
{
    auto building = makeRectBuilding(15, 15, 3);
    auto floors = floorsInTableOrder(*building); // 2, 1, 0
    EXPECT_EQ(removalRefusal(*building, floors[2]), "This is the root floor, it cannot be removed.");
    EXPECT_EQ(removalRefusal(*building, floors[1]), "This floor is between two others, it cannot be removed.");
    EXPECT_EQ(removalRefusal(*building, floors[0]), "");
}

// removeFloor returns the floor that is now on top, so the page can make it current.
TEST(BuildingRulesTest, RemovingTheTopFloorLeavesItsParentOnTop)
{
    auto building = makeRectBuilding(15, 15, 3);
    auto floors = floorsInTableOrder(*building);
    auto parent = removeFloor(*building, floors[0]);
    EXPECT_EQ(parent, floors[1]);
    // The list above still holds the removed floor, so the weak link would not expire by itself;
    // removeFloor has to clear it.
    EXPECT_TRUE(parent->upper.expired());
    EXPECT_EQ(building->levelCount, 2u);
    EXPECT_EQ(building->maxLevel, 1);
    EXPECT_EQ(building->top, parent);
    // A floor added afterwards takes the freed level.
    EXPECT_EQ(addFloorOnTop(*building, 2.75, rectContour(5, 5))->level, 2);
}

// The second argument holds the texts now in the fields, and the result is what they should say
// next. A rectangle has no notch, so the corner texts pass through unchanged.
TEST(BuildingRulesTest, FieldsShowTheFloorsOutlineAndHeight)
{
    const FloorFieldTexts shown{"99", "98", "3", "4", "5.5"};
    auto building = makeBuilding({rectContour(12.5, 8)});
    building->root->height = 2.9;
    EXPECT_EQ(floorFieldTexts(*building->root, shown).length, "12.500000");
    EXPECT_EQ(floorFieldTexts(*building->root, shown).width, "8.000000");
    EXPECT_EQ(floorFieldTexts(*building->root, shown).height, "2.90");
    EXPECT_EQ(floorFieldTexts(*building->root, shown).cornerLength, "3");
    EXPECT_EQ(floorFieldTexts(*building->root, shown).cornerWidth, "4");
    // Nothing to show yet: the fields keep what they have.
    bg::Floor bare;
    // A floor without an outline gives no sizes to show, so the texts come back as they were.
    const FloorFieldTexts kept = floorFieldTexts(bare, shown);
    EXPECT_EQ(kept.length, "99");
    EXPECT_EQ(kept.width, "98");
    EXPECT_EQ(kept.height, "5.5");
}

// Texts are compared by their number, so the way the user typed a value is not changed without
// need.
TEST(BuildingRulesTest, AFieldThatAlreadySaysTheFloorsValueKeepsItsText)
{
    auto building = makeBuilding({rectContour(15, 12)});
    building->root->height = 2.75;
    struct Case {
        FloorFieldTexts shown;
        std::string length, width, height;
    };
    // "2.750" equals 2.75 and stays, whereas "15.0000001" is close to 15 but not equal and is
    // rewritten. An empty text, words and "nan" match no value, so the floor's own value replaces
    // them.
    const Case cases[] = {
        {{"15.0", "15.0", "", "", "2.75"}, "15.0", "12.000000", "2.75"},
        {{"15", "12", "", "", "2.750"}, "15", "12", "2.750"},
        {{"15.0000001", "12.5", "", "", "3"}, "15.000000", "12.000000", "2.75"},
        {{"no number", "", "", "", "nan"}, "15.000000", "12.000000", "2.75"},
    };
    for (const Case& c : cases) {
        const FloorFieldTexts texts = floorFieldTexts(*building->root, c.shown);
        EXPECT_EQ(texts.length, c.length) << c.shown.length;
        EXPECT_EQ(texts.width, c.width) << c.shown.width;
        EXPECT_EQ(texts.height, c.height) << c.shown.height;
    }
}


// The same points in the same order.
bool sameContour(const std::vector<Vec2>& a, const std::vector<Vec2>& b)
{
    // With both ends given, std::equal also returns false for lists of different lengths.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Vec2& p, const Vec2& q) { return p.x == q.x && p.y == q.y; });
}

// The outline is taken by value, so the caller's contour stays where it is.
std::vector<Vec2> moved(std::vector<Vec2> outline, Vec2 by)
{
    for (Vec2& point : outline)
        point = {point.x + by.x, point.y + by.y};
    return outline;
}

// The page shows an outline as the rectangle or the L it is, however its
// points are listed, and anything else as its bounding box.
TEST(BuildingRulesTest, TheShapeShownIsTheFloorsOwn)
{
    // The L used below is 13 by 11 with a notch of 4 by 3. The four numbers differ, so a mix-up of
    // length and width would show.
    const auto l = [](const char* corner) { return makeLShapeContour(13, 11, corner, 4, 3); };
    std::vector<Vec2> reversed = l("Top-Right");
    // Reversing the points turns the direction around the outline without changing the shape.
    std::reverse(reversed.begin(), reversed.end());
    std::vector<Vec2> rotated = l("Bottom-Left");
    // Starts the same outline two points later, so recognition cannot depend on which point comes
    // first.
    std::rotate(rotated.begin(), rotated.begin() + 2, rotated.end());
    std::vector<Vec2> extraPoints = l("Top-Left");
    extraPoints.insert(extraPoints.begin() + 1, {6.5, 0}); // on the south side
    extraPoints.insert(extraPoints.begin() + 1, extraPoints[0]); // repeated
    // A U: two notches.
    const std::vector<Vec2> u = {{0, 0}, {9, 0}, {9, 6}, {6, 6}, {6, 3}, {3, 3}, {3, 6}, {0, 6}};
    const std::vector<Vec2> triangle = {{0, 0}, {8, 0}, {0, 5}};
    // Six points, but the notch is not at a corner of the box.
    const std::vector<Vec2> step = {{0, 0}, {10, 0}, {10, 4}, {6, 4}, {6, 8}, {2, 8}};
    // For an outline that is not an L the corner fields are left at zero and are not compared.
    struct Case {
        const char* what;
        std::vector<Vec2> outline;
        bool lShape;
        const char* corner;
        double length, width, cornerLength, cornerWidth;
        Vec2 origin;
    };
    // The origin is the lower left of the bounding box, so moving a shape by (3, -2) changes the
    // origin and none of the sizes. The U is shown as its 9 by 6 box and the triangle as 8 by 5.
    const Case cases[] = {
        {"rectangle", rectContour(12.5, 8), false, "", 12.5, 8, 0, 0, {0, 0}},
        {"rectangle moved", moved(rectContour(12.5, 8), {3, -2}), false, "", 12.5, 8, 0, 0, {3, -2}},
        {"the L house", makeLShapeContour(13, 11, "Top-Right", 4, 4), true, "Top-Right", 13, 11, 4, 4, {0, 0}},
        {"L top-left", l("Top-Left"), true, "Top-Left", 13, 11, 4, 3, {0, 0}},
        {"L bottom-right", l("Bottom-Right"), true, "Bottom-Right", 13, 11, 4, 3, {0, 0}},
        {"L clockwise", reversed, true, "Top-Right", 13, 11, 4, 3, {0, 0}},
        {"L from another point", rotated, true, "Bottom-Left", 13, 11, 4, 3, {0, 0}},
        {"L with extra points", extraPoints, true, "Top-Left", 13, 11, 4, 3, {0, 0}},
        {"L moved", moved(l("Bottom-Right"), {-5, 7.25}), true, "Bottom-Right", 13, 11, 4, 3, {-5, 7.25}},
        {"U", u, false, "", 9, 6, 0, 0, {0, 0}},
        {"triangle", triangle, false, "", 8, 5, 0, 0, {0, 0}},
        {"step", step, false, "", 10, 8, 0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        const auto shape = shownFloorShape(c.outline);
        // ASSERT stops the test here, because the lines below read through the result and it may
        // be empty.
        ASSERT_TRUE(shape) << c.what;
        EXPECT_EQ(shape->lShape, c.lShape) << c.what;
        EXPECT_DOUBLE_EQ(shape->length, c.length) << c.what;
        EXPECT_DOUBLE_EQ(shape->width, c.width) << c.what;
        EXPECT_DOUBLE_EQ(shape->origin.x, c.origin.x) << c.what;
        EXPECT_DOUBLE_EQ(shape->origin.y, c.origin.y) << c.what;
        if (c.lShape) {
            EXPECT_EQ(shape->corner, c.corner) << c.what;
            EXPECT_DOUBLE_EQ(shape->cornerLength, c.cornerLength) << c.what;
            EXPECT_DOUBLE_EQ(shape->cornerWidth, c.cornerWidth) << c.what;
        }
    }
    // Without points there is no bounding box, so no shape is returned.
    EXPECT_FALSE(shownFloorShape({}));
}

// The fields start as a ticked-off rectangle with a 5 by 5 corner, and each of them has to change
// to describe the L.
TEST(BuildingRulesTest, AnLFloorsFieldsShowItsCornerAndNotch)
{
    const FloorFieldTexts shown{"15.0", "15.0", "5.0", "5.0", "2.75", false, "Top-Right"};
    auto building = makeBuilding({makeLShapeContour(13, 11, "Bottom-Left", 4, 3.5)});
    const FloorFieldTexts texts = floorFieldTexts(*building->root, shown);
    EXPECT_TRUE(texts.lShape);
    EXPECT_EQ(texts.corner, "Bottom-Left");
    EXPECT_EQ(texts.length, "13.000000");
    EXPECT_EQ(texts.width, "11.000000");
    EXPECT_EQ(texts.cornerLength, "4.000000");
    EXPECT_EQ(texts.cornerWidth, "3.500000");
    // A rectangle unticks the L and keeps the corner shown for the next one.
    const FloorFieldTexts rectangle = floorFieldTexts(*makeRectBuilding(10, 8)->root, texts);
    // The texts from the L serve as those shown before. The length becomes 10 because 13 no longer
    // fits, while the corner texts stay for the next time the L is ticked.
    EXPECT_FALSE(rectangle.lShape);
    EXPECT_EQ(rectangle.corner, "Bottom-Left");
    EXPECT_EQ(rectangle.cornerLength, "4.000000");
    EXPECT_EQ(rectangle.length, "10.000000");
}

// "Update Value" with the fields as the page shows the floor: the outline
// stays, whatever it is; changed fields give the outline they describe, where
// the floor stands.
TEST(BuildingRulesTest, UpdateValueKeepsTheOutlineTheUserSees)
{
    const std::vector<Vec2> house = makeLShapeContour(13, 11, "Top-Right", 4, 4);
    const std::vector<Vec2> u = {{0, 0}, {9, 0}, {9, 6}, {6, 6}, {6, 3}, {3, 3}, {3, 6}, {0, 6}};
    // An offset from the origin shows whether a rebuilt outline stays where the floor stands.
    const Vec2 away{2, 3};
    struct Case {
        const char* what;
        std::vector<Vec2> outline;
        FloorFieldTexts fields;
        std::vector<Vec2> expected;
    };
    // The fields are compared with the shape shown for the outline. For the U, fields of 9 and 6
    // match its box, so all eight points are kept; a length of 10 does not, and the result is a
    // plain 10 by 6 rectangle. An L that is made longer is built again at the offset (2, 3) of the
    // old one.
    const Case cases[] = {
        {"L, only the height changed", house, {"13.000000", "11.000000", "4.000000", "4.000000", "3.1", true, "Top-Right"},
         house},
        {"L, typed as whole numbers", house, {"13", "11", "4", "4", "2.75", true, "Top-Right"}, house},
        {"L moved, unchanged", moved(house, away), {"13", "11", "4", "4", "2.75", true, "Top-Right"},
         moved(house, away)},
        {"L longer", moved(house, away), {"14", "11", "4", "4", "2.75", true, "Top-Right"},
         moved(makeLShapeContour(14, 11, "Top-Right", 4, 4), away)},
        {"L's notch deeper", house, {"13", "11", "4", "5", "2.75", true, "Top-Right"},
         makeLShapeContour(13, 11, "Top-Right", 4, 5)},
        {"L's corner moved", house, {"13", "11", "4", "4", "2.75", true, "Top-Left"},
         makeLShapeContour(13, 11, "Top-Left", 4, 4)},
        {"L unticked", house, {"13", "11", "4", "4", "2.75", false, "Top-Right"}, rectContour(13, 11)},
        {"rectangle ticked", rectContour(13, 11), {"13", "11", "4", "4", "2.75", true, "Top-Right"}, house},
        {"U, unchanged", u, {"9", "6", "5", "5", "2.75", false, "Top-Right"}, u},
        {"U, wider", u, {"10", "6", "5", "5", "2.75", false, "Top-Right"}, rectContour(10, 6)},
    };
    for (const Case& c : cases) {
        auto building = makeBuilding({c.outline});
        FloorDimensions dimensions;
        // The L tick picks the source, so unticking it turns the 13 by 11 L into the full
        // rectangle.
        const OutlineSource source = c.fields.lShape ? OutlineSource::LShape : OutlineSource::Rectangle;
        // The dimensions have to be read first, as updatedOutline works with the numbers and not
        // with the texts.
        readFloorFields(c.fields, source, dimensions);
        EXPECT_TRUE(sameContour(updatedOutline(*building->root, source, dimensions, c.fields.corner), c.expected))
            << c.what;
    }
}

// The outer walls must leave a floor inside every outline of the building,
// when the parameters change and when an outline does.
TEST(BuildingRulesTest, OuterWallsLeaveANetFloor)
{
    // The upper floor is an L whose notch of 11 by 9 leaves arms just 1 wide, so it is the tighter
    // one for thick walls.
    auto building = makeBuilding({rectContour(12, 10), makeLShapeContour(12, 10, "Top-Right", 11, 9)});
    struct Case {
        const char* wall;
        bool taken;
        const char* level; // named in the refusal
    };
    // A wall of 5 uses up the whole width of 10 at level 0. With 0.6 that level is fine, but the
    // two walls need 1.2 in an arm 1 wide, so level 1 is named. With 0.45 they need 0.9 and fit.
    const Case cases[] = {
        {"7", false, "level 0"}, {"5", false, "level 0"}, {"0.6", false, "level 1"}, {"0.45", true, ""},
        {"0.36", true, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> texts(9, "0.3");
        texts[3] = c.wall;
        if (c.taken) {
            EXPECT_EQ(applyParameterTexts(*building, texts).outerWallStrength, std::stod(c.wall)) << c.wall;
            continue;
        }
        try {
            applyParameterTexts(*building, texts);
            // ADD_FAILURE records the failure and lets the loop go on to the other walls.
            ADD_FAILURE() << c.wall << " m was taken";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find("Outer wall thickness"), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.level), std::string::npos) << error.what();
        }
    }
    // A sill on the floor is sound.
    std::vector<std::string> texts(9, "0.3");
    // Index 7 is the sill height, the one parameter of the nine that may be 0.
    texts[7] = "0";
    EXPECT_EQ(applyParameterTexts(*building, texts).cillHeight, 0.0);

    // Two walls of 0.36 take 0.72: a width of 0.7 is too small, and 0.8 leaves 0.08, which is
    // enough. An outline without points is refused as well.
    EXPECT_THROW(checkNetFloor(rectContour(12, 0.7), 0.36), std::invalid_argument);
    EXPECT_THROW(checkNetFloor({}, 0.36), std::invalid_argument);
    EXPECT_NO_THROW(checkNetFloor(rectContour(12, 0.8), 0.36));
}
} // namespace

// A door width of 1000 is the largest value accepted; 1000.5 is refused above for another field.
// Saving, loading and saving again has to give the same text, so the largest value has to survive
// the file format.
TEST(BuildingRulesTest, ParametersAtTheBoundSaveAndOpenEqual)
{
    std::vector<std::string> texts(9, "0.3");
    texts[5] = "1000"; // door width
    auto building = makeRectBuilding(15, 15);
    building->parameters = applyParameterTexts(building->parameters, texts);
    EXPECT_EQ(building->parameters.doorWidth, 1000.0);
    bg::Project project("p");
    project.addBuilding(building);
    std::stringstream first;
    project.saveToStream(first);
    std::stringstream second;
    bg::Project::loadFromText(first.str())->saveToStream(second);
    // The ids are masked in both texts, so they play no part in the comparison.
    EXPECT_EQ(kovra_test::maskIds(second.str()), kovra_test::maskIds(first.str())); // save, open again: equal
}

TEST(BuildingRulesTest, NoFloorIsAddedAboveTheHighestLevel)
{
    auto building = makeRectBuilding(15, 15);
    // The level is set by hand to avoid building that many floors, and updateLevels then brings
    // the building's own level data in line with it.
    building->floors.front()->level = bg::highestLevel;
    building->updateLevels();
    // The new floor would need a level above the highest one. The call has to throw before it adds
    // anything, as the size check below shows.
    EXPECT_THROW(addFloorOnTop(*building, 2.75, rectContour(10, 10)), std::out_of_range);
    EXPECT_EQ(building->floors.size(), 1u);
}
