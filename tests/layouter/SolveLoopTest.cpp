#include "support/EventAction.h"
#include "support/FileSupport.h"
#include "support/LayoutChecker.h"
#include "support/LayouterSupport.h"
#include "support/ModelFixtures.h"

#include "layouter/start/FillPlanStart.h"
#include "layouter/start/FirstLayoutTuning.h"
#include "layouter/start/HeldStart.h"
#include "layouter/Layouter.h"
#include "layouter/ModelNames.h"
#include "layouter/SolveLoop.h"
#include "model/Project.h"
#include "model/Proposal.h"

#include <gtest/gtest.h>
#include <scip/scip.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kovra_test;

// A single-floor programme that no solver proves optimal within a second or
// two (seven rooms: none in forty seconds), so a run always has slices left
// to stop, while its first layouts come early (about a second and a half
// for the search's first; eight rooms took two to four).
std::shared_ptr<bg::Proposal> busyProposal()
{
    std::vector<std::shared_ptr<bg::Requirement>> requirements;
    const double areas[] = {18, 14, 12, 12, 10, 9, 8};
    for (int i = 0; i < 7; ++i)
        requirements.push_back(makeRequirement(i, "Room " + std::to_string(i), areas[i], 0, {i == 0 ? -1 : 0}));
    return makeProposal(makeRectBuilding(14, 10), makeRequirementSet(requirements));
}

struct Optimiser {
    explicit Optimiser(const std::shared_ptr<bg::Proposal>& proposal, int allowFreeSpace = 1)
        : layouter(proposal, allowFreeSpace)
    {
        layouter.solutions = &history;
        EXPECT_EQ(layouter.buildFixedFloorModel(), SCIP_OKAY);
        SCIPsetIntParam(layouter.scip, "display/verblevel", 0);
        // Slices of CPU time: on a loaded machine (CI runs several test
        // programs at once) wall-clock slices hold a fraction of a second's
        // search, and a sanitized build then found no layout in sixty.
        SCIPsetIntParam(layouter.scip, "timing/clocktype", 1);
    }

    SolutionHistory history;
    Layouter layouter;
};

TEST(SolveLoop, AnAlreadySolvedLayouterEndsAtOnce)
{
    Optimiser optimiser(busyProposal());
    optimiser.layouter.solved = true;
    std::atomic<bool> stop{false};
    int slices = 0;
    EXPECT_EQ(runSolveLoop(optimiser.layouter, stop, [&] { ++slices; }), SCIP_OKAY);
    EXPECT_EQ(slices, 0);
    EXPECT_EQ(optimiser.layouter.timeLimit, 1);
    EXPECT_EQ(SCIPgetStage(optimiser.layouter.scip), SCIP_STAGE_PROBLEM) << "nothing may have been solved";
}

TEST(SolveLoop, AStopDuringTheFirstSliceGivesTwoSliceEvents)
{
    Optimiser optimiser(busyProposal());
    // Whole slices: a layout found before the stop must not end the first.
    optimiser.layouter.endSliceAtNewLayout = false;
    std::atomic<bool> stop{false};
    int slices = 0;
    std::thread user([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop = true;
    });
    EXPECT_EQ(runSolveLoop(optimiser.layouter, stop, [&] { ++slices; }), SCIP_OKAY);
    user.join();
    ASSERT_FALSE(optimiser.layouter.solved) << "the programme must not be solvable within a second";
    EXPECT_EQ(slices, 2);
    // Heard at the end of a node, the stop ended the slice early, and a run
    // continued later still has that slice's second to go; heard only when
    // the slice's second was over, the next one searches a second more.
    const bool heardWithin = SCIPgetStatus(optimiser.layouter.scip) == SCIP_STATUS_USERINTERRUPT;
    EXPECT_EQ(optimiser.layouter.timeLimit, heardWithin ? 1 : 2);
    // The rooms show the best solution of that second, if one was found.
    if (!optimiser.history.empty()) {
        EXPECT_EQ(describe(checkLayout(optimiser.layouter.proposal, {})), "");
    }
}

TEST(SolveLoop, TheTimeLimitGrowsPerSliceAndAContinuedRunGoesOnFromIt)
{
    Optimiser optimiser(busyProposal());
    optimiser.layouter.endSliceAtNewLayout = false;
    std::atomic<bool> stop{false};
    std::vector<double> limits;
    auto recordLimit = [&] {
        double limit = 0;
        SCIPgetRealParam(optimiser.layouter.scip, "limits/time", &limit);
        limits.push_back(limit);
        if (limits.size() == 2)
            stop = true;
    };
    runSolveLoop(optimiser.layouter, stop, recordLimit);
    ASSERT_FALSE(optimiser.layouter.solved);
    EXPECT_EQ(optimiser.layouter.timeLimit, 3) << "two successful slices";

    // "Continue": a new run on the same Layouter solves first with limit 3.
    stop = false;
    limits.clear();
    runSolveLoop(optimiser.layouter, stop, [&] {
        double limit = 0;
        SCIPgetRealParam(optimiser.layouter.scip, "limits/time", &limit);
        limits.push_back(limit);
        stop = true;
    });
    ASSERT_EQ(limits.size(), 2u);
    EXPECT_EQ(limits[0], 3.0);
    EXPECT_EQ(optimiser.layouter.timeLimit, 4);
}

// A slice's clock must not cut presolving short: taken up again, it goes on
// differently, and the same programme then ends in a proof in one run and
// in a search without end in the next. Even a slice given no time at all
// ends with presolving done, and the search then has its second.
TEST(SolveLoop, ASliceNeverEndsHalfwayThroughPresolving)
{
    Optimiser optimiser(busyProposal());
    optimiser.layouter.endSliceAtNewLayout = false;
    optimiser.layouter.timeLimit = 0;
    std::atomic<bool> stop{false};
    std::vector<SCIP_STAGE> stages;
    runSolveLoop(optimiser.layouter, stop, [&] {
        stages.push_back(SCIPgetStage(optimiser.layouter.scip));
        stop = true;
    });
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_GE(stages[0], SCIP_STAGE_PRESOLVED) << "stage " << stages[0];
    double limit = 0;
    SCIPgetRealParam(optimiser.layouter.scip, "limits/time", &limit);
    EXPECT_EQ(limit, 1.0) << "after presolving, the search had the rest of a second";
    EXPECT_EQ(optimiser.layouter.timeLimit, 2);
}

// "Stop" still ends presolving, at the end of its round, while the loop runs.
TEST(SolveLoop, AStopEndsPresolvingAtTheEndOfItsRound)
{
    Optimiser optimiser(busyProposal());
    std::atomic<bool> stop{true};
    optimiser.layouter.stopRequested = &stop;
    SCIPsetRealParam(optimiser.layouter.scip, "limits/time", 60.0);
    ASSERT_EQ(SCIPpresolve(optimiser.layouter.scip), SCIP_OKAY);
    EXPECT_EQ(SCIPgetStatus(optimiser.layouter.scip), SCIP_STATUS_USERINTERRUPT);
    EXPECT_LT(SCIPgetStage(optimiser.layouter.scip), SCIP_STAGE_PRESOLVED);

    // Without the flag, presolving goes on from there to its end.
    stop = false;
    ASSERT_EQ(SCIPpresolve(optimiser.layouter.scip), SCIP_OKAY);
    EXPECT_GE(SCIPgetStage(optimiser.layouter.scip), SCIP_STAGE_PRESOLVED);

    // The loop lends the recorder its own flag for the length of a run.
    Optimiser looped(busyProposal());
    std::atomic<bool> loopStop{false};
    const std::atomic<bool>* heard = nullptr;
    runSolveLoop(looped.layouter, loopStop, [&] {
        heard = looped.layouter.stopRequested;
        loopStop = true;
    });
    EXPECT_EQ(heard, &loopStop);
    EXPECT_EQ(looped.layouter.stopRequested, nullptr) << "the Layouter keeps no flag after the run";
}

// "Stop" ends a search of one call after the node under way, not at its time
// limit: the search for a programme's cause of having no layout runs each
// trial so, and a slice of the loop hears it as soon.
TEST(SolveLoop, AStopEndsTheSearchAfterItsNode)
{
    Optimiser optimiser(busyProposal());
    std::atomic<bool> stop{false};
    optimiser.layouter.stopRequested = &stop;
    SCIP* scip = optimiser.layouter.scip;
    // The window's "Stop" once the search has solved 30 nodes.
    const auto stopAt30 = [&stop](SCIP* solving) {
        if (SCIPgetNNodes(solving) >= 30)
            stop = true;
    };
    ASSERT_EQ(SCIPincludeObjEventhdlr(
                  scip, new EventAction(scip, "stop after nodes", SCIP_EVENTTYPE_NODESOLVED, stopAt30), TRUE),
              SCIP_OKAY);
    // Thousands of nodes would come before the time limit; the node limit
    // ends a search that does not hear the stop.
    SCIPsetRealParam(scip, "limits/time", 60.0 * budgetFactor());
    SCIPsetLongintParam(scip, "limits/nodes", 1000);
    ASSERT_EQ(SCIPsolve(scip), SCIP_OKAY);
    EXPECT_EQ(SCIPgetStatus(scip), SCIP_STATUS_USERINTERRUPT);
    EXPECT_LE(SCIPgetNNodes(scip), 32) << "heard at the node after the stop";
    EXPECT_GE(SCIPgetNNodes(scip), 30);

    // The flag cleared, the search goes on from there.
    stop = false;
    optimiser.layouter.stopRequested = nullptr;
    SCIPsetLongintParam(scip, "limits/nodes", 100);
    ASSERT_EQ(SCIPsolve(scip), SCIP_OKAY);
    EXPECT_NE(SCIPgetStatus(scip), SCIP_STATUS_USERINTERRUPT);
}

// Whether, in a fresh run of that programme, some slice ends at a new
// layout within its first four layouts (or sixty slices).
bool someSliceEndsAtANewLayout()
{
    Optimiser optimiser(busyProposal());
    std::atomic<bool> stop{false};
    bool interrupted = false;
    int slices = 0;
    runSolveLoop(optimiser.layouter, stop, [&] {
        interrupted = interrupted || SCIPgetStatus(optimiser.layouter.scip) == SCIP_STATUS_USERINTERRUPT;
        stop = interrupted || optimiser.history.size() >= 4 || ++slices == 60;
    });
    return interrupted;
}

// The page redraws on slice events: a better layout must end its slice, reach
// the rooms and raise the event at once, not when the slice's second is up.
TEST(SolveLoop, ANewLayoutEndsTheSliceAndReachesTheRoomsAtOnce)
{
    std::unique_ptr<Optimiser> run;
    std::atomic<bool> stop{false};
    struct Seen {
        std::size_t recorded;
        SCIP_STATUS status;
        double solvingTime;
        int timeLimit;
        bool tuning;
        bool roomsShowNewest;
        int interruptsAsked;
    };
    std::vector<Seen> seen;
    auto withLayouts = [&] {
        std::size_t count = 0;
        for (const Seen& event : seen)
            count += event.recorded > 0 ? 1 : 0;
        return count;
    };
    // A sanitized build under load has now and then found no layout in
    // sixty slices (seen twice in CI's ASan pass): then a fresh run.
    for (int attempt = 0; attempt < 3 && withLayouts() < 4; ++attempt) {
        run = std::make_unique<Optimiser>(busyProposal());
        Optimiser& optimiser = *run;
        seen.clear();
        stop = false;
        runSolveLoop(optimiser.layouter, stop, [&] {
            Solution newest;
            bool roomsShowNewest = false;
            if (optimiser.history.latest(newest)) {
                roomsShowNewest = true;
                for (const auto& room : optimiser.layouter.proposal->getRooms())
                    roomsShowNewest = roomsShowNewest &&
                                      room->position.x == newest.values.at(modelnames::roomVarName("x", room->index)) &&
                                      room->size.y == newest.values.at(modelnames::roomVarName("w", room->index));
            }
            seen.push_back({optimiser.history.size(), SCIPgetStatus(optimiser.layouter.scip),
                            SCIPgetSolvingTime(optimiser.layouter.scip), optimiser.layouter.timeLimit,
                            isFirstLayoutTuningActive(optimiser.layouter.scip), roomsShowNewest,
                            optimiser.layouter.newLayoutInterrupts});
            // Four events from the first layout on; a slow (sanitized) build
            // may need whole slices before it.
            if (withLayouts() == 4 || seen.size() == 60)
                stop = true;
        });
    }
    Optimiser& optimiser = *run;
    ASSERT_FALSE(optimiser.layouter.solved) << "the programme must not be solved that soon";
    std::size_t firstLayout = 0;
    while (firstLayout < seen.size() && seen[firstLayout].recorded == 0)
        ++firstLayout;
    ASSERT_LT(firstLayout + 4, seen.size() + 1) << "no four slice events with layouts";
    const Seen& first = seen[firstLayout];
    // The layout ends its slice, unless the slice's limit came first (a
    // layout found in a slice's last moments, as on a slow machine).
    ASSERT_TRUE(first.status == SCIP_STATUS_USERINTERRUPT || first.status == SCIP_STATUS_TIMELIMIT) << first.status;
    if (first.status == SCIP_STATUS_USERINTERRUPT) {
        EXPECT_LT(first.solvingTime, static_cast<double>(first.timeLimit));
        const int limitBefore = firstLayout > 0 ? seen[firstLayout - 1].timeLimit : 1;
        EXPECT_EQ(first.timeLimit, limitBefore) << "a slice ended early keeps its limit for the next";
    }
    // Every better layout asked its slice to end.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const std::size_t recordedBefore = i > 0 ? seen[i - 1].recorded : 0;
        const int askedBefore = i > 0 ? seen[i - 1].interruptsAsked : 0;
        EXPECT_EQ(static_cast<std::size_t>(seen[i].interruptsAsked - askedBefore), seen[i].recorded - recordedBefore)
            << "slice event " << i;
    }
    // And some better layout ended its slice. The slice's limit comes first
    // where a layout is found as the slice's second runs out. On a sanitized
    // build under load every layout may come so (an interrupt asked inside a
    // long heuristic run gives way to the limit); there the requests above
    // stand for it.
    bool interrupted = false;
    bool betterAfterTheFirst = false;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        interrupted = interrupted || seen[i].status == SCIP_STATUS_USERINTERRUPT;
        betterAfterTheFirst = betterAfterTheFirst || (i > firstLayout && seen[i].recorded > seen[i - 1].recorded);
    }
    if (!kSanitized) {
        // On a busy machine every layout of one run may come as its slice's
        // second runs out (seen with a dozen runs at once on eight cores):
        // then another run or two must show a slice ended by its layout.
        if (!interrupted && !(first.status == SCIP_STATUS_TIMELIMIT && !betterAfterTheFirst))
            interrupted = someSliceEndsAtANewLayout() || someSliceEndsAtANewLayout();
        EXPECT_TRUE(interrupted || (first.status == SCIP_STATUS_TIMELIMIT && !betterAfterTheFirst))
            << "no slice ended at a new layout";
    }
    EXPECT_FALSE(first.tuning) << "the settings for the first layout end with it";
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("slice event " + std::to_string(i));
        EXPECT_TRUE(seen[i].roomsShowNewest || seen[i].recorded == 0);
        // The event after the stop repeats the last slice's state.
        if (i + 1 >= seen.size())
            break;
        // A slice ends either at a new layout or at its limit, which then grows.
        if (seen[i].status == SCIP_STATUS_USERINTERRUPT && i > 0) {
            EXPECT_GT(seen[i].recorded, seen[i - 1].recorded);
        }
        if (i > 0 && seen[i].status == SCIP_STATUS_TIMELIMIT) {
            EXPECT_EQ(seen[i].timeLimit, seen[i - 1].timeLimit + 1);
        }
    }
    EXPECT_EQ(describe(checkLayout(optimiser.layouter.proposal, {})), "");
}

// After the loop, and also when a slice event throws, a plain solve runs to
// its end: only the loop's slices end at new layouts.
TEST(SolveLoop, OnlyTheLoopsSlicesEndAtNewLayouts)
{
    // Four free rooms on a roomy floor: solved within seconds.
    std::vector<std::shared_ptr<bg::Requirement>> requirements;
    for (int i = 0; i < 4; ++i)
        requirements.push_back(makeRequirement(i, "Room " + std::to_string(i), 8 + 2 * i));
    Optimiser optimiser(makeProposal(makeRectBuilding(10, 8), makeRequirementSet(requirements)));
    std::atomic<bool> stop{false};
    EXPECT_THROW(runSolveLoop(optimiser.layouter, stop, [] { throw std::runtime_error("page gone"); }),
                 std::runtime_error);
    EXPECT_FALSE(optimiser.layouter.interruptAtNewLayout);
    // A plain solve ends at its limits (or the proof), never at a layout. The
    // sanitized builds search a quarter as long, several layouts all the same.
    SCIPsetRealParam(optimiser.layouter.scip, "limits/time", (kSanitized ? 5.0 : 20.0) * budgetFactor());
    ASSERT_EQ(SCIPsolve(optimiser.layouter.scip), SCIP_OKAY);
    const SCIP_STATUS status = SCIPgetStatus(optimiser.layouter.scip);
    EXPECT_TRUE(status == SCIP_STATUS_OPTIMAL || status == SCIP_STATUS_TIMELIMIT) << "status " << status;
}

TEST(SolveLoop, WithoutAnySolutionTheRoomsStayUntouched)
{
    // No room fits: each needs at least 30 m2 of a 20 m2 floor.
    auto proposal = makeProposal(makeRectBuilding(5, 4),
                                 makeRequirementSet({makeRequirement(0, "Hall", 40), makeRequirement(1, "Hall", 40)}));
    for (const auto& room : proposal->getRooms())
        placeRoom(proposal, room, {1.5, 2.5}, {3, 2}, 0);
    Optimiser optimiser(proposal);
    std::atomic<bool> stop{false};
    int slices = 0;
    runSolveLoop(optimiser.layouter, stop, [&] {
        if (++slices == 3)
            stop = true;
    });
    EXPECT_TRUE(optimiser.history.empty());
    for (const auto& room : proposal->getRooms()) {
        EXPECT_EQ(room->position.x, 1.5);
        EXPECT_EQ(room->size.y, 2.0);
    }
    EXPECT_EQ(optimiser.layouter.timeLimit, 1 + (optimiser.layouter.solved ? slices : slices - 1));
}

TEST(SolveLoop, AFailingSolverCallEndsTheRunAfterItsSlice)
{
    // A time limit the solver refuses: every slice would fail the same way.
    Optimiser optimiser(busyProposal());
    optimiser.layouter.timeLimit = -5;
    std::atomic<bool> stop{false};
    int slices = 0;
    const SCIP_RETCODE code = runSolveLoop(optimiser.layouter, stop, [&] { ++slices; });
    EXPECT_NE(code, SCIP_OKAY);
    EXPECT_EQ(optimiser.layouter.solveFailure, code) << "the page sees why the run ended";
    EXPECT_EQ(slices, 1) << "one slice event, then the run ends instead of spinning";
    EXPECT_EQ(optimiser.layouter.timeLimit, -5) << "a failed slice does not raise the limit";
    EXPECT_FALSE(optimiser.layouter.solved);
}

// Run under ThreadSanitizer too: the GUI side reads the rooms and the
// history while the worker solves, records and writes the rooms.
TEST(SolveLoop, RoomsAndHistoryAreReadSafelyWhileTheWorkerWrites)
{
    // Five unconnected rooms with room to spare: layouts come early, and the
    // search for the best one goes on over several slices.
    std::vector<std::shared_ptr<bg::Requirement>> requirements;
    for (int i = 0; i < 5; ++i)
        requirements.push_back(makeRequirement(i, "Room " + std::to_string(i), 10 + 2 * i));
    Optimiser optimiser(makeProposal(makeRectBuilding(14, 10), makeRequirementSet(requirements)));
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    std::atomic<int> slices{0};
    std::thread worker([&] {
        runSolveLoop(optimiser.layouter, stop, [&] { ++slices; });
        ended = true;
    });

    double seen = 0;
    while (!ended && (slices < 3 || optimiser.history.empty())) {
        {
            auto lock = optimiser.layouter.proposal->lockRooms();
            for (const auto& room : optimiser.layouter.proposal->getRooms())
                seen += room->position.x + room->size.x + room->level + static_cast<double>(room->contour.size());
        }
        for (const Solution& solution : optimiser.history.snapshot())
            seen += solution.objective;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop = true;
    worker.join();
    EXPECT_FALSE(optimiser.history.empty());
    EXPECT_EQ(describe(checkLayout(optimiser.layouter.proposal, {})), "");
    (void)seen;
}

// The 35-room programme on an L floor that SCIP's presolving, with its
// strong dual reductions, calls infeasible; null where the file does not
// hold its one proposal.
std::shared_ptr<bg::Proposal> refutedProofProposal()
{
    std::vector<std::string> warnings;
    const auto project = bg::Project::load(dataFile("refuted-proof.xsp"), &warnings);
    if (project == nullptr || project->proposals.size() != 1u) {
        ADD_FAILURE() << "refuted-proof.xsp should hold one proposal";
        return nullptr;
    }
    return project->proposals.front();
}

// A 35-room programme on an L floor, and a layout of it that its starts
// made (each room's x, y, l and w). SCIP's presolving calls the programme
// infeasible within a tenth of a second; without its strong dual reductions
// a search from that layout finds better ones within seconds.
TEST(SolveLoop, AProofOfNoLayoutThatTheHeldStartRefutesIsSearchedAgain)
{
    const auto proposal = refutedProofProposal();
    ASSERT_NE(proposal, nullptr);
    Layouter layouter(proposal, 1);
    SolutionHistory history;
    layouter.solutions = &history;
    std::ifstream start(dataFile("refuted-proof-start.txt"));
    std::string name;
    double value = 0.0;
    while (start >> name >> value)
        layouter.startValues[name] = value;
    ASSERT_EQ(layouter.startValues.size(), 4 * proposal->requirementSet->getRequirements().size());
    ASSERT_EQ(layouter.buildModel(), SCIP_OKAY);
    ASSERT_TRUE(heldStartProblems(layouter).empty()) << "the layout must satisfy every rule as it stands";
    const double startObjective = findHeldStart(layouter.scip)->solution().objective;
    SCIPsetIntParam(layouter.scip, "display/verblevel", 0);
    SCIPsetIntParam(layouter.scip, "timing/clocktype", 1);

    std::atomic<bool> stop{false};
    int slices = 0;
    ASSERT_EQ(runSolveLoop(layouter, stop, [&] { stop = ++slices == 3; }), SCIP_OKAY);
    EXPECT_NE(SCIPgetStatus(layouter.scip), SCIP_STATUS_INFEASIBLE);
    EXPECT_FALSE(layouter.solved);
    SCIP_Bool strongDualReductions = TRUE;
    SCIPgetBoolParam(layouter.scip, "misc/allowstrongdualreds", &strongDualReductions);
    EXPECT_FALSE(strongDualReductions);
    ASSERT_GE(SCIPgetNSols(layouter.scip), 1) << "the start goes on as the search's incumbent";
    EXPECT_LE(SCIPgetPrimalbound(layouter.scip), startObjective + 1e-6);

    // The start is the first layout, shown once; every later one is better.
    const std::vector<Solution> shown = history.snapshot();
    ASSERT_FALSE(shown.empty());
    EXPECT_DOUBLE_EQ(shown.front().objective, startObjective);
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_LT(shown[i].objective, shown[i - 1].objective) << "layout " << i;
    EXPECT_TRUE(everyRuleProblems(layouter).empty()) << "the best layout, applied after the run";
}

// The same programme without that layout: the slot plan's quick attempts
// place no room of it whole, so the build holds no start, and the slower
// starts wait for the search's root. With SCIP's strong dual reductions its
// presolving calls this programme infeasible before any of them has run;
// where they wait, the search runs without those reductions, never says
// so, and after its root their layout goes on as its incumbent. (Not among
// the cases run under ThreadSanitizer: the starts run on the solve loop's
// thread, and there they take minutes.)
TEST(SlowerStarts, WhileTheyWaitTheSearchCutsNoLayoutOff)
{
    const auto proposal = refutedProofProposal();
    ASSERT_NE(proposal, nullptr);
    Layouter layouter(proposal, 1);
    SolutionHistory history;
    layouter.solutions = &history;
    // Under the sanitizers the starts' layout is not waited for (below): a
    // quarter of their time keeps the run short.
    if (kSanitized)
        layouter.startSecondsFactor = 0.25;
    ASSERT_EQ(layouter.buildModel(), SCIP_OKAY);
    ASSERT_EQ(findHeldStart(layouter.scip), nullptr);
    const FillPlanStart* slow = findSlowStarts(layouter.scip);
    ASSERT_NE(slow, nullptr);
    SCIP_Bool strongDualReductions = TRUE;
    SCIPgetBoolParam(layouter.scip, "misc/allowstrongdualreds", &strongDualReductions);
    EXPECT_FALSE(strongDualReductions);
    SCIPsetIntParam(layouter.scip, "display/verblevel", 0);
    SCIPsetIntParam(layouter.scip, "timing/clocktype", 1);

    // Under the sanitizers the starts took minutes here (150 s with four
    // times their time, and no layout yet): there the run ends three slices
    // on, past the search's presolving, with no verdict given.
    std::atomic<bool> stop{false};
    int slices = 0;
    const int most = kSanitized ? 3 : 60;
    ASSERT_EQ(runSolveLoop(layouter, stop, [&] { stop = !history.empty() || ++slices == most; }), SCIP_OKAY);
    EXPECT_NE(SCIPgetStatus(layouter.scip), SCIP_STATUS_INFEASIBLE);
    EXPECT_FALSE(layouter.solved);
    EXPECT_EQ(layouter.solvingSecondsBeforeRestart, 0.0) << "one search, never begun again";
    if (kSanitized)
        return;
    EXPECT_TRUE(slow->handedOver()) << "the slower starts' layout, after the search's root";
    ASSERT_FALSE(history.empty());
    EXPECT_TRUE(everyRuleProblems(layouter).empty()) << "the layout, applied after the run";
}

} // namespace
