// The start by zones on programmes of the benchmark's population: where it is
// held, its layout passes the independent checker with every rule, and the
// start the search gets changes nothing in a search that finds layouts of
// its own.

#include "support/LayoutChecker.h"
#include "support/LayouterSupport.h"
#include "support/ModelFixtures.h"
#include "support/RecipeName.h"

#include "bench/Programmes.h"
#include "layouter/Layouter.h"
#include "layouter/ModelNames.h"
#include "layouter/start/HeldStart.h"
#include "layouter/start/ZoneStart.h"
#include "model/BuildingParameters.h"
#include "model/Project.h"
#include "model/Proposal.h"

#include <gtest/gtest.h>
#include <scip/scip.h>

#include <algorithm>
#include <string>

namespace {

using bench::ProgrammeKind;
using bench::ProgrammeRecipe;

class ZoneStartTest : public ::testing::TestWithParam<ProgrammeRecipe> {};

// Planted programmes of 16 to 30 rooms on one and two floors, rectangles and
// an L: the search alone finds no layout for most of them within seconds.
// Two briefs of 22 rooms, a rectangle and an L, whose rows cannot hold the
// rooms without doors: their layouts have those rooms in columns beyond the
// zones (on the L also in its arm), the rooms of the zones otherwise rowed.
// A brief of 34 rooms whose south row a doored south wish keeps 3.7 m deep:
// its rooms without doors stand behind the rows' rooms. An L of 23 rooms
// whose rows hold only the rooms with doors to the corridors: the rooms
// joined to one of them stand behind it.
TEST_P(ZoneStartTest, ItsLayoutPassesEveryRule)
{
    const bench::Programme programme = bench::makeProgramme(GetParam());
    const auto proposal = programme.project->proposals.front();
    SolutionHistory history;
    Layouter layouter(proposal, 1);
    layouter.solutions = &history;
    // What the zones give, not how soon: a sanitized build sizes them
    // several times slower.
    layouter.startSecondsFactor = 10.0 * kovra_test::budgetFactor();
    // The zones themselves, not the slot plan that comes before them.
    layouter.planSlotStart = false;
    ASSERT_EQ(layouter.buildModel(), SCIP_OKAY);
    ASSERT_EQ(layouter.zoneStart, 2) << programme.id << ": the zones' start is held";
    const auto problems = kovra_test::heldStartProblems(layouter);
    EXPECT_TRUE(problems.empty()) << programme.id << "\n" << kovra_test::describe(problems);
}

INSTANTIATE_TEST_SUITE_P(Population, ZoneStartTest,
                         ::testing::Values(ProgrammeRecipe{1, 17, 1, false, ProgrammeKind::Planted},
                                           ProgrammeRecipe{7, 20, 1, false, ProgrammeKind::Planted},
                                           ProgrammeRecipe{15, 24, 1, false, ProgrammeKind::Planted},
                                           ProgrammeRecipe{3, 18, 2, false, ProgrammeKind::Planted},
                                           ProgrammeRecipe{5, 22, 2, false, ProgrammeKind::Planted},
                                           ProgrammeRecipe{11, 30, 1, false, ProgrammeKind::Planted},
                                           ProgrammeRecipe{2, 22, 1, false, ProgrammeKind::Brief},
                                           ProgrammeRecipe{20, 22, 1, true, ProgrammeKind::Brief},
                                           ProgrammeRecipe{6, 34, 1, false, ProgrammeKind::Brief},
                                           ProgrammeRecipe{4, 23, 1, true, ProgrammeKind::Brief}),
                         [](const auto& info) { return kovra_test::recipeName(info.param); });

// The benchmark's L-shaped house, whose packing breaks a row: completed in a
// copy of the problem and held, it leaves the search (which finds its own
// layouts at once) as it is without a start: the same bounds after the same
// nodes.
TEST(ZoneStart, ACompletedStartLeavesTheSearchAsWithoutIt)
{
    std::vector<std::string> warnings;
    const auto project = bg::Project::load(std::string(KOVRA_SOURCE_DIR) + "/bench/data/03-house-L.xsp", &warnings);
    ASSERT_EQ(project->proposals.size(), 1u);
    struct Run {
        double primal = 0.0, dual = 0.0;
        bool held = false;
    };
    auto run = [&](bool start) {
        SolutionHistory history;
        Layouter layouter(project->proposals.front(), 1);
        layouter.solutions = &history;
        layouter.packStartLayout = start;
        layouter.startSecondsFactor = 10.0 * kovra_test::budgetFactor();
        Run r;
        if (layouter.buildModel() != SCIP_OKAY)
            return r;
        r.held = findHeldStart(layouter.scip) != nullptr;
        // The node limit alone ends both runs, so that they are compared
        // after the same search however slow the build.
        SCIPsetLongintParam(layouter.scip, "limits/nodes", kovra_test::comparedNodes(400, 20));
        kovra_test::solveFor(layouter, 3600.0);
        r.primal = SCIPgetPrimalbound(layouter.scip);
        r.dual = SCIPgetDualbound(layouter.scip);
        return r;
    };
    const Run with = run(true);
    const Run without = run(false);
    EXPECT_TRUE(with.held) << "the packing, completed";
    EXPECT_LT(without.primal, 1e20) << "the search found no layout of its own";
    EXPECT_DOUBLE_EQ(with.primal, without.primal);
    EXPECT_DOUBLE_EQ(with.dual, without.dual);
}

using kovra_test::rangedRoom;

// A programme of two chained corridors on one floor of 30 x 12 m: an
// entrance and a store with doors to the first corridor, the store wishing
// the south facade (at most 2.5 m deep), four offices with doors to the
// corridors, and four rooms without doors. The store must reach from the
// facade to its corridor, so the plan's south row is no deeper than the
// store may be; and the rooms without doors in columns keep their least
// lengths, though the zones alone would take the floor's whole width.
std::vector<std::shared_ptr<bg::Requirement>> shallowSouthRow()
{
    return {
        rangedRoom(0, "Entrance", {1.8, 3.5}, {1.5, 3.0}, {}),
        rangedRoom(1, "Store", {1.5, 3.0}, {1.2, 2.5}, {}, "south"),
        rangedRoom(2, "Office", {3.0, 5.0}, {2.8, 4.5}, {}),
        rangedRoom(3, "Office", {3.0, 5.0}, {2.8, 4.5}, {}),
        rangedRoom(4, "Office", {3.0, 5.0}, {2.8, 4.5}, {}),
        rangedRoom(5, "Office", {3.0, 5.0}, {2.8, 4.5}, {}),
        rangedRoom(6, "Meeting", {4.0, 7.0}, {3.5, 5.5}, {}),
        rangedRoom(7, "WC", {1.2, 2.5}, {1.2, 2.2}, {}),
        rangedRoom(8, "Office", {3.0, 6.0}, {3.0, 5.0}, {}),
        rangedRoom(9, "Store", {1.5, 3.0}, {1.2, 2.5}, {}),
        rangedRoom(10, "Corridor", {2.5, 8.0}, {1.2, 2.5}, {11, 0, 1, 2, 3}),
        rangedRoom(11, "Corridor", {2.5, 8.0}, {1.2, 2.5}, {4, 5}),
    };
}

// The one floor of 20 x 12 m those programmes are planned on, its inner
// wall thickness and its box.
struct PlanFloor {
    double t = 0.0;
    modelsupport::FloorData floors;
    BoundingBox box{};
};

PlanFloor twentyByTwelve(int levels = 1)
{
    const BuildingParameters& parameters = getBuildingParameters();
    PlanFloor floor;
    floor.t = parameters.innerWallStrength;
    const auto building = kovra_test::makeRectBuilding(20.0, 12.0, levels);
    floor.floors = modelsupport::computeFloorData(building->getFloors(), parameters.outerWallStrength - 0.5 * floor.t);
    floor.box = floor.floors.box(0);
    return floor;
}

TEST(ZonePlan, ADooredSouthWishKeepsTheSouthRowShallowAndTheColumnsWhole)
{
    const auto requirements = shallowSouthRow();
    const PlanFloor floor = twentyByTwelve();
    const double t = floor.t;
    const modelsupport::FloorData& floors = floor.floors;
    const BoundingBox& box = floor.box;
    const double storeDepth = 2.5 + t;
    for (const startlayout::ZoneEnds ends : {startlayout::ZoneEnds::east, startlayout::ZoneEnds::split}) {
        SCOPED_TRACE(ends == startlayout::ZoneEnds::east ? "east" : "split");
        const startlayout::ZonePlan plan = startlayout::planZones(requirements, floors, t, 0, ends);
        ASSERT_EQ(plan.rooms.size(), requirements.size());
        const startlayout::PackedRoom& store = plan.rooms[1];
        EXPECT_EQ(plan.bands[1], 0) << "the store in the south row";
        EXPECT_NEAR(store.y, box.min.y, 1e-9) << "on the south facade";
        for (const int corridor : {10, 11}) {
            EXPECT_EQ(plan.bands[corridor], 1);
            EXPECT_LE(plan.rooms[corridor].y - box.min.y, storeDepth + 1e-9) << "corridor " << corridor;
        }
        for (std::size_t i = 0; i < requirements.size(); ++i) {
            if (plan.bands[i] == 0) {
                EXPECT_LE(plan.rooms[i].w, storeDepth + 1e-9) << requirements[i]->getName();
            }
            if (plan.bands[i] != 3)
                continue;
            // The rooms without doors stand in columns as long as they may be.
            EXPECT_GE(plan.rooms[i].l, requirements[i]->getLengthRange().first + t - 1e-9)
                << requirements[i]->getName();
            EXPECT_LE(plan.rooms[i].x + plan.rooms[i].l, box.max.x + 1e-9) << requirements[i]->getName();
        }
        for (const int doorless : {6, 7, 8, 9})
            EXPECT_EQ(plan.bands[static_cast<std::size_t>(doorless)], 3) << requirements[doorless]->getName();
    }
}

// Behind the rows: each room without doors and without a wish stands
// between one room of a row and that row's facade, over the same stretch of
// the row; the row room keeps at least its least width against the
// corridor, the room behind it at least its own; a room wishing a facade
// stays in the columns east.
TEST(ZonePlan, RoomsWithoutDoorsStandBehindTheRows)
{
    const auto requirements = shallowSouthRow();
    const PlanFloor floor = twentyByTwelve();
    const double t = floor.t;
    const modelsupport::FloorData& floors = floor.floors;
    const BoundingBox& box = floor.box;
    const startlayout::ZonePlan plan = startlayout::planZones(requirements, floors, t, 0, startlayout::ZoneEnds::behind);
    ASSERT_EQ(plan.rooms.size(), requirements.size());
    int behind = 0;
    for (const int doorless : {6, 7, 8, 9}) {
        const startlayout::PackedRoom& room = plan.rooms[static_cast<std::size_t>(doorless)];
        SCOPED_TRACE(requirements[doorless]->getName());
        EXPECT_EQ(plan.bands[static_cast<std::size_t>(doorless)], 3);
        EXPECT_GE(room.w, requirements[doorless]->getWidthRange().first + t - 1e-9);
        const auto host = std::find_if(plan.rooms.begin(), plan.rooms.end(), [&](const startlayout::PackedRoom& r) {
            const int band = plan.bands[static_cast<std::size_t>(r.index)];
            return (band == 0 || band == 2) && std::fabs(r.x - room.x) < 1e-9 && std::fabs(r.l - room.l) < 1e-9;
        });
        if (host == plan.rooms.end())
            continue;
        ++behind;
        const bool north = plan.bands[static_cast<std::size_t>(host->index)] == 2;
        // Against the row room on one side, the facade on the other.
        EXPECT_NEAR(north ? room.y : room.y + room.w, north ? host->y + host->w : host->y, 1e-9);
        EXPECT_NEAR(north ? room.y + room.w : room.y, north ? box.max.y : box.min.y, 1e-9);
        EXPECT_GE(host->w, requirements[static_cast<std::size_t>(host->index)]->getWidthRange().first + t - 1e-9);
    }
    EXPECT_GE(behind, 3) << "most rooms without doors behind the rows";
}

// A room whose one door goes to a room of the rows (a store joined to an
// office, no corridor): behind the rows it stands behind that office, over
// the same stretch, and its door goes through the wall between them (an
// east-west wall); the office keeps its place against the corridor.
TEST(ZonePlan, AJoinedRoomStandsBehindItsPartner)
{
    using Range = bg::Requirement::Range;
    auto requirements = shallowSouthRow();
    requirements.push_back(std::make_shared<bg::Requirement>(
        12, "Store 12", std::vector<int>{2, -1}, 4.0, "Workroom", Range{2.0, 2.0}, Range{1.5, 3.0}, Range{1.2, 2.5},
        Range{0.2, 5.0}, Vec2(-999, -999), 0, std::vector<std::string>{"whatever"}, Range{3.2, 5.2}, 0));
    const PlanFloor floor = twentyByTwelve();
    const double t = floor.t;
    const modelsupport::FloorData& floors = floor.floors;
    const startlayout::ZonePlan plan = startlayout::planZones(requirements, floors, t, 0, startlayout::ZoneEnds::behind);
    ASSERT_EQ(plan.rooms.size(), requirements.size());
    const startlayout::PackedRoom& store = plan.rooms[12];
    const startlayout::PackedRoom& office = plan.rooms[2];
    ASSERT_EQ(plan.bands[2], 2) << "the office in the north row, the south row being too shallow for it";
    EXPECT_EQ(plan.bands[12], 3);
    EXPECT_NEAR(store.x, office.x, 1e-9);
    EXPECT_NEAR(store.l, office.l, 1e-9);
    EXPECT_NEAR(store.y, office.y + office.w, 1e-9) << "behind the office";
    EXPECT_NEAR(office.y, plan.rooms[10].y + plan.rooms[10].w, 1e-9) << "the office against the corridors";
    const auto values = startlayout::zoneBinaries(requirements, plan, {});
    const auto door = values.find(modelnames::doorVarName(12, 2));
    ASSERT_NE(door, values.end());
    EXPECT_EQ(door->second, 1.0) << "through the east-west wall between them";
}

// Two storeys joined by a stair, each with its corridor. Upstairs a store
// with a door to the corridor wishes the south facade, so that corridor
// lies within the store's widest (2.5 m) of the facade; the stair, one
// rectangle on both storeys with a door to each corridor, holds the
// corridor downstairs there too. So the plan keeps the south rows of both
// storeys shallow, and the deep meeting room downstairs goes north.
TEST(ZonePlan, AStairCarriesAShallowSouthRowToEveryStorey)
{
    const std::vector<std::shared_ptr<bg::Requirement>> requirements = {
        rangedRoom(0, "Entrance", {1.8, 3.5}, {1.5, 3.0}, {}, "whatever", 0),
        rangedRoom(1, "Stair", {2.4, 3.5}, {2.2, 3.2}, {}, "whatever", 0),
        rangedRoom(2, "Meeting", {4.0, 7.0}, {3.5, 5.5}, {}, "whatever", 0),
        rangedRoom(3, "Office", {3.0, 5.0}, {2.8, 4.5}, {}, "whatever", 0),
        rangedRoom(4, "Corridor", {2.5, 8.0}, {1.2, 2.5}, {0, 1, 2, 3}, "whatever", 0),
        rangedRoom(5, "Stair", {2.4, 3.5}, {2.2, 3.2}, {}, "whatever", 1),
        rangedRoom(6, "Store", {1.5, 3.0}, {1.2, 2.5}, {}, "south", 1),
        rangedRoom(7, "Office", {3.0, 5.0}, {2.8, 4.5}, {}, "whatever", 1),
        rangedRoom(8, "Office", {3.0, 5.0}, {2.8, 4.5}, {}, "whatever", 1),
        rangedRoom(9, "Corridor", {2.5, 8.0}, {1.2, 2.5}, {5, 6, 7, 8}, "whatever", 1),
    };
    const PlanFloor floor = twentyByTwelve(2);
    const double t = floor.t;
    const double storeDepth = 2.5 + t;
    for (const startlayout::ZoneEnds ends : {startlayout::ZoneEnds::east, startlayout::ZoneEnds::behind}) {
        SCOPED_TRACE(ends == startlayout::ZoneEnds::east ? "east" : "behind");
        const startlayout::ZonePlan plan = startlayout::planZones(requirements, floor.floors, t, 0, ends);
        ASSERT_EQ(plan.rooms.size(), requirements.size());
        for (const int corridor : {4, 9})
            EXPECT_LE(plan.rooms[static_cast<std::size_t>(corridor)].y - floor.box.min.y, storeDepth + 1e-9)
                << "corridor " << corridor;
        EXPECT_EQ(plan.bands[2], 2) << "the meeting room downstairs north";
        for (std::size_t i = 0; i < requirements.size(); ++i)
            if (plan.bands[i] == 0) {
                EXPECT_LE(plan.rooms[i].w, storeDepth + 1e-9) << requirements[i]->getName();
            }
    }
}

// On an upper storey (no entrance), a room of the zones that wishes the
// east facade (an office with a door to the last corridor) needs the
// floor's east end: with the rooms without doors in columns at one end,
// they stand west, and the office reaches the east facade.
TEST(ZonePlan, ColumnsLeaveTheEastEndToTheZonesEastWish)
{
    auto requirements = shallowSouthRow();
    requirements[0] = rangedRoom(0, "Workroom", {1.8, 3.5}, {1.5, 3.0}, {});
    requirements[5] = rangedRoom(5, "Office", {3.0, 5.0}, {2.8, 4.5}, {}, "east");
    const PlanFloor floor = twentyByTwelve();
    const double t = floor.t;
    for (const startlayout::ZoneEnds ends : {startlayout::ZoneEnds::east, startlayout::ZoneEnds::behind}) {
        SCOPED_TRACE(ends == startlayout::ZoneEnds::east ? "east" : "behind");
        const startlayout::ZonePlan plan = startlayout::planZones(requirements, floor.floors, t, 0, ends);
        ASSERT_EQ(plan.rooms.size(), requirements.size());
        const startlayout::PackedRoom& office = plan.rooms[5];
        for (const startlayout::PackedRoom& r : plan.rooms) {
            // Nothing between the office and the east facade.
            const bool alongside = r.y < office.y + office.w - 1e-9 && office.y < r.y + r.w - 1e-9;
            if (r.index != 5 && alongside) {
                EXPECT_LE(r.x + r.l, office.x + 1e-9) << requirements[static_cast<std::size_t>(r.index)]->getName();
            }
        }
        for (std::size_t i = 0; i < requirements.size(); ++i) {
            if (plan.bands[i] != 3 || i == 5)
                continue;
            // A column room beside the zones stands west of them all.
            const bool behindARow = std::any_of(plan.rooms.begin(), plan.rooms.end(), [&](const auto& r) {
                const int band = plan.bands[static_cast<std::size_t>(r.index)];
                return (band == 0 || band == 2) && std::fabs(r.x - plan.rooms[i].x) < 1e-9;
            });
            if (!behindARow) {
                EXPECT_LT(plan.rooms[i].x + plan.rooms[i].l, office.x + 1e-9) << requirements[i]->getName();
            }
        }
    }
}

} // namespace
