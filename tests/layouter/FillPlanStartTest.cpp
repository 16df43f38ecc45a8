// The plans that fill the floors run inside the search: only where it has no
// layout of its own after its first moments, their layout shown and never
// the solver's, so that the search runs as without them, node for node, also
// where none fills the floors.

#include "support/EventAction.h"
#include "support/LayoutChecker.h"
#include "support/LayouterSupport.h"

#include "bench/Programmes.h"
#include "layouter/Layouter.h"
#include "layouter/SolveLoop.h"
#include "layouter/start/FillPlanStart.h"
#include "layouter/start/FirstLayoutTuning.h"
#include "layouter/start/HeldStart.h"
#include "model/Project.h"
#include "model/Proposal.h"

#include <gtest/gtest.h>
#include <scip/scip.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <unordered_map>
#include <string>
#include <vector>

namespace {

using bench::ProgrammeKind;
using bench::ProgrammeRecipe;

struct Searched {
    SCIP_STATUS status = SCIP_STATUS_UNKNOWN;
    long long nodes = -1;
    double primal = 0.0;
    double dual = 0.0;
    bool plans = false;
    bool ran = false;
    bool filled = false;
    double shown = 0.0;
    std::vector<Solution> layouts;
    std::vector<std::string> problems;
};

// Works on until the solver's clock (processor time, the user's share) has
// gone on by `seconds`; its reading is a system call, so mostly it counts.
void burn(SCIP* scip, double seconds)
{
    const double until = SCIPgetSolvingTime(scip) + seconds;
    volatile double sum = 0.0;
    while (SCIPgetSolvingTime(scip) < until)
        for (int k = 0; k < 100000; ++k)
            sum = sum + k;
}

// A programme of the population with its floors filled, its model built as
// "Start" builds it; presolving proves nothing of it.
struct Built {
    explicit Built(const ProgrammeRecipe& recipe, const std::function<void(Layouter&)>& prepare = {})
        : programme(bench::makeProgramme(recipe)), layouter(programme.project->proposals.front(), 0)
    {
        layouter.solutions = &history;
        if (prepare)
            prepare(layouter);
        built = layouter.buildModel() == SCIP_OKAY && SCIPgetStage(layouter.scip) == SCIP_STAGE_PROBLEM;
    }

    // The plans in its search, where it was built so.
    FillPlanStart* plans() const { return built ? findFillPlanStart(layouter.scip) : nullptr; }

    bench::Programme programme;
    SolutionHistory history;
    Layouter layouter;
    bool built = false;
};

// p07-1-13705: seven rooms on one floor, filled. Its search finds no layout
// at its first node; a plan fills the floor. With the plans run at the
// first node (`wait` 0) or the starts off, solved to its proof.
Searched search(bool starts, double wait)
{
    const bench::Programme programme =
        bench::makeProgramme(ProgrammeRecipe{13705, 7, 1, false, ProgrammeKind::Planted});
    EXPECT_EQ(programme.id, "p07-1-13705");
    SolutionHistory history;
    Layouter layouter(programme.project->proposals.front(), 0);
    layouter.solutions = &history;
    layouter.packStartLayout = starts;
    layouter.startSecondsFactor = 10.0 * kovra_test::budgetFactor();
    Searched out;
    if (layouter.buildModel() != SCIP_OKAY)
        return out;
    FillPlanStart* plans = findFillPlanStart(layouter.scip);
    out.plans = plans != nullptr;
    if (plans != nullptr) {
        plans->waitSeconds = wait;
        plans->rootWaitSeconds = wait;
    }
    EXPECT_EQ(findHeldStart(layouter.scip), nullptr) << "the build holds no start";
    out.status = kovra_test::solveFor(layouter, 600.0);
    out.nodes = SCIPgetNNodes(layouter.scip);
    out.primal = SCIPgetPrimalbound(layouter.scip);
    out.dual = SCIPgetDualbound(layouter.scip);
    out.layouts = history.snapshot();
    if (plans != nullptr) {
        out.ran = plans->ran();
        out.filled = plans->filled();
        out.shown = plans->shownObjective();
    }
    if (out.filled && !out.layouts.empty()) {
        layouter.applySolution(out.layouts.front());
        LayoutRules rules = kovra_test::rulesFor(layouter);
        rules.facades = true;
        rules.doors = true;
        out.problems = kovra_test::checkLayout(layouter.proposal, rules);
    }
    return out;
}

TEST(FillPlanStart, ShowsItsLayoutFirstAndLeavesTheSearchAsWithoutIt)
{
    const Searched with = search(true, 0.0);
    const Searched without = search(false, 0.0);
    ASSERT_TRUE(with.plans);
    EXPECT_FALSE(without.plans);
    ASSERT_TRUE(with.filled) << "a plan fills the floor";
    ASSERT_FALSE(with.layouts.empty());
    EXPECT_DOUBLE_EQ(with.layouts.front().objective, with.shown) << "the plan's layout is the first shown";
    EXPECT_TRUE(with.problems.empty()) << kovra_test::describe(with.problems);
    // Shown, not the solver's: the proof is the one without it, node for node.
    ASSERT_EQ(with.status, SCIP_STATUS_OPTIMAL);
    ASSERT_EQ(without.status, SCIP_STATUS_OPTIMAL);
    EXPECT_EQ(with.nodes, without.nodes);
    EXPECT_DOUBLE_EQ(with.primal, without.primal);
    EXPECT_DOUBLE_EQ(with.dual, without.dual);
    EXPECT_NEAR(with.layouts.back().objective, with.primal, 1e-9) << "the search's better layouts follow";
    EXPECT_LT(with.layouts.back().objective, with.shown);
}

// Presolving asks before the plans run in the build whether the floors can
// be filled at all, with no heuristic running: one (the zero-objective
// heuristic) had found a layout there that outlived the question as the
// search's incumbent, and the proof then searched 77 nodes against 24
// without the starts. (In the search, the plans come after the search's
// own presolving, and the build asks nothing.)
TEST(FillPlanStart, TheQuestionToPresolvingLeavesNoLayoutBehind)
{
    // The plans given the time to fill the floors in a sanitized build too:
    // where none fills them the settings turn lean.
    Built p11(ProgrammeRecipe{13703, 11, 2, false, ProgrammeKind::Planted}, [](Layouter& layouter) {
        layouter.fillPlansInSearch = false;
        layouter.startSecondsFactor = 10.0 * kovra_test::budgetFactor();
    });
    ASSERT_EQ(p11.programme.id, "p11-2-13703");
    ASSERT_TRUE(p11.built);
    Layouter& layouter = p11.layouter;
    EXPECT_EQ(SCIPgetNSols(layouter.scip), 0);
    EXPECT_TRUE(p11.history.empty());
    int zeroObjective = 0;
    ASSERT_EQ(SCIPgetIntParam(layouter.scip, "heuristics/zeroobj/freq", &zeroObjective), SCIP_OKAY);
    EXPECT_NE(zeroObjective, -1) << "the heuristics' frequencies as they were";
}

// Where the search has a layout of its own by the end of its wait, the
// plans never run.
TEST(FillPlanStart, WaitsForTheSearchsOwnLayout)
{
    const Searched waited = search(true, 3600.0);
    ASSERT_TRUE(waited.plans);
    EXPECT_FALSE(waited.ran);
    EXPECT_EQ(waited.status, SCIP_STATUS_OPTIMAL);
}

// p12-1-14305 (twelve rooms, filled) has no layout: presolving does not
// prove it, the search does at its root, after about a quarter of a second.
// The plans wait out the root's first second, so its proof pays nothing for
// them (it paid 1.6 s when they ran after the quarter of a second). Here
// they would run at once after the root, so that the proof passes that
// wait on any machine.
TEST(FillPlanStart, AProofAtTheRootWithinASecondNeverWaitsForThem)
{
    Built p12(ProgrammeRecipe{14305, 12, 1, false, ProgrammeKind::Planted});
    ASSERT_EQ(p12.programme.id, "p12-1-14305");
    FillPlanStart* plans = p12.plans();
    ASSERT_NE(plans, nullptr) << "built, and presolving proves nothing here";
    plans->waitSeconds = 0.0;
    // The root's wait as long as a solve may take in this build (the
    // sanitized one solves several times as slowly).
    plans->rootWaitSeconds *= kovra_test::budgetFactor();
    EXPECT_EQ(kovra_test::solveFor(p12.layouter, 600.0), SCIP_STATUS_INFEASIBLE);
    EXPECT_EQ(SCIPgetNNodes(p12.layouter.scip), 1) << "the proof ends at the root";
    EXPECT_LT(SCIPgetSolvingTime(p12.layouter.scip), plans->rootWaitSeconds) << "within the root's wait";
    EXPECT_FALSE(plans->ran());
}

// b08-1-13708L (eight rooms on an L) has no layout, and presolving does not
// prove it: no plan fills the floor, and the search goes on to the proof.
TEST(FillPlanStart, WhereNoPlanFillsTheFloorTheSearchProvesItSoAfterThem)
{
    Built b08(ProgrammeRecipe{13708, 8, 1, true, ProgrammeKind::Brief});
    ASSERT_EQ(b08.programme.id, "b08-1-13708L");
    ASSERT_TRUE(b08.built) << "presolving proves nothing here";
    Layouter& layouter = b08.layouter;
    FillPlanStart* plans = b08.plans();
    ASSERT_NE(plans, nullptr);
    plans->waitSeconds = 0.0;
    plans->rootWaitSeconds = 0.0;
    std::atomic<bool> stop{false};
    ASSERT_EQ(runSolveLoop(layouter, stop, [] {}), SCIP_OKAY);
    EXPECT_TRUE(plans->ran());
    EXPECT_FALSE(plans->filled());
    EXPECT_TRUE(b08.history.empty());
    EXPECT_EQ(SCIPgetStatus(layouter.scip), SCIP_STATUS_INFEASIBLE);
}

// On the same programme the slicing plans run twice: first briefly, so that
// a proof that ends soon after the plans began pays little for them, then
// whole (their search's own 1.6 s) once the search has had as long again.
TEST(FillPlanStart, TheSlicingPlansRunBrieflyFirstThenWhole)
{
    Built b08(ProgrammeRecipe{13708, 8, 1, true, ProgrammeKind::Brief});
    ASSERT_TRUE(b08.built);
    FillPlanStart* plans = b08.plans();
    ASSERT_NE(plans, nullptr);
    plans->waitSeconds = 0.0;
    plans->rootWaitSeconds = 0.0;
    EXPECT_EQ(kovra_test::solveFor(b08.layouter, 600.0), SCIP_STATUS_INFEASIBLE);
    EXPECT_FALSE(plans->filled());
    const std::vector<double>& each = plans->secondsOfEach();
    ASSERT_GE(each.size(), 2u) << "the proof comes after the whole run";
    // The solver's clock counts the user's share of the processor time,
    // the plans' limits the whole of the thread's: in a sanitized build the
    // system's share is large, so the runs are set against each other.
    EXPECT_LT(each[0], 1.2) << "the quick run: 0.3 s of search and 0.3 s of the copy";
    EXPECT_GT(each[1], 1.5 * each[0]) << "the whole run: 1.6 s of search and 1 s of the copy";
}

// The same proof in one solve searches the nodes it searches without the
// starts: the plans that fill nothing leave the search alone. (When they
// turned the settings lean themselves, at whatever node the search had
// reached by then, it searched other nodes: the emphasis' heuristics stay
// until the first node below the root either way now.)
TEST(FillPlanStart, WhereNoPlanFillsTheFloorTheProofSearchesTheNodesOfTheSearchWithoutThem)
{
    std::vector<SCIP_Longint> nodes;
    for (const bool starts : {true, false}) {
        Built b08(ProgrammeRecipe{13708, 8, 1, true, ProgrammeKind::Brief},
                  [starts](Layouter& layouter) { layouter.packStartLayout = starts; });
        ASSERT_TRUE(b08.built);
        FillPlanStart* plans = b08.plans();
        ASSERT_EQ(plans != nullptr, starts);
        if (plans != nullptr)
            plans->waitSeconds = plans->rootWaitSeconds = 0.0;
        EXPECT_EQ(kovra_test::solveFor(b08.layouter, 600.0), SCIP_STATUS_INFEASIBLE);
        if (plans != nullptr) {
            EXPECT_TRUE(plans->ran());
            EXPECT_FALSE(plans->filled());
        }
        nodes.push_back(SCIPgetNNodes(b08.layouter.scip));
    }
    EXPECT_GT(nodes[1], 1) << "the proof goes on below the root";
    EXPECT_EQ(nodes[0], nodes[1]);
}

// "Stop" while the plans run (given a thousand times their time here): they
// make no attempt after the one under way, the copy completes nothing more,
// and the solve loop ends.
TEST(FillPlanStart, StopEndsThePlans)
{
    Built b08(ProgrammeRecipe{13708, 8, 1, true, ProgrammeKind::Brief},
              [](Layouter& layouter) { layouter.startSecondsFactor = 1000.0; });
    ASSERT_TRUE(b08.built);
    Layouter& layouter = b08.layouter;
    FillPlanStart* plans = b08.plans();
    ASSERT_NE(plans, nullptr);
    plans->waitSeconds = 0.0;
    plans->rootWaitSeconds = 0.0;
    // "Stop" comes while the plans run: they start before the first node,
    // so a little after the search has focused it. A stop at a fixed time
    // instead came during presolving on a busy machine, and the plans never
    // ran.
    std::atomic<bool> searching{false};
    const auto flagSearching = [&searching](SCIP*) { searching = true; };
    ASSERT_EQ(SCIPincludeObjEventhdlr(layouter.scip,
                                      new kovra_test::EventAction(layouter.scip, "flag at first node",
                                                                  SCIP_EVENTTYPE_NODEFOCUSED, flagSearching),
                                      TRUE),
              SCIP_OKAY);
    std::atomic<bool> stop{false};
    const auto began = std::chrono::steady_clock::now();
    std::thread stopper([&] {
        const auto giveUp = began + std::chrono::duration<double>(60.0 * kovra_test::budgetFactor());
        while (!searching && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = true;
    });
    const SCIP_RETCODE code = runSolveLoop(layouter, stop, [] {});
    stopper.join();
    ASSERT_EQ(code, SCIP_OKAY);
    EXPECT_TRUE(searching);
    EXPECT_TRUE(plans->ran());
    EXPECT_FALSE(layouter.solved);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(),
              90.0 * kovra_test::budgetFactor())
        << "the plans' thousandfold time would take an hour";
}

// The plans' schedule, with plans of a fixed cost that fill nothing, on the
// same programme without the starts of its own: the first kind after the
// search's first 0.3 s, each later one only once the search has had, since
// then, as much time of its own as the plans have taken (counted from the
// start, those 0.3 s would let the second follow the first at once). The
// plans leave the settings as the search has them: the emphasis' heuristics
// at the root, the fast ones only below it.
TEST(FillPlanStart, EachLaterKindWaitsUntilTheSearchHasHadAsMuch)
{
    Built b08(ProgrammeRecipe{13708, 8, 1, true, ProgrammeKind::Brief},
              [](Layouter& layouter) { layouter.packStartLayout = false; });
    ASSERT_TRUE(b08.built);
    Layouter& layouter = b08.layouter;
    ASSERT_TRUE(isFirstLayoutTuningActive(layouter.scip));
    struct Call {
        double total, spent;
        int zeroObjective, depth;
    };
    std::vector<Call> calls;
    FillPlanStart* heuristic = nullptr;
    const auto plan = [&](std::unordered_map<SCIP_VAR*, double>&) {
        const double at = SCIPgetSolvingTime(layouter.scip);
        int frequency = 0;
        SCIPgetIntParam(layouter.scip, "heuristics/zeroobj/freq", &frequency);
        calls.push_back({at, heuristic->secondsSpent(), frequency, SCIPgetDepth(layouter.scip)});
        burn(layouter.scip, 0.2);
        return SCIP_OKAY;
    };
    heuristic = new FillPlanStart(layouter.scip, {plan, plan, plan}, layouter.variables,
                                  [](SCIP*, const Solution&) { return SCIP_OKAY; });
    heuristic->waitSeconds = 0.3;
    heuristic->rootWaitSeconds = 0.3;
    ASSERT_EQ(SCIPincludeObjHeur(layouter.scip, heuristic, TRUE), SCIP_OKAY);
    EXPECT_EQ(kovra_test::solveFor(layouter, 600.0), SCIP_STATUS_INFEASIBLE);
    ASSERT_EQ(calls.size(), 3u) << "the search takes longer than the plans";
    EXPECT_EQ(calls[0].spent, 0.0);
    EXPECT_GE(calls[0].total, 0.3);
    for (std::size_t i = 1; i < calls.size(); ++i) {
        EXPECT_GE(calls[i].spent, 0.2 * i - 0.01) << "kind " << i;
        EXPECT_GE(calls[i].total - calls[i].spent - calls[0].total, calls[i].spent)
            << "kind " << i << ": the search's own time since the first kind";
    }
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].zeroObjective == -1, calls[i].depth >= 1)
            << "kind " << i << " at depth " << calls[i].depth << ": the emphasis at the root only";
}

// A kind of plan runs whole, past the slice's limit (here one that takes
// 2.5 s of the solver's clock at the first node): the slice ends there, and
// the next one searches on to the next whole second rather than ending at
// once at a limit already passed.
TEST(FillPlanStart, ASliceThePlansRanPastGivesTheNextItsSecond)
{
    Built b08(ProgrammeRecipe{13708, 8, 1, true, ProgrammeKind::Brief},
              [](Layouter& layouter) { layouter.packStartLayout = false; });
    ASSERT_TRUE(b08.built);
    Layouter& layouter = b08.layouter;
    const auto plan = [&](std::unordered_map<SCIP_VAR*, double>&) {
        burn(layouter.scip, 2.5);
        return SCIP_OKAY;
    };
    auto* heuristic = new FillPlanStart(layouter.scip, {plan}, layouter.variables,
                                        [](SCIP*, const Solution&) { return SCIP_OKAY; });
    heuristic->waitSeconds = 0.0;
    heuristic->rootWaitSeconds = 0.0;
    ASSERT_EQ(SCIPincludeObjHeur(layouter.scip, heuristic, TRUE), SCIP_OKAY);
    SCIPsetIntParam(layouter.scip, "display/verblevel", 0);
    SCIPsetIntParam(layouter.scip, "timing/clocktype", 1);
    std::atomic<bool> stop{false};
    std::vector<double> ends;
    ASSERT_EQ(runSolveLoop(layouter, stop, [&] { ends.push_back(SCIPgetSolvingTime(layouter.scip)); }), SCIP_OKAY);
    EXPECT_EQ(SCIPgetStatus(layouter.scip), SCIP_STATUS_INFEASIBLE);
    ASSERT_GE(ends.size(), 3u) << "the search goes on past the plan's second";
    // The plan runs in the first slice whose root gets to a heuristic (in a
    // sanitized build on a loaded machine the root's first LP can take the
    // whole first second), and that slice ends past it.
    const auto ranPast = std::find_if(ends.begin(), ends.end(), [](double end) { return end > 2.5; });
    ASSERT_NE(ranPast, ends.end()) << "no slice ran past the plan's 2.5 s";
    EXPECT_LE(ranPast - ends.begin(), 1) << "the plan waited for a later slice";
    EXPECT_TRUE(heuristic->ran());
    // Every slice but the last (which the proof may end) searches on to the
    // next whole second.
    for (std::size_t i = 1; i + 1 < ends.size(); ++i)
        EXPECT_GE(ends[i], std::floor(ends[i - 1]) + 1.0 - 1e-9) << "slice " << i;
}

} // namespace
