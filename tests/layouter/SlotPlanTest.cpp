// The slot plan: the difference constraints it decides each placement by,
// the layouts it gives programmes of the benchmark's population (held as the
// first layout, passing the independent checker with every rule), and the
// programmes it leaves to the other starts.

#include "support/LayoutChecker.h"
#include "support/LayouterSupport.h"
#include "support/ModelFixtures.h"
#include "support/RecipeName.h"

#include "bench/Programmes.h"
#include "layouter/Layouter.h"
#include "layouter/ModelNames.h"
#include "layouter/SolveLoop.h"
#include "layouter/start/AnnealedPlan.h"
#include "layouter/start/CopyCompletion.h"
#include "layouter/start/DifferenceSystem.h"
#include "layouter/start/FillPlanStart.h"
#include "layouter/start/SlotPlan.h"
#include "model/BuildingParameters.h"
#include "model/Constants.h"
#include "model/Project.h"
#include "model/Proposal.h"

#include <gtest/gtest.h>
#include <scip/scip.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using bench::ProgrammeKind;
using bench::ProgrammeRecipe;
using startlayout::DifferenceSystem;

TEST(DifferenceSystem, GivesTheEarliestAndLatestValuesOrRefusesAContradiction)
{
    // A room from a to b, 3 to 4 long, starting at 2 or later, ending by 10.
    DifferenceSystem system;
    const int a = system.addNode(), b = system.addNode();
    system.atLeast(a, b, 3.0);
    system.atMost(a, b, 4.0);
    system.between(a, 2.0, 100.0);
    system.between(b, -100.0, 10.0);
    ASSERT_TRUE(system.solve());
    EXPECT_DOUBLE_EQ(system.earliest()[static_cast<std::size_t>(a)], 2.0);
    EXPECT_DOUBLE_EQ(system.earliest()[static_cast<std::size_t>(b)], 5.0);
    EXPECT_DOUBLE_EQ(system.latest()[static_cast<std::size_t>(a)], 7.0);
    EXPECT_DOUBLE_EQ(system.latest()[static_cast<std::size_t>(b)], 10.0);

    // Ending by 4.9 leaves it no length of 3.
    system.between(b, -100.0, 4.9);
    EXPECT_FALSE(system.solve());
}

// A wall end that the clipping of the floor left a few nanometres off the
// corner it meets is no contradiction; a millimetre is.
TEST(DifferenceSystem, ToleratesRoundingButNotAMillimetre)
{
    struct Case {
        double reach, limit;
        bool holds;
    };
    const Case cases[] = {{7.281104, 7.281103998, true}, {7.281104, 7.281104, true}, {7.282, 7.281, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reach) + " against " + std::to_string(c.limit));
        DifferenceSystem system;
        const int east = system.addNode();
        system.atLeast(0, east, c.reach);
        system.atMost(0, east, c.limit);
        EXPECT_EQ(system.solve(), c.holds);
    }
}

class SlotPlanTest : public ::testing::TestWithParam<ProgrammeRecipe> {};

// Programmes of the population, from 6 to 40 rooms, on one to three
// storeys, rectangles and L's, planted and briefs; among them those the
// search and the zones laid out late or never: b12-1-016L; b08-1-004L,
// whose entrance, WC and living room all wish the east facade, the WC
// reaching the L's inner east wall (and the same mirrored both ways: its
// missing corner south-west, the wishes west); b11-1-006, whose bath,
// joined to the living room, stands beside it in a column of its own to
// reach the south facade; b17-1-010, whose first and last corridors both
// serve rooms wishing the east facade (the chain folds: the band holds two
// of its three corridors, the third stands in a row); briefs of 30 to 36
// rooms on two and three storeys; b11-2-504L, a small L whose bedroom,
// joined to the corridor, stands in a column below the missing corner;
// b12-1-406 and b20-1-506, whose WCs wishing the south facade are joined
// to deeper rooms that stand beyond the band's end (the band one corridor,
// and two of four); b37-2-714, whose store at the corridor wishing the south
// facade keeps the ground floor's band low, while upstairs an office
// wishing it stands behind a meeting room (the stair, as deep as the gap,
// joins the two bands), and b31-2-704L, whose first corridor, with the
// stair, is best at the west end downstairs and at the east end upstairs
// (the bands run opposite ways); b21-1-820L, whose classroom on the second
// corridor and office on the last both wish the south facade, the classroom
// deeper than the office may be (the band holds three corridors, the last
// stands in the south row with the office behind it), and b23-1-1020L,
// whose WC and office at the band both wish the south facade, the WC joined
// to a classroom (the band holds three corridors, two stand north of it);
// b30-1-502, whose fifth corridor of six serves a meeting room and a store
// that both wish the south facade: it stands beside the band's end as deep
// as it may, the store beneath it at the facade, the meeting room beside it
// and the last corridor above it; b20-1-2012L, whose first corridor serves
// an office and a store that both wish the east facade on an L whose
// north-east corner is missing: the band passes above the corner's side, the
// office stands in the north row against the corner's wall, and the store,
// beside the band's end, stands on the corner's side line to reach that wall
// too, its classroom beneath it in the arm (and the same mirrored east for
// west, the corner north-west); b10-2-1720L, two storeys on an L whose
// north-east corner is missing: the ground floor's bath, joined to the
// corridor and the living room, wishes the east facade, which it reaches
// only at the corner's wall, north of the band; only as shallow as lets
// it be longest does it get there from the corridor, and it meets the
// living room, beyond the band's end, over the wall it stands on (and the
// same mirrored both ways); b09-2-1818, two storeys joined by a stair,
// where a child's room downstairs and a WC upstairs, both at the corridor,
// wish the south facade: no row is deep enough for the one and shallow
// enough for the other, so the upper band is as deep as makes its south row
// the WC's depth (and the same mirrored both ways); b09-2-1508L, the same
// on an L, the child's room joined to the living room, not the corridor,
// and a store upstairs; b18-1-2418, whose WC wishing the south facade has
// its only door to another WC at the corridor: it stands behind that one,
// so that one is placed first (and the same mirrored north for south);
// b19-1-5102, whose WC at the last corridor wishes the south facade while a
// store wishing it has its door to a meeting room at the first, deeper than
// the store may be: the row that holds the store holds the meeting room
// too, whole, so no one row serves both and the chain folds (the band holds
// three corridors, the last stands in the south row with the WC behind it).
// b07-1-35802, whose corridor serves the entrance and a living room and a
// store that both wish the east facade, the store joined to the other
// living room: the corridor at its area's cap spans the floor only with
// the entrance beside its west end, as deep as lets it be longest, and the
// store beside its east end, the other living room under the store;
// b08-2-14704L, two storeys on an L, which needs such a room beside the
// band's end too; b24-1-13310, whose WC wishing the east facade has its door
// to the fourth corridor of five on a floor of 48 m: the band ends at that
// corridor, near the east wall, and so far from the west wall that the
// entrance, at the first corridor, could reach a facade from the band only
// across a row no deeper than it may be, too shallow for the others' rooms;
// the band holds the middle three, the first stands in the north row with
// the entrance behind it at the facade, the last in the south row;
// b23-1-13504L, the same on an L, its classroom wishing the east facade at
// the third corridor of five (the first in the south row, the entrance
// behind it); and b36-1-12714, whose office wishing the east facade has its
// door to the third corridor of seven on a floor of 40 m: the band holds
// the last five, running west from that corridor near the east wall; the
// first two stand in the north row, the entrance beside the first at the
// east wall. Placed first, a corridor beyond the band takes a side of the
// band's corridors that a room at the band needs, and only where the room
// then goes back to that corridor does the search find the layout.
// b24-1-14406, whose WC wishing the east facade has its doors to the third
// corridor of five and to a classroom: no attempt places every room, and
// the layout comes from mending the one that placed the most, rooms about
// the corridor taken out and the WC placed first. b09-2-38218, two storeys
// on a floor 5.9 m wide: downstairs the WC joined to the bath stands beside
// the corridor's west end, from the band's line up, and the bath in the row
// below reaches under it.
// Then programmes on floors deeper than wide, made by transposing ones of
// the population (x for y): b16-1-008L, b22-1-002, p17-1-001 (turned a
// quarter) and b36-2-002; their corridors run north to south.
TEST_P(SlotPlanTest, ItsLayoutIsHeldAndPassesEveryRule)
{
    const bench::Programme programme = bench::makeProgramme(GetParam());
    const auto proposal = programme.project->proposals.front();
    SolutionHistory history;
    Layouter layouter(proposal, 1);
    layouter.solutions = &history;
    // What the plan gives, not how soon. Under the sanitizers the plan's
    // attempts run about forty times as slowly as here (they allocate and
    // free in their inner loops), more than the solver's budgetFactor allows
    // for: b24-1-14406, which takes nine tenths of its seconds here, ran out
    // of them there on a busy machine.
    layouter.startSecondsFactor = kovra_test::kSanitized ? 160.0 : 10.0;
    ASSERT_EQ(layouter.buildModel(), SCIP_OKAY);
    ASSERT_EQ(layouter.slotStart, 2) << programme.id << ": the slot plan's start is held";
    EXPECT_EQ(layouter.zoneStart, 0) << "the zones are not tried after it";
    const auto problems = kovra_test::heldStartProblems(layouter);
    EXPECT_TRUE(problems.empty()) << programme.id << "\n" << kovra_test::describe(problems);
    // Up to 12 rooms the search has more nodes to find a layout of its own
    // before it takes the start.
    const HeldStart* held = findHeldStart(layouter.scip);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->handOverNodes, proposal->requirementSet->getRequirements().size() <= 12
                                       ? HeldStart::smallHandOverNodes
                                       : HeldStart::defaultHandOverNodes);
}

INSTANTIATE_TEST_SUITE_P(Population, SlotPlanTest,
                         ::testing::Values(ProgrammeRecipe{1, 7, 1, false, ProgrammeKind::Planted},
                                           ProgrammeRecipe{16, 12, 1, true, ProgrammeKind::Brief},
                                           ProgrammeRecipe{4, 8, 1, true, ProgrammeKind::Brief},
                                           ProgrammeRecipe{4, 8, 1, true, ProgrammeKind::Brief, 3},
                                           ProgrammeRecipe{6, 11, 1, false, ProgrammeKind::Brief},
                                           ProgrammeRecipe{20, 11, 2, true, ProgrammeKind::Brief},
                                           ProgrammeRecipe{10, 17, 1, false, ProgrammeKind::Brief},
                                           ProgrammeRecipe{2, 22, 1, false, ProgrammeKind::Brief},
                                           ProgrammeRecipe{4, 23, 1, true, ProgrammeKind::Brief},
                                           ProgrammeRecipe{3, 18, 3, false, ProgrammeKind::Planted},
                                           ProgrammeRecipe{5, 40, 1, false, ProgrammeKind::Planted},
                                           ProgrammeRecipe{2, 36, 2, false, ProgrammeKind::Brief},
                                           ProgrammeRecipe{6, 34, 3, false, ProgrammeKind::Brief},
                                           ProgrammeRecipe{12, 31, 3, true, ProgrammeKind::Brief},
                                           ProgrammeRecipe{504, 11, 2, true, ProgrammeKind::Brief},
                                           ProgrammeRecipe{406, 12, 1, false, ProgrammeKind::Brief},
                                           ProgrammeRecipe{506, 20, 1, false, ProgrammeKind::Brief},
                                           ProgrammeRecipe{714, 37, 2, false, ProgrammeKind::Brief},
                                           ProgrammeRecipe{704, 31, 2, true, ProgrammeKind::Brief},
                                           ProgrammeRecipe{820, 21, 1, true, ProgrammeKind::Brief},
                                           ProgrammeRecipe{1020, 23, 1, true, ProgrammeKind::Brief},
                                           ProgrammeRecipe{502, 30, 1, false, ProgrammeKind::Brief},
                                           ProgrammeRecipe{2012, 20, 1, true, ProgrammeKind::Brief},
                                           ProgrammeRecipe{2012, 20, 1, true, ProgrammeKind::Brief, 1},
                                           ProgrammeRecipe{1720, 10, 2, true, ProgrammeKind::Brief},
                                           ProgrammeRecipe{1720, 10, 2, true, ProgrammeKind::Brief, 3},
                                           ProgrammeRecipe{1818, 9, 2, false, ProgrammeKind::Brief},
                                           ProgrammeRecipe{1818, 9, 2, false, ProgrammeKind::Brief, 3},
                                           ProgrammeRecipe{1508, 9, 2, true, ProgrammeKind::Brief},
                                           ProgrammeRecipe{2418, 18, 1, false, ProgrammeKind::Brief},
                                           ProgrammeRecipe{2418, 18, 1, false, ProgrammeKind::Brief, 2},
                                           ProgrammeRecipe{5102, 19, 1, false, ProgrammeKind::Brief},
                                           ProgrammeRecipe{35802, 7, 1, false, ProgrammeKind::Brief},
                                           ProgrammeRecipe{14704, 8, 2, true, ProgrammeKind::Brief},
                                           ProgrammeRecipe{13310, 24, 1, false, ProgrammeKind::Brief},
                                           ProgrammeRecipe{13504, 23, 1, true, ProgrammeKind::Brief},
                                           ProgrammeRecipe{12714, 36, 1, false, ProgrammeKind::Brief},
                                           ProgrammeRecipe{14406, 24, 1, false, ProgrammeKind::Brief},
                                           ProgrammeRecipe{38218, 9, 2, false, ProgrammeKind::Brief},
                                           ProgrammeRecipe{8, 16, 1, true, ProgrammeKind::Brief, 4},
                                           ProgrammeRecipe{2, 22, 1, false, ProgrammeKind::Brief, 4},
                                           ProgrammeRecipe{1, 17, 1, false, ProgrammeKind::Planted, 6},
                                           ProgrammeRecipe{2, 36, 2, false, ProgrammeKind::Brief, 4}),
                         [](const auto& info) { return kovra_test::recipeName(info.param); });

using Inputs = kovra_test::StartInputs;
using kovra_test::startInputs;

startlayout::SlotPlanResult plan(const Inputs& in, double seconds = 0.2)
{
    const BuildingParameters& parameters = getBuildingParameters();
    startlayout::SlotPlanOptions options;
    options.seconds = seconds * kovra_test::budgetFactor();
    return startlayout::planSlots(in.proposal->requirementSet->getRequirements(), in.floors, in.obstacles,
                                  parameters.innerWallStrength, parameters.doorWidth, options);
}

using kovra_test::rangedRoom;

// What two rooms joined by a door share at least along their wall: the
// door's width and a wall's thickness.
double doorShare()
{
    const BuildingParameters& parameters = getBuildingParameters();
    return parameters.doorWidth + parameters.innerWallStrength;
}

double sharedX(const startlayout::PackedRoom& a, const startlayout::PackedRoom& b)
{
    return std::min(a.x + a.l, b.x + b.l) - std::max(a.x, b.x);
}

double sharedY(const startlayout::PackedRoom& a, const startlayout::PackedRoom& b)
{
    return std::min(a.y + a.w, b.y + b.w) - std::max(a.y, b.y);
}

// A corridor with an office on each side and a store without doors: the
// plan places every room, each office sharing at least a door's width and a
// wall with the corridor and standing on the facade it wishes. On a floor of
// 14 x 9 m the corridor runs west to east, the offices wishing the south and
// north facades. Across the diagonal (each room's length limits its width
// limits) on a floor of 10 x 14 m, the offices wishing the west and east
// facades: too wide for a corridor of at most 2.5 m across it to reach both,
// so the corridor runs north to south; the rectangles read back across the
// diagonal meet the same checks.
TEST(SlotPlan, PlacesRoomsAlongTheirCorridorEitherWay)
{
    using kovra_test::rangedRoomAcross;
    for (const bool across : {false, true}) {
        SCOPED_TRACE(across ? "north to south" : "west to east");
        const Inputs in = startInputs(kovra_test::makeProposal(
            across ? kovra_test::makeRectBuilding(10.0, 14.0) : kovra_test::makeRectBuilding(14.0, 9.0),
            kovra_test::makeRequirementSet({rangedRoomAcross(across, 0, "Corridor", {2.5, 8.0}, {1.2, 2.5}, {1, 2}, "whatever"),
                                            rangedRoomAcross(across, 1, "Office", {3.0, 5.0}, {2.8, 4.5}, {}, across ? "west" : "south"),
                                            rangedRoomAcross(across, 2, "Office", {3.0, 5.0}, {2.8, 4.5}, {}, across ? "east" : "north"),
                                            rangedRoomAcross(across, 3, "Store", {1.5, 3.0}, {1.2, 2.5}, {}, "whatever")})));
        std::vector<startlayout::PackedRoom> rooms = plan(in).rooms;
        ASSERT_EQ(rooms.size(), 4u);
        BoundingBox box = in.floors.box(0);
        if (across) {
            for (startlayout::PackedRoom& r : rooms) {
                std::swap(r.x, r.y);
                std::swap(r.l, r.w);
            }
            std::swap(box.min.x, box.min.y);
            std::swap(box.max.x, box.max.y);
        }
        const double D = doorShare();
        const startlayout::PackedRoom& corridor = rooms[0];
        for (const int office : {1, 2}) {
            SCOPED_TRACE("office " + std::to_string(office));
            const startlayout::PackedRoom& r = rooms[static_cast<std::size_t>(office)];
            EXPECT_GE(sharedX(r, corridor), D - 1e-6);
            const bool touching =
                std::fabs(r.y + r.w - corridor.y) < 1e-6 || std::fabs(corridor.y + corridor.w - r.y) < 1e-6;
            EXPECT_TRUE(touching);
        }
        EXPECT_NEAR(rooms[1].y, box.min.y, 1e-6) << "the first office on the facade it wishes";
        EXPECT_NEAR(rooms[2].y + rooms[2].w, box.max.y, 1e-6) << "the second office on the facade it wishes";
    }
}

// A room whose only door is to a room at the corridor, where the row is
// deeper than the two together: the hall, wishing the south facade and
// with a door to the corridor, holds the corridor some 8 m up a floor of
// 5 x 18 m, and the floor is too narrow for the second office beside the
// first. It stands on the first office, short of the north facade, the two
// sharing a wall and a door's width.
TEST(SlotPlan, StandsARoomOnItsPartnerShortOfTheFacade)
{
    const Inputs in = startInputs(kovra_test::makeProposal(
        kovra_test::makeRectBuilding(5.0, 18.0),
        kovra_test::makeRequirementSet({rangedRoom(0, "Corridor", {2.5, 4.4}, {1.2, 1.6}, {1, 3}),
                                        rangedRoom(1, "Office", {3.0, 4.4}, {2.8, 3.2}, {2}),
                                        rangedRoom(2, "Office", {3.0, 4.4}, {2.8, 3.2}, {}),
                                        rangedRoom(3, "Hall", {3.0, 4.4}, {7.5, 8.0}, {}, "south")})));
    const startlayout::SlotPlanResult result = plan(in);
    ASSERT_EQ(result.rooms.size(), 4u);
    const double D = doorShare();
    const startlayout::PackedRoom& front = result.rooms[1];
    const startlayout::PackedRoom& back = result.rooms[2];
    const double shared = sharedX(front, back);
    EXPECT_GE(shared, D - 1e-6);
    const bool touching = std::fabs(front.y + front.w - back.y) < 1e-6 || std::fabs(back.y + back.w - front.y) < 1e-6;
    EXPECT_TRUE(touching);
    const BoundingBox& box = in.floors.box(0);
    EXPECT_GT(box.max.y - (back.y + back.w), 1.0) << "short of the north facade";
    EXPECT_NEAR(result.rooms[3].y, box.min.y, 1e-6) << "the hall on the south facade";
}

// A room wishing the south facade with a door to the middle one of three
// corridors keeps the south row no deeper than itself, and the meeting room
// joined to it is deeper than that: the band ends at that corridor, the
// last corridor standing in a row beside it, and the meeting room stands
// in a column beyond the band's end, beside the WC.
TEST(SlotPlan, EndsTheBandWhereAShallowRoomMeetsADeepOne)
{
    const Inputs in = startInputs(kovra_test::makeProposal(
        kovra_test::makeRectBuilding(24.0, 10.0),
        kovra_test::makeRequirementSet({rangedRoom(0, "Corridor", {2.5, 6.0}, {1.2, 1.6}, {1, 4}),
                                        rangedRoom(1, "Corridor", {2.5, 6.0}, {1.2, 1.6}, {2, 3}),
                                        rangedRoom(2, "Corridor", {2.5, 6.0}, {1.2, 1.6}, {5}),
                                        rangedRoom(3, "WC", {1.2, 2.5}, {1.2, 2.2}, {6}, "south"),
                                        rangedRoom(4, "Office", {3.0, 5.0}, {2.8, 4.5}, {}),
                                        rangedRoom(5, "Office", {3.0, 5.0}, {2.8, 4.5}, {}),
                                        rangedRoom(6, "Meeting", {4.0, 7.0}, {3.5, 5.5}, {})})));
    const startlayout::SlotPlanResult result = plan(in);
    ASSERT_EQ(result.rooms.size(), 7u);
    const double D = doorShare();
    const startlayout::PackedRoom& corridor = result.rooms[1];
    const startlayout::PackedRoom& wc = result.rooms[3];
    const startlayout::PackedRoom& meeting = result.rooms[6];
    EXPECT_NEAR(wc.y, in.floors.box(0).min.y, 1e-6) << "the WC on the south facade";
    EXPECT_GE(sharedX(wc, corridor), D - 1e-6);
    EXPECT_NEAR(wc.y + wc.w, corridor.y, 1e-6) << "the WC against the corridor";
    const bool besideWc = std::fabs(meeting.x - (wc.x + wc.l)) < 1e-6 || std::fabs(wc.x - (meeting.x + meeting.l)) < 1e-6;
    EXPECT_TRUE(besideWc);
    EXPECT_GE(sharedY(wc, meeting), D - 1e-6);
}

// Two rooms joined by a door share a wall of at least the door's width and
// a wall's thickness, the one beside the other or the one above the other.
bool shareADoorsWall(const startlayout::PackedRoom& a, const startlayout::PackedRoom& b)
{
    const double D = doorShare() - 1e-6;
    const bool besides = std::fabs(a.x + a.l - b.x) < 1e-6 || std::fabs(b.x + b.l - a.x) < 1e-6;
    const bool above = std::fabs(a.y + a.w - b.y) < 1e-6 || std::fabs(b.y + b.w - a.y) < 1e-6;
    return (besides && sharedY(a, b) >= D) || (above && sharedX(a, b) >= D);
}

// b19-1-5102, four corridors chained on one floor: the WC at the last
// wishes the south facade, so the row it reaches across is no deeper than
// it may be; the store that wishes that facade too has its only door to a
// meeting room at the first corridor, which is deeper than the store may
// be, so the row that holds the store holds the meeting room whole. No one
// row serves both: the chain folds, the last corridor standing in the
// south row beside the band, the WC behind it.
TEST(SlotPlan, FoldsTheChainWhereARoomOffTheBandWishesTheFacadeOfAShallowRow)
{
    const bench::Programme programme =
        bench::makeProgramme(ProgrammeRecipe{5102, 19, 1, false, ProgrammeKind::Brief});
    const Inputs in = startInputs(programme.project->proposals.front());
    // What the plan gives, not how soon: some 200 attempts, a tenth of a
    // second in the normal build, seconds under the sanitizers.
    const startlayout::SlotPlanResult result = plan(in, 3.0);
    ASSERT_EQ(result.rooms.size(), 19u);
    const auto& rooms = result.rooms;
    const int wc = 8, meeting = 10, store = 11, firstCorridor = 15, lastCorridor = 18;
    const double south = in.floors.box(0).min.y;
    EXPECT_NEAR(rooms[wc].y, south, 1e-6) << "the WC on the south facade";
    EXPECT_NEAR(rooms[store].y, south, 1e-6) << "the store on the south facade";
    EXPECT_TRUE(shareADoorsWall(rooms[wc], rooms[lastCorridor]));
    EXPECT_TRUE(shareADoorsWall(rooms[store], rooms[meeting]));
    EXPECT_TRUE(shareADoorsWall(rooms[meeting], rooms[firstCorridor]));
    EXPECT_LT(rooms[lastCorridor].y + rooms[lastCorridor].w, rooms[firstCorridor].y + 1e-6)
        << "the last corridor in the south row, below the band";
}

// b12-2-37412L, two storeys on an L whose missing corner leaves a strip
// along the north facade as deep as the stair: upstairs the corridor runs
// along that strip with the stair beside its end, level with it, and the
// WC wishing the east facade at its other end against the corner's wall,
// the bedroom joined to the WC in the row below reaching under it.
// Downstairs the corridor lies below the strip, the stair in it.
TEST(SlotPlan, StandsTheStairBesideTheCorridorInTheStripBesideAMissingCorner)
{
    const bench::Programme programme =
        bench::makeProgramme(ProgrammeRecipe{37412, 12, 2, true, ProgrammeKind::Brief});
    const Inputs in = startInputs(programme.project->proposals.front());
    // What the plan gives, not how soon: some 1,800 attempts, a tenth of a
    // second in the normal build, seconds under the sanitizers.
    const startlayout::SlotPlanResult result = plan(in, 3.0);
    ASSERT_EQ(result.rooms.size(), 12u) << "every room placed";
    const auto& rooms = result.rooms;
    const int stair = 1, upperStair = 6, wc = 8, bedroom = 9, upperCorridor = 11;
    const double north = in.floors.box(1).max.y;
    EXPECT_NEAR(rooms[upperCorridor].y + rooms[upperCorridor].w, north, 1e-6) << "the corridor along the facade";
    EXPECT_NEAR(rooms[upperStair].y, rooms[upperCorridor].y, 1e-6) << "the stair level with the corridor";
    EXPECT_NEAR(rooms[upperStair].w, rooms[upperCorridor].w, 1e-6);
    EXPECT_TRUE(shareADoorsWall(rooms[upperStair], rooms[upperCorridor]));
    EXPECT_TRUE(shareADoorsWall(rooms[wc], rooms[upperCorridor]));
    EXPECT_TRUE(shareADoorsWall(rooms[wc], rooms[bedroom]));
    EXPECT_NEAR(rooms[bedroom].y + rooms[bedroom].w, rooms[wc].y, 1e-6) << "the bedroom below the WC";
    EXPECT_NEAR(rooms[stair].x, rooms[upperStair].x, 1e-6) << "one stair on both storeys";
    EXPECT_NEAR(rooms[stair].y, rooms[upperStair].y, 1e-6);
    EXPECT_NEAR(rooms[stair].l, rooms[upperStair].l, 1e-6);
}

// b12-2-38314, two storeys of 9.2 by 8.4 m: downstairs the store that wishes
// the south facade has its doors to the corridor and to the living room,
// which wishes that facade too and is deeper than the store may be. The
// living room stands beside the corridor's end, from the facade to the
// corridor's far side; short enough to leave the corridor room for both
// stores only with the corridor as deep as it may be, the stair and the
// entrance in the row beyond passing over it.
TEST(SlotPlan, DeepensTheBandWhereARoomBesideItsEndIsJoinedToOneAcrossTheRow)
{
    const bench::Programme programme = bench::makeProgramme(ProgrammeRecipe{38314, 12, 2, false, ProgrammeKind::Brief});
    const Inputs in = startInputs(programme.project->proposals.front());
    const startlayout::SlotPlanResult result = plan(in, 3.0);
    ASSERT_EQ(result.rooms.size(), 12u) << "every room placed";
    const auto& rooms = result.rooms;
    const int store = 2, living = 3, corridor = 5;
    const double south = in.floors.box(0).min.y;
    EXPECT_NEAR(rooms[store].y, south, 1e-6);
    EXPECT_NEAR(rooms[living].y, south, 1e-6);
    EXPECT_NEAR(rooms[living].y + rooms[living].w, rooms[corridor].y + rooms[corridor].w, 1e-6)
        << "the living room from the facade to the corridor's far side";
    EXPECT_TRUE(shareADoorsWall(rooms[store], rooms[corridor]));
    EXPECT_TRUE(shareADoorsWall(rooms[store], rooms[living]));
}

// A stop asked for while the model is built (the optimiser's worker builds
// it, with "Stop" on the screen) ends the starts: the plan makes no attempt
// after its first, and the copy completes nothing more. b19-1-5102's plan
// needs over a hundred attempts. The model is whole all the same: a slice
// after it searches as after any build.
TEST(SlotPlan, AStopDuringTheBuildEndsTheStarts)
{
    const bench::Programme programme =
        bench::makeProgramme(ProgrammeRecipe{5102, 19, 1, false, ProgrammeKind::Brief});
    const Inputs in = startInputs(programme.project->proposals.front());
    const BuildingParameters& parameters = getBuildingParameters();
    startlayout::SlotPlanOptions options;
    options.seconds = 10.0 * kovra_test::budgetFactor();
    int asked = 0;
    options.stopped = [&asked] {
        ++asked;
        return true;
    };
    const startlayout::SlotPlanResult stopped =
        startlayout::planSlots(in.proposal->requirementSet->getRequirements(), in.floors, in.obstacles,
                               parameters.innerWallStrength, parameters.doorWidth, options);
    EXPECT_EQ(stopped.attempts, 1);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(stopped.rooms.empty());
    EXPECT_FALSE(stopped.partial.empty()) << "the fullest attempt is still given";

    for (const bool stop : {false, true}) {
        SolutionHistory history;
        Layouter layouter(programme.project->proposals.front(), 1);
        layouter.solutions = &history;
        layouter.startSecondsFactor = 10.0 * kovra_test::budgetFactor();
        const std::atomic<bool> flag{stop};
        layouter.stopRequested = &flag;
        ASSERT_EQ(layouter.buildModel(), SCIP_OKAY) << stop;
        layouter.stopRequested = nullptr;
        EXPECT_EQ(layouter.slotStart, stop ? 1 : 2) << (stop ? "stopped: no layout held" : "the plan's layout held");
        if (!stop)
            continue;
        std::atomic<bool> again{false};
        int slices = 0;
        ASSERT_EQ(runSolveLoop(layouter, again, [&] { again = ++slices == 1; }), SCIP_OKAY);
        EXPECT_EQ(layouter.solveFailure, SCIP_OKAY);
        EXPECT_GE(SCIPgetStage(layouter.scip), SCIP_STAGE_TRANSFORMED) << "the slice searched";
    }
}

// Where no attempt places every room in its time, the fullest attempt goes
// to the taker of partial layouts; declined, the attempts go on for their
// more time, and the fullest of them goes again only if it placed more.
// Taken, the attempts end. b22-1-5714's plan places no layout.
TEST(SlotPlan, OffersItsFullestAttemptThenGoesOnWhereItIsDeclined)
{
    const bench::Programme programme =
        bench::makeProgramme(ProgrammeRecipe{5714, 22, 1, false, ProgrammeKind::Brief});
    const Inputs in = startInputs(programme.project->proposals.front());
    const BuildingParameters& parameters = getBuildingParameters();
    struct Case {
        const char* name;
        double more;
        bool take;
    };
    for (const Case& row : {Case{"declined, more time", 0.1, false}, Case{"declined, no more time", 0.0, false},
                            Case{"taken", 0.1, true}}) {
        startlayout::SlotPlanOptions options;
        options.seconds = 0.05 * kovra_test::budgetFactor();
        options.moreSeconds = row.more * kovra_test::budgetFactor();
        // Asked before every attempt after the first: counts those after
        // the first offer.
        std::vector<std::size_t> offered;
        int askedAfter = 0;
        options.stopped = [&] {
            askedAfter += offered.empty() ? 0 : 1;
            return false;
        };
        options.acceptPartial = [&](const std::vector<startlayout::PackedRoom>& rooms) {
            offered.push_back(rooms.size());
            return row.take;
        };
        const startlayout::SlotPlanResult result =
            startlayout::planSlots(in.proposal->requirementSet->getRequirements(), in.floors, in.obstacles,
                                   parameters.innerWallStrength, parameters.doorWidth, options);
        ASSERT_TRUE(result.rooms.empty()) << row.name;
        ASSERT_FALSE(offered.empty()) << row.name;
        EXPECT_LT(offered.front(), 22u) << row.name;
        EXPECT_EQ(result.partialTaken, row.take) << row.name;
        EXPECT_EQ(result.partial.size(), offered.back()) << row.name;
        if (row.take || row.more == 0.0) {
            EXPECT_EQ(offered.size(), 1u) << row.name;
            EXPECT_EQ(askedAfter, 0) << row.name << ": no attempt after the offer";
        } else {
            EXPECT_GT(askedAfter, 1) << row.name << ": the attempts went on";
            EXPECT_LE(offered.size(), 2u) << row.name;
            if (offered.size() == 2) {
                EXPECT_GT(offered[1], offered[0]) << row.name << ": again only with more rooms placed";
            }
        }
    }
}

// Where no attempt has been accepted after the quick attempts, the plan
// asks once whether to go on (presolving answers it in the application),
// its answer's time not counted. Told to end, it offers nothing more; told
// to go on, it goes on to its fullest attempt as before. b22-1-5714's plan
// places no layout.
TEST(SlotPlan, AsksOnceAfterItsQuickAttemptsWhetherToGoOn)
{
    const bench::Programme programme =
        bench::makeProgramme(ProgrammeRecipe{5714, 22, 1, false, ProgrammeKind::Brief});
    const Inputs in = startInputs(programme.project->proposals.front());
    const BuildingParameters& parameters = getBuildingParameters();
    for (const bool end : {true, false}) {
        startlayout::SlotPlanOptions options;
        options.seconds = 0.1 * kovra_test::budgetFactor();
        options.quickSeconds = 0.02 * kovra_test::budgetFactor();
        int asked = 0, attemptsWhenAsked = 0;
        startlayout::SlotPlanResult result;
        options.afterQuick = [&] {
            ++asked;
            attemptsWhenAsked = result.attempts;
            return end;
        };
        int offered = 0;
        options.acceptPartial = [&](const std::vector<startlayout::PackedRoom>&) {
            ++offered;
            return false;
        };
        int stoppedAsked = 0;
        options.stopped = [&] {
            ++stoppedAsked;
            return false;
        };
        result = startlayout::planSlots(in.proposal->requirementSet->getRequirements(), in.floors, in.obstacles,
                                        parameters.innerWallStrength, parameters.doorWidth, options);
        ASSERT_TRUE(result.rooms.empty());
        EXPECT_EQ(asked, 1) << end;
        if (end) {
            EXPECT_EQ(offered, 0) << "ended: nothing offered";
            EXPECT_FALSE(result.partialTaken);
        } else {
            EXPECT_EQ(offered, 1) << "went on to its fullest attempt";
            EXPECT_GT(stoppedAsked, 1) << "the attempts went on after the question";
        }
    }
}

// Where the quick attempts lay nothing out and presolving alone proves
// that no layout exists, the starts end there: the slow ones would take
// seconds for nothing. The instance stays solved, "infeasible", and the solve
// loop ends with that at its first slice. A hall deeper than the floor
// stands for such a programme. Where presolving proves nothing (b22-1-5714,
// whose quick attempts place no layout), the model is handed on
// untransformed, with the time limit as it was; its slower starts wait for
// the search's root, so the search runs without the strong dual reductions.
TEST(SlotPlan, WherePresolvingProvesNoLayoutTheStartsEndAfterTheQuickAttempts)
{
    const auto building = kovra_test::makeRectBuilding(14.0, 9.0);
    const auto proposal = kovra_test::makeProposal(
        building, kovra_test::makeRequirementSet({rangedRoom(0, "Corridor", {2.5, 8.0}, {1.2, 2.5}, {1}),
                                                  rangedRoom(1, "Office", {3.0, 5.0}, {2.8, 4.5}, {}),
                                                  rangedRoom(2, "Hall", {3.0, 5.0}, {9.5, 12.0}, {})}));
    SolutionHistory history;
    Layouter proven(proposal, 1);
    proven.solutions = &history;
    proven.startSecondsFactor = kovra_test::budgetFactor();
    ASSERT_EQ(proven.buildModel(), SCIP_OKAY);
    EXPECT_EQ(SCIPgetStage(proven.scip), SCIP_STAGE_SOLVED);
    EXPECT_EQ(SCIPgetStatus(proven.scip), SCIP_STATUS_INFEASIBLE);
    EXPECT_EQ(proven.slotStart, 1);
    EXPECT_EQ(proven.annealStart, 0) << "no start after the slot plan";
    EXPECT_EQ(proven.zoneStart, 0);
    std::atomic<bool> stop{false};
    int slices = 0;
    ASSERT_EQ(runSolveLoop(proven, stop, [&] { ++slices; }), SCIP_OKAY);
    EXPECT_TRUE(proven.solved);
    EXPECT_EQ(slices, 1);
    EXPECT_EQ(SCIPgetStatus(proven.scip), SCIP_STATUS_INFEASIBLE);
    EXPECT_TRUE(history.empty());

    Layouter open(bench::makeProgramme(ProgrammeRecipe{5714, 22, 1, false, ProgrammeKind::Brief})
                      .project->proposals.front(),
                  1);
    open.startSecondsFactor = kovra_test::budgetFactor();
    open.annealMoves = 1000; // the annealing after the check, short
    ASSERT_EQ(open.buildModel(), SCIP_OKAY);
    EXPECT_EQ(SCIPgetStage(open.scip), SCIP_STAGE_PROBLEM);
    ASSERT_NE(findSlowStarts(open.scip), nullptr);
    SCIP_Bool strong = TRUE;
    ASSERT_EQ(SCIPgetBoolParam(open.scip, "misc/allowstrongdualreds", &strong), SCIP_OKAY);
    EXPECT_FALSE(strong);
    SCIP_Real timeLimit = 0.0;
    ASSERT_EQ(SCIPgetRealParam(open.scip, "limits/time", &timeLimit), SCIP_OKAY);
    EXPECT_TRUE(SCIPisInfinity(open.scip, timeLimit));
}

// The same at the end of the chain: the WC's corridor holds the band
// alone, so that the child's room stands in a column beyond one of its
// ends and the entrance, with the study joined to it, beyond the other; the
// second corridor stands in a row beside the first.
TEST(SlotPlan, LetsTheEndCorridorHoldTheBandAlone)
{
    const Inputs in = startInputs(kovra_test::makeProposal(
        kovra_test::makeRectBuilding(14.0, 11.5),
        kovra_test::makeRequirementSet({rangedRoom(0, "Corridor", {2.5, 6.0}, {1.2, 1.6}, {1, 2, 4}),
                                        rangedRoom(1, "Corridor", {2.5, 6.0}, {1.2, 1.6}, {6, 7}),
                                        rangedRoom(2, "WC", {1.2, 2.5}, {1.2, 2.2}, {3}, "south"),
                                        rangedRoom(3, "Child", {2.8, 4.5}, {2.6, 4.0}, {}),
                                        rangedRoom(4, "Entrance", {1.8, 3.5}, {1.5, 3.0}, {5}),
                                        rangedRoom(5, "Study", {2.6, 4.5}, {2.4, 4.0}, {}),
                                        rangedRoom(6, "Child", {2.8, 4.5}, {2.6, 4.0}, {}),
                                        rangedRoom(7, "Bedroom", {3.0, 5.0}, {2.8, 4.5}, {})})));
    const startlayout::SlotPlanResult result = plan(in);
    ASSERT_EQ(result.rooms.size(), 8u);
    const startlayout::PackedRoom& wc = result.rooms[2];
    EXPECT_NEAR(wc.y, in.floors.box(0).min.y, 1e-6) << "the WC on the south facade";
    EXPECT_NEAR(wc.y + wc.w, result.rooms[0].y, 1e-6) << "the WC against its corridor";
}

// A room wishing the north facade of an L whose missing corner is wider
// than the rest of the floor and leaves a strip too shallow for it: the
// corner's own north-facing wall is the longer one, but the room can only
// reach the floor's north facade west of the corner, and must lie on that
// wall there.
TEST(SlotPlan, ReachesTheFacadeItStandsOnBesideAMissingCorner)
{
    const Inputs in = startInputs(kovra_test::makeProposal(
        kovra_test::makeLShapedBuilding(20.0, 10.0, 14.0, 7.0),
        kovra_test::makeRequirementSet({rangedRoom(0, "Corridor", {2.5, 5.5}, {1.2, 1.6}, {1, 2}),
                                        rangedRoom(1, "Office", {3.0, 5.0}, {4.0, 4.5}, {}, "north"),
                                        rangedRoom(2, "Office", {3.0, 5.0}, {2.8, 4.5}, {}, "south"),
                                        rangedRoom(3, "Store", {1.5, 3.0}, {1.2, 2.5}, {})})));
    const startlayout::SlotPlanResult result = plan(in);
    ASSERT_EQ(result.rooms.size(), 4u) << "every room placed";
    const startlayout::PackedRoom& office = result.rooms[1];
    EXPECT_NEAR(office.y + office.w, in.floors.box(0).max.y, 1e-6) << "the office on the north facade";
    ASSERT_EQ(in.obstacles.size(), 1u);
    EXPECT_LE(office.x + office.l, in.obstacles.front().x + 1e-6) << "west of the missing corner";
}

// What the plan leaves to the other starts: a room on any floor, a room
// that fits no floor (named as the one without a place), and, in the
// application, a floor its rooms must fill.
TEST(SlotPlan, LeavesWhatItCannotTakeToTheOtherStarts)
{
    const auto building = kovra_test::makeRectBuilding(14.0, 9.0);
    const Inputs anyFloor = startInputs(kovra_test::makeProposal(
        building, kovra_test::makeRequirementSet({rangedRoom(0, "Corridor", {2.5, 8.0}, {1.2, 2.5}, {1}),
                                                  rangedRoom(1, "Office", {3.0, 5.0}, {2.8, 4.5}, {}, "whatever",
                                                       bg::anyFloor)})));
    EXPECT_TRUE(plan(anyFloor).rooms.empty());

    const Inputs tooDeep = startInputs(kovra_test::makeProposal(
        building, kovra_test::makeRequirementSet({rangedRoom(0, "Corridor", {2.5, 8.0}, {1.2, 2.5}, {1}),
                                                  rangedRoom(1, "Office", {3.0, 5.0}, {2.8, 4.5}, {}),
                                                  rangedRoom(2, "Hall", {3.0, 5.0}, {9.5, 12.0}, {})})));
    const startlayout::SlotPlanResult result = plan(tooDeep, 0.05);
    EXPECT_TRUE(result.rooms.empty());
    ASSERT_EQ(result.failures.size(), 3u);
    EXPECT_GT(result.failures[2], 0) << "the hall deeper than the floor";
    EXPECT_EQ(result.failures[1], 0);
    // The attempt that placed the most, to show where the rest found none.
    ASSERT_EQ(result.partial.size(), 2u);
    EXPECT_EQ(result.partial[0].index, 0);
    EXPECT_EQ(result.partial[1].index, 1);
}

// Where no attempt placed every room, the fullest attempt's arrangement
// goes to the copy: the binaries among the rooms it placed, none naming a
// room it left, and the copy sizes them anew and places the rest. A whole
// plan of a planted programme with three rooms taken out (a corridor among
// them, with the doors to it) stands for such an attempt here.
TEST(SlotPlan, TheCopyPlacesTheRoomsItsFullestAttemptLeft)
{
    const bench::Programme programme =
        bench::makeProgramme(ProgrammeRecipe{1, 16, 1, false, ProgrammeKind::Planted});
    const Inputs in = startInputs(programme.project->proposals.front());
    const auto& requirements = in.proposal->requirementSet->getRequirements();
    const startlayout::SlotPlanResult whole = plan(in);
    ASSERT_EQ(whole.rooms.size(), requirements.size()) << programme.id;
    const int last = static_cast<int>(requirements.size()) - 1;
    ASSERT_EQ(requirements.back()->getRoomType(), "Corridor");
    const std::set<int> left{1, 2, last};
    std::vector<startlayout::PackedRoom> fullest;
    for (const startlayout::PackedRoom& room : whole.rooms)
        if (left.count(room.index) == 0)
            fullest.push_back(room);

    const std::unordered_map<std::string, double> binaries =
        startlayout::arrangementBinaries(requirements, fullest, in.obstacles);
    ASSERT_FALSE(binaries.empty());
    for (const int k : left)
        for (int j = 0; j <= last; ++j) {
            if (j == k)
                continue;
            EXPECT_EQ(binaries.count(modelnames::doorVarName(k, j)), 0u) << k << ", " << j;
            for (const char* side : {modelnames::sideLeft, modelnames::sideRight, modelnames::sideBottom,
                                     modelnames::sideTop})
                EXPECT_EQ(binaries.count(modelnames::overlapVarName(std::min(j, k), std::max(j, k), side)), 0u)
                    << k << ", " << j;
        }

    Layouter layouter(in.proposal, 1); // rooms may leave space free
    layouter.packStartLayout = false;
    ASSERT_EQ(layouter.buildModel(), SCIP_OKAY);
    std::unordered_map<SCIP_VAR*, double> found;
    {
        CopyCompletion copy(layouter.scip, layouter.variables);
        ASSERT_EQ(copy.complete(binaries, 5.0 * kovra_test::budgetFactor(), found), SCIP_OKAY);
    }
    ASSERT_FALSE(found.empty()) << "the copy placed the rooms left";
    for (const auto& [name, value] : binaries)
        EXPECT_NEAR(found.at(layouter.variables.at(name)), value, 1e-6) << name << " kept";
    bool held = false;
    ASSERT_EQ(holdCompleted(layouter.scip, layouter.variables, found, held), SCIP_OKAY);
    ASSERT_TRUE(held);
    const auto problems = kovra_test::heldStartProblems(layouter);
    EXPECT_TRUE(problems.empty()) << kovra_test::describe(problems);
}

// With "Fill All" the plan's own layouts leave space free; their
// arrangements, sized anew in the copy, fill the floor. b09-1-108L (an L)
// and p11-1-201 had no layout within 30 s without them. A programme whose
// floors presolving alone proves unfillable (p07-2-001) gets no start and
// costs no arrangements: the build ends with the proof.
TEST(SlotPlan, ItsArrangementsSizedAnewFillTheFloor)
{
    for (const ProgrammeRecipe& recipe : {ProgrammeRecipe{108, 9, 1, true, ProgrammeKind::Brief},
                                          ProgrammeRecipe{201, 11, 1, false, ProgrammeKind::Planted}}) {
        const bench::Programme programme = bench::makeProgramme(recipe);
        SCOPED_TRACE(programme.id);
        Layouter filled(programme.project->proposals.front(), 0);
        filled.startSecondsFactor = 10.0 * kovra_test::budgetFactor();
        filled.fillPlansInSearch = false; // at the build, to hold what they give
        ASSERT_EQ(filled.buildModel(), SCIP_OKAY);
        ASSERT_EQ(filled.slotStart, 2) << "an arrangement filled the floor";
        const auto problems = kovra_test::heldStartProblems(filled);
        EXPECT_TRUE(problems.empty()) << kovra_test::describe(problems);
        ASSERT_NE(findHeldStart(filled.scip), nullptr);
        EXPECT_EQ(findHeldStart(filled.scip)->handOverNodes, std::numeric_limits<SCIP_Longint>::max())
            << "shown, never the search's incumbent";
    }
    Layouter unfillable(
        bench::makeProgramme(ProgrammeRecipe{1, 7, 2, false, ProgrammeKind::Planted}).project->proposals.front(), 0);
    unfillable.fillPlansInSearch = false; // at the build, after presolving's question
    ASSERT_EQ(unfillable.buildModel(), SCIP_OKAY);
    EXPECT_EQ(unfillable.slotStart, 1);
    EXPECT_EQ(findHeldStart(unfillable.scip), nullptr);
    EXPECT_EQ(SCIPgetStatus(unfillable.scip), SCIP_STATUS_INFEASIBLE) << "the build ends with the proof";
    EXPECT_EQ(unfillable.zoneStart, 0) << "no start after it";
}

// Corridors whose least width is below their door's wall, or leaves them
// no length at all (as in the diagnosis' trial without any room's limits):
// the band is as deep as the shallowest width that gives each a length and
// the two corridors' door its wall, and the plan's layout is held as it
// stands.
TEST(SlotPlan, DeepensTheBandToWhatItsCorridorsAndTheirDoorNeed)
{
    struct Case {
        const char* what;
        // The corridors' limits, net, set after their areas are given.
        double minLength, maxLength, minWidth, maxWidth;
    };
    for (const Case& c : {Case{"the usual limits", 2.5, 8.0, 1.2, 2.5},
                          Case{"a least width below the door's wall", 2.5, 8.0, 0.8, 2.5},
                          Case{"the limits cleared", 0.0, 20.0, 0.0, 20.0}}) {
        std::vector<std::shared_ptr<bg::Requirement>> rooms{
            rangedRoom(0, "Corridor", {2.5, 8.0}, {1.2, 2.5}, {1, 2, 3}),
            rangedRoom(1, "Corridor", {2.5, 8.0}, {1.2, 2.5}, {4, 5}),
            rangedRoom(2, "Office", {3.0, 5.0}, {2.8, 4.5}, {}),
            rangedRoom(3, "Office", {3.0, 5.0}, {2.8, 4.5}, {}, "south"),
            rangedRoom(4, "Office", {3.0, 5.0}, {2.8, 4.5}, {}),
            rangedRoom(5, "Store", {1.5, 3.0}, {1.2, 2.5}, {}, "north")};
        for (const int corridor : {0, 1}) {
            bg::Requirement& r = *rooms[static_cast<std::size_t>(corridor)];
            r.minLength = c.minLength;
            r.maxLength = c.maxLength;
            r.minWidth = c.minWidth;
            r.maxWidth = c.maxWidth;
        }
        const auto proposal = kovra_test::makeProposal(kovra_test::makeRectBuilding(20.0, 10.0),
                                                       kovra_test::makeRequirementSet(rooms));
        SolutionHistory history;
        Layouter layouter(proposal, 1);
        layouter.solutions = &history;
        // Where its attempts place not every room, the copy places the rest.
        layouter.startSecondsFactor = 2.0 * kovra_test::budgetFactor();
        ASSERT_EQ(layouter.buildModel(), SCIP_OKAY) << c.what;
        EXPECT_EQ(layouter.slotStart, 2) << c.what << ": the slot plan's start is held";
        const auto problems = kovra_test::heldStartProblems(layouter);
        EXPECT_TRUE(problems.empty()) << c.what << "\n" << kovra_test::describe(problems);
    }
}

// A room whose limits fix its length (least and greatest the same) has
// that one length at every depth: the starts that size rooms by the lengths
// a depth allows gave it none and left the programme to the zones. The
// slot plan's layout is held and keeps every rule, and the annealing lays
// the programme out too, each office as long as its limits fix.
TEST(SlotPlan, SizesARoomWhoseLimitsFixItsLength)
{
    const auto proposal = kovra_test::makeProposal(
        kovra_test::makeRectBuilding(14.0, 9.0),
        kovra_test::makeRequirementSet({rangedRoom(0, "Corridor", {2.5, 8.0}, {1.2, 2.5}, {1, 2}, "whatever"),
                                        rangedRoom(1, "Office", {4.0, 4.0}, {2.8, 4.5}, {}, "south"),
                                        rangedRoom(2, "Office", {3.6, 3.6}, {3.5, 3.5}, {}, "north"),
                                        rangedRoom(3, "Store", {1.5, 3.0}, {1.2, 2.5}, {}, "whatever")}));
    SolutionHistory history;
    Layouter layouter(proposal, 1);
    layouter.solutions = &history;
    layouter.startSecondsFactor = 10.0 * kovra_test::budgetFactor();
    ASSERT_EQ(layouter.buildModel(), SCIP_OKAY);
    ASSERT_EQ(layouter.slotStart, 2) << "the slot plan's start is held";
    const auto problems = kovra_test::heldStartProblems(layouter);
    EXPECT_TRUE(problems.empty()) << kovra_test::describe(problems);

    const BuildingParameters& parameters = getBuildingParameters();
    const double t = parameters.innerWallStrength;
    const Inputs in = startInputs(proposal);
    startlayout::AnnealOptions options;
    options.seconds = std::numeric_limits<double>::infinity();
    options.moves = 20000;
    const std::vector<startlayout::PackedRoom> annealed =
        startlayout::planAnnealed(in.proposal->requirementSet->getRequirements(), in.floors, in.obstacles, t,
                                  parameters.doorWidth, options)
            .rooms;
    ASSERT_EQ(annealed.size(), 4u) << "the annealing lays it out";
    EXPECT_NEAR(annealed[1].l, 4.0 + t, 1e-6);
    EXPECT_NEAR(annealed[2].l, 3.6 + t, 1e-6);
    EXPECT_NEAR(annealed[2].w, 3.5 + t, 1e-6);
}

} // namespace
