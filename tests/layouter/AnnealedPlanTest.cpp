// The annealed start: the layouts it gives programmes the slot plan leaves
// without one (held as the first layout, passing the independent checker
// with every rule), the same search on every machine where its moves are
// counted, and the programmes it gives none.

#include "support/LayoutChecker.h"
#include "support/LayouterSupport.h"
#include "support/ModelFixtures.h"

#include "bench/Programmes.h"
#include "layouter/Layouter.h"
#include "layouter/start/AnnealedPlan.h"
#include "layouter/start/CopyCompletion.h"
#include "layouter/start/FillPlanStart.h"
#include "layouter/start/HeldStart.h"
#include "layouter/start/StartLayout.h"
#include "model/BuildingParameters.h"
#include "model/Constants.h"
#include "model/Project.h"
#include "model/Proposal.h"

#include <gtest/gtest.h>
#include <scip/scip.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using bench::ProgrammeKind;
using bench::ProgrammeRecipe;

startlayout::AnnealResult anneal(const kovra_test::StartInputs& in, startlayout::AnnealOptions options)
{
    const BuildingParameters& parameters = getBuildingParameters();
    return startlayout::planAnnealed(in.proposal->requirementSet->getRequirements(), in.floors, in.obstacles,
                                     parameters.innerWallStrength, parameters.doorWidth, options);
}

// b09-1-9020L: nine rooms on an L whose north-east corner is missing. The
// living room wishes the east facade and has its one door to the entrance,
// which has its other to the first corridor; the slot plan's rows and
// columns place at most five of the nine, and the zones none. Run in the
// build, the annealing lays it out, and its layout is held whole.
TEST(AnnealedPlan, LaysOutWhatTheSlotPlanLeavesAndItsLayoutIsHeld)
{
    const bench::Programme programme =
        bench::makeProgramme(ProgrammeRecipe{9020, 9, 1, true, ProgrammeKind::Brief});
    SolutionHistory history;
    Layouter layouter(programme.project->proposals.front(), 1);
    layouter.solutions = &history;
    layouter.slowStartsInSearch = false;
    // What the starts give, not how soon, and the same search on every
    // machine.
    layouter.annealMoves = 800000;
    ASSERT_EQ(layouter.buildModel(), SCIP_OKAY);
    EXPECT_EQ(layouter.slotStart, 1) << "the slot plan has no layout";
    ASSERT_EQ(layouter.annealStart, 2) << programme.id << ": the annealed start is held";
    EXPECT_EQ(layouter.zoneStart, 1) << "the zones, tried before it, hold none";
    const auto problems = kovra_test::heldStartProblems(layouter);
    EXPECT_TRUE(problems.empty()) << programme.id << "\n" << kovra_test::describe(problems);
}

// In the application the annealing and the zones run inside the search, not
// in the build: the build holds no start and tries neither, and once the
// search is under way their layout (the annealing's, as above) becomes the
// solver's own, keeping every rule.
TEST(AnnealedPlan, InTheSearchItsLayoutBecomesTheSolversOwn)
{
    const bench::Programme programme =
        bench::makeProgramme(ProgrammeRecipe{9020, 9, 1, true, ProgrammeKind::Brief});
    SolutionHistory history;
    Layouter layouter(programme.project->proposals.front(), 1);
    layouter.solutions = &history;
    layouter.annealMoves = 800000;
    ASSERT_EQ(layouter.buildModel(), SCIP_OKAY);
    EXPECT_EQ(layouter.slotStart, 1) << "the slot plan has no layout";
    EXPECT_EQ(layouter.annealStart, 0) << "not run in the build";
    EXPECT_EQ(layouter.zoneStart, 0);
    EXPECT_EQ(findHeldStart(layouter.scip), nullptr);
    FillPlanStart* slow = findSlowStarts(layouter.scip);
    ASSERT_NE(slow, nullptr);
    EXPECT_TRUE(slow->handsOver());
    // At once, before the search's own heuristics below the root find one.
    slow->waitSeconds = 0.0;
    slow->rootWaitSeconds = 0.0;
    SCIPsetIntParam(layouter.scip, "limits/solutions", 1);
    kovra_test::solveFor(layouter, 120.0);
    ASSERT_TRUE(slow->ran());
    ASSERT_TRUE(slow->handedOver()) << programme.id << ": no layout from the slower starts";
    ASSERT_GE(SCIPgetNSols(layouter.scip), 1);
    SCIP_HEUR* from = SCIPsolGetHeur(SCIPgetBestSol(layouter.scip));
    ASSERT_NE(from, nullptr);
    EXPECT_STREQ(SCIPheurGetName(from), FillPlanStart::slowStartsName);
    ASSERT_FALSE(history.empty()) << "the recorder shows it";
    layouter.applySolution(history.snapshot().back());
    kovra_test::LayoutRules rules = kovra_test::rulesFor(layouter);
    rules.facades = true;
    rules.doors = true;
    const auto problems = kovra_test::checkLayout(layouter.proposal, rules);
    EXPECT_TRUE(problems.empty()) << programme.id << "\n" << kovra_test::describe(problems);
}

// b21-2-48502 (21 rooms on two storeys) has no layout: the build's
// presolving (without the reductions that may cut off layouts) does not
// prove it, the search does by its root. The slot plan runs in the build as
// before; the annealing (4.5 s here) and the zones wait for the root, so
// the proof pays nothing for them (run in the build, they came before it:
// 7.3 s in all against 0.6 s in the benchmark).
TEST(AnnealedPlan, AProofAtTheRootNeverWaitsForTheSlowerStarts)
{
    const bench::Programme programme =
        bench::makeProgramme(ProgrammeRecipe{48502, 21, 2, false, ProgrammeKind::Brief});
    ASSERT_EQ(programme.id, "b21-2-48502");
    SolutionHistory history;
    Layouter layouter(programme.project->proposals.front(), 1);
    layouter.solutions = &history;
    ASSERT_EQ(layouter.buildModel(), SCIP_OKAY);
    ASSERT_EQ(SCIPgetStage(layouter.scip), SCIP_STAGE_PROBLEM) << "presolving proves nothing here";
    FillPlanStart* slow = findSlowStarts(layouter.scip);
    ASSERT_NE(slow, nullptr);
    // The root's wait as long as a solve may take in this build (the
    // sanitized one solves several times as slowly).
    slow->rootWaitSeconds *= kovra_test::budgetFactor();
    EXPECT_EQ(kovra_test::solveFor(layouter, 600.0), SCIP_STATUS_INFEASIBLE);
    EXPECT_LE(SCIPgetNNodes(layouter.scip), 1) << "the proof ends by the root";
    EXPECT_FALSE(slow->ran());
}

// Counted in moves, the search is the same on every machine. b17-2-010 has
// seventeen rooms on two storeys joined by a stair: the layout keeps every
// rule, the stair stands in one place on both, and the model holds it whole.
TEST(AnnealedPlan, CountedInMovesItIsOneSearchAndItsLayoutKeepsEveryRow)
{
    const bench::Programme programme =
        bench::makeProgramme(ProgrammeRecipe{10, 17, 2, false, ProgrammeKind::Brief});
    const auto proposal = programme.project->proposals.front();
    const kovra_test::StartInputs in = kovra_test::startInputs(proposal);
    startlayout::AnnealOptions options;
    options.seconds = std::numeric_limits<double>::infinity();
    options.moves = 400000;
    const startlayout::AnnealResult first = anneal(in, options);
    ASSERT_FALSE(first.rooms.empty()) << "no layout in " << options.moves << " moves";
    EXPECT_EQ(first.shortfall, 0.0);
    const startlayout::AnnealResult again = anneal(in, options);
    ASSERT_EQ(again.moves, first.moves);
    ASSERT_EQ(again.rooms.size(), first.rooms.size());
    for (std::size_t i = 0; i < first.rooms.size(); ++i) {
        EXPECT_EQ(again.rooms[i].x, first.rooms[i].x) << i;
        EXPECT_EQ(again.rooms[i].w, first.rooms[i].w) << i;
    }

    const auto& requirements = proposal->requirementSet->getRequirements();
    std::vector<const startlayout::PackedRoom*> stairs;
    for (const startlayout::PackedRoom& r : first.rooms)
        if (requirements[static_cast<std::size_t>(r.index)]->getRoomType() == "Stair")
            stairs.push_back(&r);
    ASSERT_EQ(stairs.size(), 2u);
    EXPECT_NEAR(stairs[0]->x, stairs[1]->x, 1e-9);
    EXPECT_NEAR(stairs[0]->y, stairs[1]->y, 1e-9);
    EXPECT_NEAR(stairs[0]->l, stairs[1]->l, 1e-9);
    EXPECT_NEAR(stairs[0]->w, stairs[1]->w, 1e-9);

    Layouter layouter(proposal, 1);
    layouter.packStartLayout = false;
    ASSERT_EQ(layouter.buildModel(), SCIP_OKAY);
    const BuildingParameters& parameters = getBuildingParameters();
    bool held = false;
    ASSERT_EQ(startlayout::offerCompleteSolution(
                  layouter.scip, layouter.variables,
                  startlayout::modelValues(requirements, first.rooms, in.obstacles, parameters.innerWallStrength,
                                           parameters.doorWidth),
                  held),
              SCIP_OKAY);
    EXPECT_TRUE(held) << "every row of the model holds";
    const auto rooms = proposal->getRooms();
    for (const startlayout::PackedRoom& r : first.rooms)
        kovra_test::placeRoom(proposal, rooms[static_cast<std::size_t>(r.index)], Vec2(r.x, r.y), Vec2(r.l, r.w),
                              requirements[static_cast<std::size_t>(r.index)]->getLevel());
    kovra_test::LayoutRules rules = kovra_test::rulesFor(layouter);
    rules.facades = true;
    rules.doors = true;
    const auto problems = kovra_test::checkLayout(proposal, rules);
    EXPECT_TRUE(problems.empty()) << kovra_test::describe(problems);
}

// Where it has no layout yet, the best state's rooms that hold together go
// to the caller at the end of every round that bettered it. b17-2-010
// (seventeen rooms, two storeys, a stair) after 3,000 moves falls short;
// the copy places the three rooms it set aside, and the layout holds every
// row. Declined, the offers go on to the end, each of some of the rooms.
TEST(AnnealedPlan, OffersTheRoomsThatHoldTogetherForTheCopyToComplete)
{
    for (const bool take : {true, false}) {
        SCOPED_TRACE(take ? "taken" : "declined");
        const bench::Programme programme =
            bench::makeProgramme(ProgrammeRecipe{10, 17, 2, false, ProgrammeKind::Brief});
        const auto proposal = programme.project->proposals.front();
        const auto& requirements = proposal->requirementSet->getRequirements();
        const kovra_test::StartInputs in = kovra_test::startInputs(proposal);
        Layouter layouter(proposal, 1);
        layouter.packStartLayout = false;
        ASSERT_EQ(layouter.buildModel(), SCIP_OKAY);
        CopyCompletion copy(layouter.scip, layouter.variables);
        startlayout::AnnealOptions options;
        options.seconds = std::numeric_limits<double>::infinity();
        options.moves = 3000;
        std::vector<std::size_t> offered;
        bool held = false;
        options.acceptPartial = [&](const std::vector<startlayout::PackedRoom>& rooms) {
            offered.push_back(rooms.size());
            std::set<int> indices;
            for (const startlayout::PackedRoom& room : rooms)
                indices.insert(room.index);
            EXPECT_EQ(indices.size(), rooms.size()) << "each room once";
            EXPECT_LT(rooms.size(), requirements.size()) << "some set aside";
            if (!take)
                return false;
            std::unordered_map<SCIP_VAR*, double> found;
            EXPECT_EQ(copy.complete(startlayout::arrangementBinaries(requirements, rooms, in.obstacles),
                                    5.0 * kovra_test::budgetFactor(), found),
                      SCIP_OKAY);
            if (!found.empty()) {
                EXPECT_EQ(holdCompleted(layouter.scip, layouter.variables, found, held), SCIP_OKAY);
            }
            return held;
        };
        const startlayout::AnnealResult result = anneal(in, options);
        EXPECT_TRUE(result.rooms.empty()) << "the annealing alone has no layout in " << options.moves << " moves";
        EXPECT_GT(result.shortfall, 0.0);
        ASSERT_FALSE(offered.empty());
        if (take) {
            EXPECT_EQ(offered.size(), 1u);
            EXPECT_LT(result.moves, options.moves) << "taken, the search ends";
            ASSERT_TRUE(held) << "the copy placed the rooms set aside";
            const auto problems = kovra_test::heldStartProblems(layouter);
            EXPECT_TRUE(problems.empty()) << kovra_test::describe(problems);
        } else {
            EXPECT_EQ(result.moves, options.moves);
            EXPECT_LE(offered.size(), 4u) << "after rounds that bettered the state, and at the end";
        }
    }
}

// No layout where there is none to find, where the search cannot take the
// programme, or once it is told to stop.
TEST(AnnealedPlan, GivesNoLayoutWhereItHasNoneToGiveOrIsStopped)
{
    struct Case {
        const char* what;
        void (*change)(bg::Requirement& room);
        bool stop;
        bool searched; // whether it searches at all
    };
    const Case cases[] = {
        {"a room longer than the floor",
         [](bg::Requirement& room) {
             room.minLength = 100.0;
             room.maxLength = 110.0;
             room.minAreaError = 300.0;
             room.maxAreaError = 700.0;
             room.maxAspectRatio = 50.0;
         },
         false, true},
        {"a room on any floor", [](bg::Requirement& room) { room.level = bg::anyFloor; }, false, false},
        {"stopped", [](bg::Requirement&) {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bench::Programme programme =
            bench::makeProgramme(ProgrammeRecipe{9020, 9, 1, true, ProgrammeKind::Brief});
        const auto proposal = programme.project->proposals.front();
        c.change(*proposal->requirementSet->getRequirements()[1]);
        const kovra_test::StartInputs in = kovra_test::startInputs(proposal);
        startlayout::AnnealOptions options;
        options.seconds = std::numeric_limits<double>::infinity();
        options.moves = 3000;
        int asked = 0;
        if (c.stop)
            options.stopped = [&asked] { return ++asked > 1; };
        const startlayout::AnnealResult result = anneal(in, options);
        EXPECT_TRUE(result.rooms.empty());
        if (!c.searched) {
            EXPECT_EQ(result.moves, 0);
        } else if (c.stop) {
            EXPECT_LE(result.moves, 64) << "the search asks every 64 moves";
        } else {
            EXPECT_EQ(result.moves, options.moves);
            EXPECT_GT(result.shortfall, 50.0) << "the room falls most of its length short of the floor";
        }
    }
}

} // namespace
