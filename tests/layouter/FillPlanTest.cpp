// The slicing plans for floors every room must fill: the rectangles they
// offer cover the floor without a gap or an overlap and keep every limit,
// door and facade wish; on an L the part outside the floor stays empty.

#include "support/LayoutChecker.h"
#include "support/LayouterSupport.h"
#include "support/ModelFixtures.h"

#include "bench/Programmes.h"
#include "layouter/Layouter.h"
#include "layouter/start/FillPlan.h"
#include "model/BuildingParameters.h"
#include "model/Constants.h"
#include "model/Project.h"
#include "model/Proposal.h"

#include <gtest/gtest.h>
#include <scip/scip.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using kovra_test::rangedRoom;

struct Offered {
    std::vector<startlayout::PackedRoom> rooms;
    modelsupport::FloorData floors;
    std::vector<startlayout::ObstacleBox> obstacles;
    startlayout::FillPlanResult result;
};

// The first plan that keeps every limit exactly, taken as it stands, within
// a number of plans rather than a time, so that the slower sanitized builds
// search the same plans (the L below takes about 1.5 million).
Offered firstExactPlan(const std::shared_ptr<bg::Proposal>& proposal, bool wheels = false)
{
    const BuildingParameters& parameters = getBuildingParameters();
    const double t = parameters.innerWallStrength;
    Offered out;
    out.floors = modelsupport::computeFloorData(proposal->getBuilding()->getFloors(),
                                                parameters.outerWallStrength - 0.5 * t);
    Layouter layouter(proposal, 1);
    for (const Obstacle& o : layouter.obstacles)
        out.obstacles.push_back({o.getLevel(), o.getX(), o.getY(), o.getWidth(), o.getHeight()});
    startlayout::FillPlanOptions options;
    options.seconds = 600.0;
    options.plans = 3'000'000;
    options.offerScore = 1e-6;
    options.wheels = wheels;
    options.accept = [](const std::vector<startlayout::PackedRoom>&) { return true; };
    out.result = startlayout::planFill(proposal->requirementSet->getRequirements(), out.floors, out.obstacles, t,
                                       parameters.doorWidth, options);
    out.rooms = out.result.rooms;
    return out;
}

double overlap(double a0, double a1, double b0, double b1)
{
    return std::min(a1, b1) - std::max(a0, b0);
}

// Every room within its limits, no two of a storey overlapping, together
// covering each storey's box less its parts outside the floor, which no
// room enters; each door's rooms sharing a wall of at least a door and a
// wall's thickness.
void expectFilled(const Offered& offered, const std::vector<std::shared_ptr<bg::Requirement>>& requirements)
{
    const BuildingParameters& parameters = getBuildingParameters();
    const double t = parameters.innerWallStrength;
    const double D = parameters.doorWidth + t;
    constexpr double tolerance = 1e-6;
    ASSERT_EQ(offered.rooms.size(), requirements.size());
    std::map<int, double> covered;
    for (std::size_t i = 0; i < offered.rooms.size(); ++i) {
        const startlayout::PackedRoom& r = offered.rooms[i];
        const bg::Requirement& q = *requirements[i];
        SCOPED_TRACE(q.getName());
        const int level = q.getLevel();
        const BoundingBox& box = offered.floors.box(level);
        EXPECT_EQ(r.index, static_cast<int>(i));
        EXPECT_GE(r.l, q.getLengthRange().first + t - tolerance);
        EXPECT_LE(r.l, q.getLengthRange().second + t + tolerance);
        EXPECT_GE(r.w, q.getWidthRange().first + t - tolerance);
        EXPECT_LE(r.w, q.getWidthRange().second + t + tolerance);
        EXPECT_GE(r.x, box.min.x - tolerance);
        EXPECT_LE(r.x + r.l, box.max.x + tolerance);
        EXPECT_GE(r.y, box.min.y - tolerance);
        EXPECT_LE(r.y + r.w, box.max.y + tolerance);
        covered[level] += r.l * r.w;
        for (std::size_t j = i + 1; j < offered.rooms.size(); ++j) {
            if (requirements[j]->getLevel() != level)
                continue;
            const startlayout::PackedRoom& s = offered.rooms[j];
            EXPECT_FALSE(overlap(r.x, r.x + r.l, s.x, s.x + s.l) > tolerance &&
                         overlap(r.y, r.y + r.w, s.y, s.y + s.w) > tolerance)
                << "overlaps " << requirements[j]->getName();
        }
        for (const startlayout::ObstacleBox& o : offered.obstacles)
            EXPECT_FALSE(o.level == level &&
                         overlap(r.x, r.x + r.l, o.x, o.x + o.width) > tolerance &&
                         overlap(r.y, r.y + r.w, o.y, o.y + o.height) > tolerance)
                << "enters the part outside the floor";
        for (const int j : q.connectedIndices()) {
            const startlayout::PackedRoom& s = offered.rooms[static_cast<std::size_t>(j)];
            const double alongX = overlap(r.x, r.x + r.l, s.x, s.x + s.l);
            const double alongY = overlap(r.y, r.y + r.w, s.y, s.y + s.w);
            EXPECT_TRUE((std::fabs(alongX) < tolerance && alongY >= D - tolerance) ||
                        (std::fabs(alongY) < tolerance && alongX >= D - tolerance))
                << "no door's wall with " << requirements[static_cast<std::size_t>(j)]->getName();
        }
    }
    for (const auto& [level, area] : covered)
        EXPECT_NEAR(area, offered.floors.areas.at(level), 1e-6 * offered.floors.areas.at(level)) << "level " << level;
}

// A corridor with four rooms on it on a floor of 11 x 8 m, one room wishing
// the south facade and one the north, and the same on an L whose north-east
// corner is missing: the plan fills either floor. The same across the
// diagonal (8 x 11 m and its L, each room's length limits its width limits,
// the wishes west and east): the plan fills those too, the offices on the
// west and east facades.
TEST(FillPlan, CoversTheFloorKeepingEveryLimitDoorAndWish)
{
    using kovra_test::rangedRoomAcross;
    for (const bool across : {false, true}) {
        SCOPED_TRACE(across ? "deeper than wide" : "wider than deep");
        const auto requirements = kovra_test::makeRequirementSet(
            {rangedRoomAcross(across, 0, "Corridor", {2.5, 8.0}, {1.2, 2.5}, {1, 2, 3, 4}, "whatever"),
             rangedRoomAcross(across, 1, "Office", {3.0, 6.0}, {2.8, 4.5}, {}, across ? "west" : "south"),
             rangedRoomAcross(across, 2, "Office", {3.0, 6.0}, {2.8, 4.5}, {}, across ? "east" : "north"),
             rangedRoomAcross(across, 3, "Office", {3.0, 6.0}, {2.8, 4.5}, {}, "whatever"),
             rangedRoomAcross(across, 4, "Store", {1.5, 6.0}, {1.2, 4.5}, {}, "whatever"),
             rangedRoomAcross(across, 5, "Store", {1.5, 6.0}, {1.2, 4.5}, {}, "whatever")});
        const std::shared_ptr<bg::Building> buildings[] = {
            across ? kovra_test::makeRectBuilding(8.0, 11.0) : kovra_test::makeRectBuilding(11.0, 8.0),
            across ? kovra_test::makeLShapedBuilding(8.0, 12.0, 2.5, 3.0)
                   : kovra_test::makeLShapedBuilding(12.0, 8.0, 3.0, 2.5)};
        for (const std::shared_ptr<bg::Building>& building : buildings) {
            const Offered offered = firstExactPlan(kovra_test::makeProposal(building, requirements));
            SCOPED_TRACE(offered.obstacles.empty() ? "rectangle" : "L");
            ASSERT_FALSE(offered.rooms.empty()) << "best score " << offered.result.bestScore;
            expectFilled(offered, requirements->getRequirements());
            const BoundingBox& box = offered.floors.box(0);
            const startlayout::PackedRoom& first = offered.rooms[1];
            const startlayout::PackedRoom& second = offered.rooms[2];
            EXPECT_NEAR(across ? first.x : first.y, across ? box.min.x : box.min.y, 1e-6)
                << "the first office on the facade it wishes";
            // The second's facade on the L: the box's side, or the wall
            // beside the missing corner.
            const double side = across ? second.x + second.l : second.y + second.w;
            const double corner = offered.obstacles.empty()
                                      ? std::numeric_limits<double>::quiet_NaN()
                                      : (across ? offered.obstacles.front().x : offered.obstacles.front().y);
            const bool onFacade =
                std::fabs(side - (across ? box.max.x : box.max.y)) < 1e-6 || std::fabs(side - corner) < 1e-6;
            EXPECT_TRUE(onFacade) << "the second office on the facade it wishes, its side at " << side;
        }
    }
}

// Four rooms turning around a corridor, as rooms often stand: on a square
// of 9 m, two rooms of 3 x 6 m standing north-south and two of 6 x 3 m lying
// east-west fill the floor only around the corridor of 3 x 3 m in the
// middle, each reaching one corner (either way round). No two cuts give
// that: the plans cut in two find none, those that start as wheels fill it.
TEST(FillPlan, FillsAWheelAroundTheCorridor)
{
    // Net extents: the gross ones less an inner wall.
    const bg::Requirement::Range three{2.75, 2.85}, six{5.75, 5.85};
    const auto requirements = kovra_test::makeRequirementSet(
        {rangedRoom(0, "Office", three, six, {}), rangedRoom(1, "Office", six, three, {}),
         rangedRoom(2, "Office", three, six, {}), rangedRoom(3, "Office", six, three, {}),
         rangedRoom(4, "Corridor", three, three, {0, 1, 2, 3})});
    const double wall = 2.0 * getBuildingParameters().outerWallStrength - getBuildingParameters().innerWallStrength;
    const auto proposal = kovra_test::makeProposal(kovra_test::makeRectBuilding(9.0 + wall, 9.0 + wall), requirements);
    EXPECT_TRUE(firstExactPlan(proposal).rooms.empty()) << "two cuts fill it";
    const Offered offered = firstExactPlan(proposal, true);
    ASSERT_FALSE(offered.rooms.empty()) << "best score " << offered.result.bestScore;
    expectFilled(offered, requirements->getRequirements());
    const BoundingBox& box = offered.floors.box(0);
    const startlayout::PackedRoom& corridor = offered.rooms[4];
    EXPECT_GT(corridor.x, box.min.x + 2.0);
    EXPECT_GT(corridor.y, box.min.y + 2.0);
    EXPECT_LT(corridor.x + corridor.l, box.max.x - 2.0);
    EXPECT_LT(corridor.y + corridor.w, box.max.y - 2.0);

    // In the application, with "Fill All": after the plans cut in two and
    // the slot plan's arrangements, the wheels fill it at the build.
    Layouter filled(proposal, 0);
    filled.startSecondsFactor = kovra_test::budgetFactor();
    filled.fillPlansInSearch = false; // at the build, to hold what they give
    ASSERT_EQ(filled.buildModel(), SCIP_OKAY);
    ASSERT_EQ(filled.slotStart, 2) << "a plan filled the floor";
    const auto problems = kovra_test::heldStartProblems(filled);
    EXPECT_TRUE(problems.empty()) << kovra_test::describe(problems);
}

// b10-2-010, a brief of ten rooms on two storeys of 5.5 x 7.5 m, each with a
// stair and a corridor, had no layout in 30 s of search with "Fill All" in
// some runs (the search's own at 5 to 8 s in others): a plan fills both
// floors, the stairs in one rectangle.
TEST(FillPlan, FillsEveryStoreyWithTheStairsInOnePlace)
{
    const bench::Programme programme =
        bench::makeProgramme(bench::ProgrammeRecipe{10, 10, 2, false, bench::ProgrammeKind::Brief});
    const std::shared_ptr<bg::Proposal>& proposal = programme.project->proposals.front();
    const auto& requirements = proposal->requirementSet->getRequirements();
    const Offered offered = firstExactPlan(proposal);
    ASSERT_FALSE(offered.rooms.empty()) << "best score " << offered.result.bestScore;
    expectFilled(offered, requirements);
    std::vector<startlayout::PackedRoom> stairs;
    for (std::size_t i = 0; i < requirements.size(); ++i)
        if (requirements[i]->getRoomType() == "Stair")
            stairs.push_back(offered.rooms[i]);
    ASSERT_EQ(stairs.size(), 2u);
    EXPECT_NEAR(stairs[0].x, stairs[1].x, 1e-6);
    EXPECT_NEAR(stairs[0].y, stairs[1].y, 1e-6);
    EXPECT_NEAR(stairs[0].l, stairs[1].l, 1e-6);
    EXPECT_NEAR(stairs[0].w, stairs[1].w, 1e-6);
}

// Rooms on any floor, two stairs on one storey (every stair shares one
// rectangle), or a door between storeys: no plan.
TEST(FillPlan, RefusesProgrammesNoPlanHolds)
{
    const auto anyFloor = kovra_test::makeRequirementSet(
        {rangedRoom(0, "Office", {3.0, 6.0}, {2.8, 4.5}, {}),
         rangedRoom(1, "Office", {3.0, 6.0}, {2.8, 4.5}, {}, "whatever", bg::anyFloor)});
    const auto twoStairs = kovra_test::makeRequirementSet(
        {rangedRoom(0, "Stair", {2.4, 3.5}, {2.2, 3.2}, {}), rangedRoom(1, "Stair", {2.4, 3.5}, {2.2, 3.2}, {}),
         rangedRoom(2, "Office", {3.0, 6.0}, {2.8, 4.5}, {}, "whatever", 1),
         rangedRoom(3, "Office", {3.0, 6.0}, {2.8, 4.5}, {}, "whatever", 1)});
    const auto doorBetweenStoreys = kovra_test::makeRequirementSet(
        {rangedRoom(0, "Office", {3.0, 6.0}, {2.8, 4.5}, {2}), rangedRoom(1, "Office", {3.0, 6.0}, {2.8, 4.5}, {}),
         rangedRoom(2, "Office", {3.0, 6.0}, {2.8, 4.5}, {}, "whatever", 1),
         rangedRoom(3, "Office", {3.0, 6.0}, {2.8, 4.5}, {}, "whatever", 1)});
    for (const auto& requirements : {anyFloor, twoStairs, doorBetweenStoreys}) {
        const Offered offered =
            firstExactPlan(kovra_test::makeProposal(kovra_test::makeRectBuilding(6.0, 6.0, 2), requirements));
        EXPECT_TRUE(offered.rooms.empty());
        EXPECT_EQ(offered.result.offered, 0);
    }
}

// In the application, with "Fill All": b12-1-110 (a brief of twelve rooms
// with two corridors), b10-1-104L (ten rooms on an L) and b10-2-010 (ten
// rooms on two storeys) had no layout in 30 s of search in some runs, nor
// from the slot plan's arrangements; a slicing plan fills each.
TEST(FillPlan, FillsFloorsTheSlotPlanLeaves)
{
    using bench::ProgrammeKind;
    using bench::ProgrammeRecipe;
    for (const ProgrammeRecipe& recipe : {ProgrammeRecipe{110, 12, 1, false, ProgrammeKind::Brief},
                                          ProgrammeRecipe{104, 10, 1, true, ProgrammeKind::Brief},
                                          ProgrammeRecipe{10, 10, 2, false, ProgrammeKind::Brief}}) {
        const bench::Programme programme = bench::makeProgramme(recipe);
        SCOPED_TRACE(programme.id);
        Layouter filled(programme.project->proposals.front(), 0);
        filled.startSecondsFactor = 10.0 * kovra_test::budgetFactor();
        filled.fillPlansInSearch = false; // at the build, to hold what they give
        ASSERT_EQ(filled.buildModel(), SCIP_OKAY);
        ASSERT_EQ(filled.slotStart, 2) << "a plan filled the floor";
        const auto problems = kovra_test::heldStartProblems(filled);
        EXPECT_TRUE(problems.empty()) << kovra_test::describe(problems);
    }
}

} // namespace
