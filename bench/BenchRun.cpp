/*
 * Runs a benchmark case through the optimiser within this process and turns what happened into a
 * RunResult. Started loads the proposal and builds the model, a SCIP event handler fills a
 * Timeline while runSliced or runContinuous solves, and afterwards addShownPlan, readOutcome and
 * checkBestLayout read the solver, the timeline and the placed rooms, in that order. Other entry
 * points test a start layout against checker and model, write the model out, or check and save a
 * solved layout. serialize and parse carry a RunResult as lines of text.
 */
#include "BenchRun.h"
#include "Programmes.h"
#include "model/Constants.h"

#include "layouter/start/FillPlanStart.h"
#include "layouter/start/HeldStart.h"
#include "layouter/start/AnnealedPlan.h"
#include "layouter/start/SlotPlan.h"
#include "layouter/start/ZoneStart.h"
#include "layouter/ModelSupport.h"
#include "layouter/Layouter.h"
#include "layouter/SolveLoop.h"
#include "model/BuildingParameters.h"
#include "model/Building.h"
#include "model/Proposal.h"
#include "model/Requirement.h"
#include "geometry/Polygon.h"
#include "support/LayoutChecker.h"
#include "support/ModelFixtures.h"

#include <scip/scip.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// When each new best solution came: the bench's own event handler sees the
// same best-solution events as the optimiser's recorder and notes the time.
struct Timeline {
    // runInProcess sets this again just before the solve, so the time spent on the build and on
    // including the handler does not count.
    Clock::time_point start = Clock::now();
    struct Found {
        double wall;
        double solver;
        double objective;
        // Kept beside the objective because the two can differ at the moment of the event.
        double primalBound;
        std::string origin;
    };
    std::vector<Found> found;
    // The solving time of the searches before a refuted proof was searched
    // again (restartRefutedProof): the solver's clock starts anew there.
    const double* solverOffset = nullptr;
    // The offset is a pointer because the layouter's value can grow in the middle of a run;
    // reading it at each call keeps times from before and after a restart on one scale.
    double solverNow(SCIP* scip) const { return SCIPgetSolvingTime(scip) + (solverOffset ? *solverOffset : 0.0); }
};

// Where a solution the search found came from (RunResult::firstFrom).
std::string originOf(SCIP_SOL* sol)
{
    // A solution can be marked as a heuristic's without naming one, hence the fallback "heur".
    switch (SCIPsolGetType(sol)) {
    case SCIP_SOLTYPE_HEUR: return SCIPsolGetHeur(sol) != nullptr ? SCIPheurGetName(SCIPsolGetHeur(sol)) : "heur";
    case SCIP_SOLTYPE_LPRELAX: return "lp";
    case SCIP_SOLTYPE_PSEUDO: return "pseudo";
    case SCIP_SOLTYPE_RELAX: return "relax";
    case SCIP_SOLTYPE_STRONGBRANCH: return "strongbranch";
    default: return "unknown";
    }
}

// From the transformation on, as the optimiser's recorder: some heuristics
// find solutions before presolving. A whole start held for the solver is
// the recorder's first layout: noted when the handler starts, as "start".
SCIP_DECL_EVENTINIT(timelineInit)
{
    // SCIP takes event subscriptions only once the problem is being transformed, so this happens
    // in the init callback and not in includeTimeline. timelineExit undoes it, which keeps the
    // pair balanced when the problem is transformed again.
    SCIP_CALL(SCIPcatchEvent(scip, SCIP_EVENTTYPE_BESTSOLFOUND, eventhdlr, nullptr, nullptr));
    auto* timeline = reinterpret_cast<Timeline*>(SCIPeventhdlrGetData(eventhdlr));
    // A held start is not yet a solution of the solver, so there is no bound to read for it and
    // its objective fills both fields.
    if (const HeldStart* held = findHeldStart(scip)) {
        const double objective = held->solution().objective;
        timeline->found.push_back(
            {secondsSince(timeline->start), timeline->solverNow(scip), objective, objective, "start"});
    }
    // A solution that is there already when the handler starts raises no event for it, so it is
    // picked up here, provided it beats the held start.
    SCIP_SOL* sol = SCIPgetBestSol(scip);
    if (sol != nullptr && (timeline->found.empty() || SCIPisLT(scip, SCIPgetSolOrigObj(scip, sol),
                                                                timeline->found.back().objective)))
        timeline->found.push_back({secondsSince(timeline->start), timeline->solverNow(scip),
                                   SCIPgetSolOrigObj(scip, sol), SCIPgetPrimalbound(scip), "start"});
    return SCIP_OKAY;
}

SCIP_DECL_EVENTEXIT(timelineExit)
{
    // The -1 matches the catch above, which asked for no filter position.
    SCIP_CALL(SCIPdropEvent(scip, SCIP_EVENTTYPE_BESTSOLFOUND, eventhdlr, nullptr, -1));
    return SCIP_OKAY;
}

SCIP_DECL_EVENTEXEC(timelineExec)
{
    (void)eventdata;
    auto* timeline = reinterpret_cast<Timeline*>(SCIPeventhdlrGetData(eventhdlr));
    // The objective of the solution itself: the primal bound may not have
    // caught up with it yet when the event arrives.
    SCIP_SOL* sol = SCIPeventGetSol(event);
    // As the recorder: only what is better than the last layout noted (a
    // held start may be better than the solver's first layouts).
    if (!timeline->found.empty() && !SCIPisLT(scip, SCIPgetSolOrigObj(scip, sol), timeline->found.back().objective))
        return SCIP_OKAY;
    timeline->found.push_back({secondsSince(timeline->start), timeline->solverNow(scip),
                               SCIPgetSolOrigObj(scip, sol), SCIPgetPrimalbound(scip), originOf(sol)});
    return SCIP_OKAY;
}

// SCIP treats the handler's data as an opaque pointer and does not own it, so the timeline has to
// live through the whole solve. In runInProcess it is destroyed before the layouter, which is why
// timelineExit must go on working without reading it.
SCIP_RETCODE includeTimeline(SCIP* scip, Timeline* timeline)
{
    SCIP_EVENTHDLR* handler = nullptr;
    SCIP_CALL(SCIPincludeEventhdlrBasic(scip, &handler, "benchTimeline", "times of new best solutions",
                                        timelineExec, reinterpret_cast<SCIP_EVENTHDLRDATA*>(timeline)));
    SCIP_CALL(SCIPsetEventhdlrInit(scip, handler, timelineInit));
    SCIP_CALL(SCIPsetEventhdlrExit(scip, handler, timelineExit));
    return SCIP_OKAY;
}

const char* statusName(SCIP_STATUS status)
{
    // The three node limits share one name, as do the two solution limits; a reader of the table
    // cannot tell them apart.
    switch (status) {
    case SCIP_STATUS_OPTIMAL: return "optimal";
    case SCIP_STATUS_INFEASIBLE: return "infeasible";
    case SCIP_STATUS_UNBOUNDED: return "unbounded";
    case SCIP_STATUS_INFORUNBD: return "inf-or-unbd";
    case SCIP_STATUS_TIMELIMIT: return "timelimit";
    case SCIP_STATUS_USERINTERRUPT: return "interrupted";
    case SCIP_STATUS_MEMLIMIT: return "memlimit";
    case SCIP_STATUS_NODELIMIT:
    case SCIP_STATUS_TOTALNODELIMIT:
    case SCIP_STATUS_STALLNODELIMIT: return "nodelimit";
    case SCIP_STATUS_GAPLIMIT: return "gaplimit";
    case SCIP_STATUS_SOLLIMIT:
    case SCIP_STATUS_BESTSOLLIMIT: return "sollimit";
    default: return "unknown";
    }
}

// True when any requirement of the proposal may go on any floor: "Start"
// then builds the floor-assignment model.
bool hasAnyFloorRoom(const bg::Proposal& proposal)
{
    for (const auto& requirement : proposal.requirementSet->getRequirements())
        if (requirement->getLevel() == bg::anyFloor)
            return true;
    return false;
}

// The state "Start" leaves behind: a Layouter with the fill option, its
// solution list and the model of the run's mode.
struct Started {
    // A caller that already holds the proposal passes it in, so that the layout ends up in that
    // very object; otherwise the case's file is read. Loading can throw, while a failed build is
    // only noted in the result, so callers have to look at buildCode before using the model.
    Started(const RunConfig& run, RunResult& result, std::shared_ptr<bg::Proposal> loaded = nullptr)
        : proposal(loaded ? std::move(loaded) : loadCase(run.dataFolder, *run.info)),
          layouter(proposal, run.fillAll ? 0 : 1)
    {
        layouter.solutions = &history;
        // The options are set before buildModel, which is the call they are meant for. Tuning has
        // three states: off sets neither flag, tuningAll sets both, and the state between them
        // sets the first alone.
        layouter.tuneFirstLayout = run.tuning != tuningOff;
        layouter.tuneWithStarts = run.tuning == tuningAll;
        layouter.packStartLayout = run.start;
        layouter.offerCompleteStarts = run.completeStart;
        layouter.endSliceAtNewLayout = run.sliceEndsAtLayout;
        layouter.mode = run.mode;
        result.mode = layouter.mode;
        const Clock::time_point start = Clock::now();
        result.buildCode = layouter.buildModel();
        result.buildSeconds = secondsSince(start);
        if (layouter.scip != nullptr) {
            // Counts of the original problem, taken before a solve, so they describe the model as
            // built and not what presolving leaves of it.
            result.vars = SCIPgetNOrigVars(layouter.scip);
            result.binaries = SCIPgetNOrigBinVars(layouter.scip);
            result.constraints = SCIPgetNOrigConss(layouter.scip);
            SCIPsetIntParam(layouter.scip, "display/verblevel", 0);
            // The solver's own clock in CPU seconds: other work on the
            // machine then slows a run without making it look slower.
            SCIPsetIntParam(layouter.scip, "timing/clocktype", 1);
        }
    }

    // The order of the members matters. The layouter is constructed from the proposal and keeps a
    // pointer to the history, and members are destroyed in reverse, so both outlive it.
    std::shared_ptr<bg::Proposal> proposal;
    SolutionHistory history;
    Layouter layouter;
};

// The application's solve loop, stopped by a timer thread after the budget
// as the progress dialog's "Stop" would stop it.
void runSliced(Layouter& layouter, double budget, RunResult& result)
{
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    std::thread timer([&] {
        std::unique_lock<std::mutex> lock(mutex);
        // wait_for returns false only if the budget ran out with `finished` still false, so a
        // solve that ends early does not raise the stop flag. The predicate also covers a wake-up
        // without cause and a finish before the wait began.
        if (!wake.wait_for(lock, std::chrono::duration<double>(budget), [&] { return finished; }))
            stop = true;
    });
    result.solveCode = runSolveLoop(layouter, stop, [&] {
        ++result.slices;
        // A negative value means not yet set, so the time is taken once, at the first call that
        // finds a solution in the list. The seconds before a restart are added because the
        // solver's clock does not hold them.
        if (result.screenSolverSeconds < 0.0 && !layouter.solutions->empty())
            result.screenSolverSeconds =
                SCIPgetSolvingTime(layouter.scip) + layouter.solvingSecondsBeforeRestart;
    });
    {
        // The flag is changed under the lock, so the timer cannot miss it between testing and
        // sleeping. Without the wake-up the join would wait for the rest of the budget, and
        // without the join the thread would use locals that are gone.
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    wake.notify_one();
    timer.join();
    result.solved = layouter.solved;
}

// One uninterrupted solve under SCIP's own time limit, with a second one if the first ended in a
// proof that has to be searched again. Each step runs only if the one before returned SCIP_OKAY,
// and the last code is kept in the result.
void runContinuous(Layouter& layouter, double budget, RunResult& result)
{
    SCIP_RETCODE code = SCIPsetRealParam(layouter.scip, "limits/time", budget);
    if (code == SCIP_OKAY)
        code = SCIPsolve(layouter.scip);
    bool restarted = false;
    // Time and nodes are read before the restart, since the solver's clock starts anew with it.
    // They are added to the layouter's totals only if a restart took place.
    const double spent = SCIPgetSolvingTime(layouter.scip);
    const SCIP_Longint nodes = SCIPgetNTotalNodes(layouter.scip);
    if (code == SCIP_OKAY)
        code = restartRefutedProof(layouter.scip, restarted);
    if (restarted) {
        layouter.solvingSecondsBeforeRestart += spent;
        layouter.nodesBeforeRestart += nodes;
    }
    if (code == SCIP_OKAY && restarted)
        code = SCIPsolve(layouter.scip);
    result.solveCode = code;
    // A solve that stops at the time limit does not reach this stage, so the flag tells a finished
    // search from one that was cut off.
    result.solved = SCIPgetStage(layouter.scip) == SCIP_STAGE_SOLVED;
    // The score, the checker and the drawing read the proposal's rooms, so the best solution has
    // to be in them before this returns.
    layouter.applyBestSolution();
}

// A layout the plans that fill the floors showed in the search is the
// recorder's but not the solver's: it takes its place among the solver's by
// its solving time, and what is no better than the layout before it goes,
// as the recorder records only better ones.
void addShownPlan(SCIP* scip, Timeline& timeline)
{
    const FillPlanStart* plans = findFillPlanStart(scip);
    if (plans == nullptr || !plans->filled())
        return;
    const double objective = plans->shownObjective();
    // The wall time is counted from the timeline's start, like that of the other entries, and the
    // objective also stands in for the bound.
    const Timeline::Found shown{std::chrono::duration<double>(plans->shownAt() - timeline.start).count(),
                                plans->shownSolverSeconds(), objective, objective, "fillplans"};
    std::vector<Timeline::Found> merged;
    bool placed = false;
    // Lets an entry in only if it improves on the last one kept. With 50 at 2 s and 40 at 6 s, a
    // plan of 45 shown at 4 s gives 50, 45, 40; a plan of 38 gives 50, 38 and the 40 goes.
    const auto keep = [&](const Timeline::Found& found) {
        if (merged.empty() || SCIPisLT(scip, found.objective, merged.back().objective))
            merged.push_back(found);
    };
    for (const Timeline::Found& found : timeline.found) {
        if (!placed && found.solver > shown.solver) {
            keep(shown);
            placed = true;
        }
        keep(found);
    }
    // Reached when no entry has a later solving time, which includes an empty timeline.
    if (!placed)
        keep(shown);
    timeline.found = std::move(merged);
}

void readOutcome(const Layouter& layouter, const Timeline& timeline, double budget, RunResult& result)
{
    SCIP* scip = layouter.scip;
    const std::vector<Solution> history = layouter.solutions->snapshot();
    result.solutions = static_cast<int>(history.size());
    result.events = static_cast<int>(timeline.found.size());
    // The recorder keeps the primal bound of the moment; compare it with the
    // objective of the solution the same event announced.
    for (std::size_t i = 0; i < history.size() && i < timeline.found.size(); ++i) {
        const double objective = timeline.found[i].objective;
        // The tolerance grows with the objective: about 0.000001 near zero and about 0.001 at
        // 1000.
        if (std::fabs(history[i].objective - objective) > 1e-6 * (1.0 + std::fabs(objective)))
            ++result.staleObjectives;
    }
    if (!timeline.found.empty()) {
        result.firstSeconds = timeline.found.front().wall;
        result.firstSolverSeconds = timeline.found.front().solver;
        result.firstFrom = timeline.found.front().origin;
    }

    // Later entries overwrite earlier ones, so the value left is the last layout found by that
    // mark. For a mark of 0.5 and a budget of 60 s that is the last one within 30 s; without one
    // the field keeps its initial value.
    for (int k = 0; k < 3; ++k)
        for (const Timeline::Found& found : timeline.found)
            if (found.wall <= markFractions[k] * budget)
                result.bestAt[k] = found.objective;
    const SCIP_STAGE stage = SCIPgetStage(scip);
    // Bounds and gap exist only for a transformed problem; asking for them outside these stages is
    // an error in SCIP. The result then keeps its initial values.
    if (stage >= SCIP_STAGE_TRANSFORMED && stage <= SCIP_STAGE_SOLVED) {
        result.primal = SCIPgetPrimalbound(scip);
        result.dual = SCIPgetDualbound(scip);
        result.gap = SCIPgetGap(scip);
        result.nodes = SCIPgetNTotalNodes(scip) + layouter.nodesBeforeRestart;
    }
    result.status = statusName(SCIPgetStatus(scip));
    result.solverSeconds = SCIPgetSolvingTime(scip) + layouter.solvingSecondsBeforeRestart;
}

// The score of the layout in the rooms (see RunResult::score). The
// integer-floor model's rectangles are net rooms; the other models' carry
// half an inner wall on every side.
void scoreLayout(const Layouter& layouter, RunResult& result)
{
    const double wall = layouter.mode == integerFloorMode ? 0.0 : getBuildingParameters().innerWallStrength;
    // Sums over all rooms, divided once at the end, so a large room weighs more than a small one.
    // A room with a target of 5 x 4 m built as 4.5 x 4 m adds 0.25 to `squares` and 41 to
    // `targets`, by itself an error of about 0.006.
    double squares = 0.0, targets = 0.0, roomArea = 0.0, floorArea = 0.0;
    for (const std::shared_ptr<bg::Room>& room : layouter.proposal->getRooms()) {
        const std::shared_ptr<bg::Requirement> requirement = room->getRequirement();
        if (!requirement)
            continue;
        const auto [targetLength, targetWidth] = requirement->getTargetSize();
        // The clamp keeps a room that is smaller than the wall, such as one with no size yet, from
        // giving a negative length or area.
        const double l = std::max(0.0, room->size.x - wall), w = std::max(0.0, room->size.y - wall);
        squares += (l - targetLength) * (l - targetLength) + (w - targetWidth) * (w - targetWidth);
        targets += targetLength * targetLength + targetWidth * targetWidth;
        roomArea += l * w;
    }
    // The layouts' outlines: each floor's contour inset by the whole outer wall.
    for (const std::shared_ptr<bg::Layout>& layout : layouter.proposal->getLayouts())
        floorArea += Polygon(layout->getContour()).getArea();
    result.sideError = targets > 0.0 ? squares / targets : 0.0;
    // The rooms count with their net area, so the inner walls fall into the free share, and a
    // floor filled with rooms still shows a little above zero.
    result.freeShare = floorArea > 0.0 ? 1.0 - roomArea / floorArea : 0.0;
    result.score = result.sideError + result.freeShare;
}

// Every rule the checker has, for the layouter's model and floors.
kovra_test::LayoutRules everyRule(const Layouter& layouter)
{
    // The rules depend on the layouter's mode, its free-space option and its obstacles, so those
    // have to be set before this is called.
    kovra_test::LayoutRules rules;
    rules.netRectangles = layouter.mode == integerFloorMode;
    rules.allowFreeSpace = layouter.allowFreeSpace != 0;
    rules.separation = true;
    rules.facades = true;
    rules.doors = true;
    for (const Obstacle& o : layouter.obstacles)
        rules.keepOut.push_back({o.getLevel(), o.getX(), o.getY(), o.getWidth(), o.getHeight()});
    return rules;
}

void checkBestLayout(Layouter& layouter, RunResult& result)
{
    // With an empty solution list the rooms hold no result of this run, so neither score nor check
    // is taken from them.
    if (layouter.solutions->empty()) {
        result.check = "no layout";
        return;
    }
    scoreLayout(layouter, result);
    result.violations = kovra_test::checkLayout(layouter.proposal, everyRule(layouter));
    result.check = result.violations.empty() ? "pass" : "FAIL";
}

void writeStatistics(SCIP* scip, const std::string& path, RunResult& result)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    // The test for null comes first, so the solver is not handed a missing file. A failure here is
    // noted in the result and leaves the figures gathered before it as they are.
    if (file == nullptr || SCIPprintStatistics(scip, file) != SCIP_OKAY)
        result.error = "cannot write the solver's statistics to " + path;
    if (file != nullptr)
        std::fclose(file);
}

// Tabs and line ends separate keys, values and entries in serialize's text. A violation with a
// line break in it would otherwise lose its second half in parse, which skips lines without a tab.
std::string clean(std::string text)
{
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

} // namespace

const char* methodName(Method method)
{
    return method == Method::Sliced ? "sliced" : "continuous";
}

const char* modelName(int mode)
{
    // Whatever is neither of the two named modes is reported as "assignment".
    switch (mode) {
    case fixedFloorMode: return "fixed";
    case integerFloorMode: return "integer";
    default: return "assignment";
    }
}

CaseModels caseModels(const std::string& dataFolder, const CaseInfo& info)
{
    const std::shared_ptr<bg::Proposal> proposal = loadCase(dataFolder, info);
    CaseModels models;
    // The fixed-floor model needs a floor for each room, so a case with a room for any floor goes
    // without it and starts with the assignment model instead. The other two models are listed for
    // both kinds of case.
    const bool anyFloor = hasAnyFloorRoom(*proposal);
    models.start = anyFloor ? floorAssignmentMode : fixedFloorMode;
    if (!anyFloor)
        models.all.push_back(fixedFloorMode);
    models.all.push_back(floorAssignmentMode);
    models.all.push_back(integerFloorMode);
    return models;
}

// Failures do not leave this function as exceptions: they end up in `error` or `buildCode`, with
// whatever had been measured by then. All reading of the solver takes place inside the try block,
// while `started` still owns it.
RunResult runInProcess(const RunConfig& run)
{
    RunResult result;
    try {
        Started started(run, result);
        Layouter& layouter = started.layouter;
        // A failed build leaves a partial model without the recorder; solving
        // it would measure nothing the application offers.
        if (result.buildCode != SCIP_OKAY || layouter.scip == nullptr)
            return result;
        // Where presolving proved in the build that no layout exists, the
        // solver's clock holds that presolving, which the build's time holds
        // already.
        const double solvedInBuild =
            SCIPgetStage(layouter.scip) > SCIP_STAGE_PROBLEM ? SCIPgetSolvingTime(layouter.scip) : 0.0;
        Timeline timeline;
        timeline.solverOffset = &layouter.solvingSecondsBeforeRestart;
        if (includeTimeline(layouter.scip, &timeline) != SCIP_OKAY) {
            result.error = "cannot include the bench's event handler";
            return result;
        }
        timeline.start = Clock::now();
        if (run.method == Method::Sliced)
            runSliced(layouter, run.budget, result);
        else
            runContinuous(layouter, run.budget, result);
        result.wallSeconds = secondsSince(timeline.start);
        // Has to run before readOutcome, which takes the first layout, the count of events and the
        // marks from the timeline.
        addShownPlan(layouter.scip, timeline);
        readOutcome(layouter, timeline, run.budget, result);
        // Removes the presolving that buildSeconds already contains; the value is 0 when the build
        // stopped before any presolving.
        result.solverSeconds -= solvedInBuild;
        // A continuous solve shows its layouts only at its end; what counts
        // there is when the solver had one.
        if (run.method == Method::Continuous)
            result.screenSolverSeconds = result.firstSolverSeconds;
        if (!run.statisticsPath.empty())
            writeStatistics(layouter.scip, run.statisticsPath, result);
        checkBestLayout(layouter, result);
        // The drawing shows the proposal's rooms, so without a solution there is nothing worth
        // writing and no file is made.
        if (!run.svgPath.empty() && !layouter.solutions->empty()) {
            std::ofstream svg(run.svgPath, std::ios::trunc);
            svg << planSvg(*layouter.proposal);
        }
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

namespace {

// The floors of the case as the starts see them, and its obstacles.
modelsupport::FloorData floorsOf(Layouter& layouter)
{
    // The inset is the outer wall less half an inner wall, because the starts' rectangles carry
    // that half on each side. With walls of 0.36 m and 0.2 m it is 0.26 m.
    const BuildingParameters& parameters = getBuildingParameters();
    return modelsupport::computeFloorData(layouter.proposal->getBuilding()->getFloors(),
                                          parameters.outerWallStrength - 0.5 * parameters.innerWallStrength);
}

std::vector<startlayout::ObstacleBox> obstacleBoxes(const Layouter& layouter)
{
    std::vector<startlayout::ObstacleBox> boxes;
    for (const Obstacle& o : layouter.obstacles)
        boxes.push_back({o.getLevel(), o.getX(), o.getY(), o.getWidth(), o.getHeight()});
    return boxes;
}

} // namespace

// Puts the rooms where a start has them and draws the proposal.
void placeAndDraw(Layouter& layouter, const std::vector<startlayout::PackedRoom>& placed, const std::string& svgPath)
{
    // A placed room's index serves for both lists, so rooms and requirements have to stand in the
    // same order. The level comes from the requirement and not from the start's own data.
    const auto& requirements = layouter.proposal->requirementSet->getRequirements();
    const auto rooms = layouter.proposal->getRooms();
    for (const auto& r : placed)
        kovra_test::placeRoom(layouter.proposal, rooms[static_cast<std::size_t>(r.index)], Vec2(r.x, r.y),
                              Vec2(r.l, r.w), requirements[static_cast<std::size_t>(r.index)]->getLevel());
    if (!svgPath.empty()) {
        std::ofstream svg(svgPath, std::ios::trunc);
        svg << planSvg(*layouter.proposal);
    }
}

// A start's whole layout, placed and drawn, checked with the independent
// checker (every rule) and with the model's own check of every row.
std::string checkedStart(const RunConfig& run, Layouter& layouter, const std::vector<startlayout::PackedRoom>& rooms,
                         const std::string& svgPath)
{
    // Comes first because the checker looks at the proposal's rooms and not at the list passed in.
    placeAndDraw(layouter, rooms, svgPath);
    kovra_test::LayoutRules rules;
    rules.allowFreeSpace = !run.fillAll;
    rules.facades = true;
    rules.doors = true;
    for (const Obstacle& o : layouter.obstacles)
        rules.keepOut.push_back({o.getLevel(), o.getX(), o.getY(), o.getWidth(), o.getHeight()});
    const std::vector<std::string> problems = kovra_test::checkLayout(layouter.proposal, rules);
    // Stays false or is set back to false when the solver returns an error, so "model FAIL" covers
    // both a refused solution and a call that failed.
    bool held = false;
    const BuildingParameters& parameters = getBuildingParameters();
    if (startlayout::offerCompleteSolution(
            layouter.scip, layouter.variables,
            startlayout::modelValues(layouter.proposal->requirementSet->getRequirements(), rooms,
                                     obstacleBoxes(layouter), parameters.innerWallStrength, parameters.doorWidth),
            held) != SCIP_OKAY)
        held = false;
    // Only the first problem is named, to keep the outcome on one line. The two verdicts are
    // reached separately and may differ, which points at a rule that checker and model see
    // differently.
    std::string outcome = problems.empty() ? "  checker pass" : "  checker FAIL: " + problems.front();
    outcome += held ? "  model pass" : "  model FAIL";
    return outcome;
}

// What a start reads of a programme: its rooms, the wall and door sizes,
// its floors and the boxes their missing parts leave.
struct StartRead {
    // A reference into the proposal's requirement set, so a StartRead is for use during the check
    // and not for keeping.
    const std::vector<std::shared_ptr<bg::Requirement>>& requirements;
    double t = 0.0, doorWidth = 0.0;
    modelsupport::FloorData floors;
    std::vector<startlayout::ObstacleBox> boxes;
};

// Builds the programme's model without its starts, and runs `check` on it.
std::string checkStart(const RunConfig& run, const std::function<std::string(Layouter&, const StartRead&)>& check)
{
    // The configuration is copied to switch the start off, since the caller's is const. A failed
    // build comes back as text, but an exception from loading the case passes on to the caller,
    // unlike in checkZones.
    RunResult result;
    RunConfig bare = run;
    bare.start = false;
    Started started(bare, result);
    Layouter& layouter = started.layouter;
    if (result.buildCode != SCIP_OKAY)
        return "build failed";
    const BuildingParameters& parameters = getBuildingParameters();
    const StartRead in{layouter.proposal->requirementSet->getRequirements(), parameters.innerWallStrength,
                       parameters.doorWidth, floorsOf(layouter), obstacleBoxes(layouter)};
    return check(layouter, in);
}

// The slot plan alone for up to `seconds`: whether it placed every room; if
// not, the rooms most often left and the fullest attempt drawn.
std::string slotOutcome(const RunConfig& run, Layouter& layouter, const StartRead& in, const std::string& svgPath,
                        double seconds)
{
    const auto& requirements = in.requirements;
    startlayout::SlotPlanOptions options;
    options.seconds = seconds;
    // The clock runs around the planning call alone; building the model and the checks that follow
    // are not in the printed time.
    const Clock::time_point start = Clock::now();
    const startlayout::SlotPlanResult plan =
        startlayout::planSlots(requirements, in.floors, in.boxes, in.t, in.doorWidth, options);
    const double took = secondsSince(start);
    char text[160];
    std::snprintf(text, sizeof text, "%-8s %4d attempts %6.3f s", plan.rooms.empty() ? "none" : "placed",
                  plan.attempts, took);
    std::string outcome = text;
    if (plan.rooms.empty()) {
        // Pairs of failure count and room index, sorted from the largest down. Failures of 0, 3,
        // 5, 3 list room 2 first, then 3 and 1, as a tie goes to the higher index. At most five
        // are printed.
        std::vector<std::pair<int, int>> worst;
        for (std::size_t i = 0; i < plan.failures.size(); ++i)
            if (plan.failures[i] > 0)
                worst.push_back({plan.failures[i], static_cast<int>(i)});
        std::sort(worst.rbegin(), worst.rend());
        outcome += "  unplaced:";
        for (std::size_t k = 0; k < worst.size() && k < 5; ++k)
            outcome += " " + requirements[static_cast<std::size_t>(worst[k].second)]->getName() + " (" +
                       std::to_string(worst[k].first) + ")";
        // The attempt that placed the most, drawn to see where the rest found no place.
        if (!plan.partial.empty()) {
            placeAndDraw(layouter, plan.partial, svgPath);
            outcome += "  placed at most " + std::to_string(plan.partial.size());
        }
        return outcome;
    }
    return outcome + checkedStart(run, layouter, plan.rooms, svgPath);
}

std::string checkSlots(const RunConfig& run, const std::string& svgPath, double seconds)
{
    return checkStart(run, [&](Layouter& layouter, const StartRead& in) {
        return slotOutcome(run, layouter, in, svgPath, seconds);
    });
}

std::string checkAnnealed(const RunConfig& run, const std::string& svgPath, double seconds, long moves)
{
    return checkStart(run, [&](Layouter& layouter, const StartRead& in) {
        // The search gets both a time and a count of moves as limits. The shortfall is printed
        // whether or not a plan came out, and a failed search leaves no drawing.
        startlayout::AnnealOptions options;
        options.seconds = seconds;
        options.moves = moves;
        const Clock::time_point start = Clock::now();
        const startlayout::AnnealResult plan =
            startlayout::planAnnealed(in.requirements, in.floors, in.boxes, in.t, in.doorWidth, options);
        const double took = secondsSince(start);
        char text[160];
        std::snprintf(text, sizeof text, "%-8s %7ld moves %6.3f s  short %.2f",
                      plan.rooms.empty() ? "none" : "placed", plan.moves, took, plan.shortfall);
        const std::string outcome = text;
        return plan.rooms.empty() ? outcome : outcome + checkedStart(run, layouter, plan.rooms, svgPath);
    });
}

// Tests whether the relations of a zone plan fit the model: the plan's binaries are fixed, and the
// solver looks for sizes and places that go with them. The text returned names the status and two
// likely reasons for a failure, doors apart and rows too long; with `conflict` it also narrows the
// fixings down to those that clash.
std::string checkZones(const RunConfig& run, const std::string& svgPath, startlayout::ZoneEnds ends, bool conflict)
{
    RunResult result;
    try {
        Started started(run, result);
        Layouter& layouter = started.layouter;
        if (result.buildCode != SCIP_OKAY)
            return "build failed";
        const auto& requirements = layouter.proposal->requirementSet->getRequirements();
        const double t = getBuildingParameters().innerWallStrength;
        const modelsupport::FloorData floors = floorsOf(layouter);
        // Unlike the slot and annealed checks, this one builds the model with the run's own start
        // option.
        const startlayout::ZonePlan plan = startlayout::planZones(requirements, floors, t, 0, ends);
        if (plan.rooms.empty())
            return "no plan";
        {
            const auto rooms = layouter.proposal->getRooms();
            for (const auto& r : plan.rooms) {
                rooms[r.index]->position = Vec2(r.x, r.y);
                rooms[r.index]->size = Vec2(r.l, r.w);
                rooms[r.index]->level = requirements[r.index]->getLevel();
            }
            std::ofstream svg(svgPath, std::ios::trunc);
            svg << planSvg(*layouter.proposal);
        }
        const std::vector<startlayout::ObstacleBox> boxes = obstacleBoxes(layouter);
        // Doors the plan's rectangles do not put on a shared wall.
        std::string apart;
        for (const auto& requirement : requirements)
            for (const int j : requirement->connectedIndices()) {
                const int i = requirement->getIndex();
                const auto& a = plan.rooms[i];
                const auto& b = plan.rooms[j];
                // Tests whether an edge of one room lies on the same line as the facing edge of
                // the other, to within a millionth of a metre. It does not test whether they
                // overlap along that line, so a pair that is not listed may still lack a common
                // wall.
                const bool sideBySide = std::fabs(a.x + a.l - b.x) < 1e-6 || std::fabs(b.x + b.l - a.x) < 1e-6;
                const bool stacked = std::fabs(a.y + a.w - b.y) < 1e-6 || std::fabs(b.y + b.w - a.y) < 1e-6;
                if (!sideBySide && !stacked)
                    apart += " " + std::to_string(i) + "-" + std::to_string(j);
            }
        // Rows whose rooms' least lengths (gross) outrun the floor's box.
        std::string over;
        {
            // Sums per floor and band, for bands 0 and 2 only. Least lengths of 3, 2.5 and 3 m
            // with walls of 0.2 m need 9.1 m, so a box 9 m wide is reported as 9.1/9.0.
            std::map<std::pair<int, int>, double> least;
            for (std::size_t i = 0; i < plan.rooms.size(); ++i)
                if (plan.bands[i] == 0 || plan.bands[i] == 2)
                    least[{requirements[i]->getLevel(), plan.bands[i]}] += requirements[i]->getLengthRange().first + t;
            for (const auto& [key, sum] : least) {
                const BoundingBox& box = floors.box(key.first);
                if (sum > box.max.x - box.min.x + 1e-6) {
                    char text[80];
                    std::snprintf(text, sizeof text, " L%d %s %.1f/%.1f", key.first, key.second == 0 ? "south" : "north",
                                  sum, box.max.x - box.min.x);
                    over += text;
                }
            }
        }
        // Keeps the variable's original bounds beside the plan's value, so that a fixing can be
        // taken back.
        struct Fixing {
            SCIP_VAR* var;
            double value, lower, upper;
        };
        std::vector<Fixing> fixings;
        for (const auto& [name, value] : startlayout::zoneBinaries(requirements, plan, boxes)) {
            // A relation that the model has no variable for is passed over; the count in the text
            // covers those that were found.
            const auto found = layouter.variables.find(name);
            if (found != layouter.variables.end())
                fixings.push_back({found->second, value, SCIPvarGetLbOriginal(found->second),
                                   SCIPvarGetUbOriginal(found->second)});
        }
        SCIPsetRealParam(layouter.scip, "limits/time", run.budget);
        // One solution answers the question whether the plan fits, so the search stops there and
        // "sollimit" is a good outcome.
        SCIPsetIntParam(layouter.scip, "limits/solutions", 1);
        SCIPsetIntParam(layouter.scip, "display/verblevel", 0);
        // Solves with the fixings in `keep` (the others free) from the
        // original problem.
        auto solveWith = [&](const std::vector<bool>& keep) {
            // Bounds of the original problem can be changed only while no transformed one exists,
            // so this comes before the loop. It also drops what the previous solve found.
            SCIPfreeTransform(layouter.scip);
            for (std::size_t k = 0; k < fixings.size(); ++k) {
                // Bounds are written for each fixing at each call, kept or not, so nothing remains
                // of the call before.
                const Fixing& f = fixings[k];
                SCIPchgVarLb(layouter.scip, f.var, keep[k] ? f.value : f.lower);
                SCIPchgVarUb(layouter.scip, f.var, keep[k] ? f.value : f.upper);
            }
            SCIPsolve(layouter.scip);
            return SCIPgetStatus(layouter.scip);
        };
        std::vector<bool> keep(fixings.size(), true);
        const SCIP_STATUS status = solveWith(keep);
        // Solutions and solving time belong to this first solve and have to be read now, because
        // the search for the conflict solves again and replaces them.
        std::string text = std::string(statusName(status)) + (apart.empty() ? "" : " doors apart:" + apart) +
                           (over.empty() ? "" : " rows over:" + over) + " with " +
                           std::to_string(fixings.size()) + " binaries fixed, " +
                           std::to_string(SCIPgetNSols(layouter.scip)) + " solutions, " +
                           std::to_string(SCIPgetSolvingTime(layouter.scip)) + " s";
        if (status == SCIP_STATUS_INFEASIBLE && conflict) {
            // There is one solve per fixing, so the limit is short: a hundred fixings take up to
            // about 50 s.
            SCIPsetRealParam(layouter.scip, "limits/time", 0.5);
            // The plan's relations that conflict: free one fixing after the
            // other and keep it free where the rest stays infeasible, which
            // leaves a set of relations none of which can go.
            for (std::size_t k = 0; k < fixings.size(); ++k) {
                keep[k] = false;
                // A solve that runs out of time has not proved infeasibility, so its fixing is put
                // back. After such timeouts the list can hold more relations than the conflict
                // needs.
                if (solveWith(keep) != SCIP_STATUS_INFEASIBLE)
                    keep[k] = true;
            }
            text += "; conflict:";
            for (std::size_t k = 0; k < fixings.size(); ++k)
                if (keep[k])
                    text += std::string(" ") + SCIPvarGetName(fixings[k].var) + "=" +
                            std::to_string(static_cast<int>(fixings[k].value));
        }
        return text;
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Returns an empty text on success and the reason otherwise, so callers test for emptiness.
std::string writeModel(const RunConfig& run, const std::string& path)
{
    RunResult result;
    try {
        Started started(run, result);
        if (result.buildCode != SCIP_OKAY)
            return "the model's build failed with SCIP return code " + std::to_string(result.buildCode);
        // The models leave many variables and rows unnamed, and the solver's
        // reader rejects a file whose names repeat: generic names it accepts.
        const SCIP_RETCODE code = SCIPwriteOrigProblem(started.layouter.scip, path.c_str(), "cip", TRUE);
        if (code != SCIP_OKAY)
            return "writing " + path + " failed with SCIP return code " + std::to_string(code);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// An empty list means that the layout passes. A file without a placed room gives the single entry
// "no layout", so it is not mistaken for a pass, and loading errors are thrown.
std::vector<std::string> checkSavedLayout(const RunConfig& run)
{
    const std::shared_ptr<bg::Project> project = loadCaseProject(run.dataFolder, *run.info);
    const std::shared_ptr<bg::Proposal> proposal = project->proposals.front();
    // One room with a size above zero is enough to count as placed; rooms still missing are left
    // for the checker to find.
    const bool placed = std::any_of(proposal->rooms.begin(), proposal->rooms.end(), [](const auto& room) {
        return room->size.x > 0.0 && room->size.y > 0.0;
    });
    if (!placed)
        return {"no layout"};
    // The floor a room stands on is not saved: each stands on its level's.
    for (const std::shared_ptr<bg::Room>& room : proposal->rooms)
        for (const std::shared_ptr<bg::Layout>& layout : proposal->layouts)
            if (layout->getLevel() == room->level)
                room->setFloor(layout->getFloor());
    // Serves only to give everyRule its mode and free-space option; no model is built here.
    Layouter layouter(proposal, run.fillAll ? 0 : 1);
    layouter.mode = run.mode;
    return kovra_test::checkLayout(proposal, everyRule(layouter));
}

// Solves with runContinuous whatever the run's method says, and writes the file only if the layout
// passes the checker. The result is an empty text on success, otherwise the error or the
// violations, one per line.
std::string saveSolvedCase(const RunConfig& run, const std::string& path)
{
    RunResult result;
    try {
        const std::shared_ptr<bg::Project> project = loadCaseProject(run.dataFolder, *run.info);
        // Hands over the project's own proposal, so the solution lands in the project that is
        // saved below. Letting Started load the case itself would fill a second copy.
        Started started(run, result, project->proposals.front());
        if (result.buildCode != SCIP_OKAY || started.layouter.scip == nullptr)
            return "the model's build failed with SCIP return code " + std::to_string(result.buildCode);
        runContinuous(started.layouter, run.budget, result);
        checkBestLayout(started.layouter, result);
        if (result.check != "pass") {
            std::string failure = std::string(run.info->id) + ": " + result.check;
            for (const std::string& violation : result.violations)
                failure += "\n  " + violation;
            return failure;
        }
        project->saveToFile(path);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

std::string serialize(const RunResult& r)
{
    std::ostringstream out;
    // Seventeen significant digits are enough to read back the same double.
    out.precision(17);
    out << "error\t" << clean(r.error) << "\n"
        << "mode\t" << r.mode << "\n"
        << "buildCode\t" << r.buildCode << "\n"
        << "buildSeconds\t" << r.buildSeconds << "\n"
        << "vars\t" << r.vars << "\n"
        << "binaries\t" << r.binaries << "\n"
        << "constraints\t" << r.constraints << "\n"
        << "firstSeconds\t" << r.firstSeconds << "\n"
        << "firstSolverSeconds\t" << r.firstSolverSeconds << "\n"
        << "screenSolverSeconds\t" << r.screenSolverSeconds << "\n"
        << "firstFrom\t" << clean(r.firstFrom) << "\n"
        << "solutions\t" << r.solutions << "\n"
        << "events\t" << r.events << "\n"
        << "staleObjectives\t" << r.staleObjectives << "\n";
    // Writes the keys bestAt0 to bestAt2, which parse names one by one; a further mark needs a
    // line there too.
    for (int k = 0; k < 3; ++k)
        out << "bestAt" << k << "\t" << r.bestAt[k] << "\n";
    out << "primal\t" << r.primal << "\n"
        << "dual\t" << r.dual << "\n"
        << "gap\t" << r.gap << "\n"
        << "status\t" << clean(r.status) << "\n"
        << "solved\t" << (r.solved ? 1 : 0) << "\n"
        << "slices\t" << r.slices << "\n"
        << "wallSeconds\t" << r.wallSeconds << "\n"
        << "solverSeconds\t" << r.solverSeconds << "\n"
        << "nodes\t" << r.nodes << "\n"
        << "solveCode\t" << r.solveCode << "\n"
        << "check\t" << clean(r.check) << "\n"
        << "sideError\t" << r.sideError << "\n"
        << "freeShare\t" << r.freeShare << "\n"
        << "score\t" << r.score << "\n";
    // The one key that may repeat. parse appends each value, so the violations keep their order.
    for (const std::string& violation : r.violations)
        out << "violation\t" << clean(violation) << "\n";
    return out.str();
}

// Keys that are unknown are ignored, and fields without a line keep their initial values, so a
// text that was cut short still gives a result. A new field has to be added here and in serialize
// under the same key.
RunResult parse(const std::string& text)
{
    RunResult r;
    std::istringstream in(text);
    std::string line;
    // strtod also reads "inf" and "nan", which is how the stream writes such values.
    auto number = [](const std::string& value) { return std::strtod(value.c_str(), nullptr); };
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        const std::string key = line.substr(0, tab);
        const std::string value = line.substr(tab + 1);
        if (key == "error") r.error = value;
        else if (key == "mode") r.mode = std::atoi(value.c_str());
        else if (key == "buildCode") r.buildCode = std::atoi(value.c_str());
        else if (key == "buildSeconds") r.buildSeconds = number(value);
        else if (key == "vars") r.vars = std::atoi(value.c_str());
        else if (key == "binaries") r.binaries = std::atoi(value.c_str());
        else if (key == "constraints") r.constraints = std::atoi(value.c_str());
        else if (key == "firstSeconds") r.firstSeconds = number(value);
        else if (key == "firstSolverSeconds") r.firstSolverSeconds = number(value);
        else if (key == "screenSolverSeconds") r.screenSolverSeconds = number(value);
        else if (key == "firstFrom") r.firstFrom = value;
        else if (key == "solutions") r.solutions = std::atoi(value.c_str());
        else if (key == "events") r.events = std::atoi(value.c_str());
        else if (key == "staleObjectives") r.staleObjectives = std::atoi(value.c_str());
        else if (key == "bestAt0") r.bestAt[0] = number(value);
        else if (key == "bestAt1") r.bestAt[1] = number(value);
        else if (key == "bestAt2") r.bestAt[2] = number(value);
        else if (key == "primal") r.primal = number(value);
        else if (key == "dual") r.dual = number(value);
        else if (key == "gap") r.gap = number(value);
        else if (key == "status") r.status = value;
        else if (key == "solved") r.solved = value == "1";
        else if (key == "slices") r.slices = std::atoi(value.c_str());
        else if (key == "wallSeconds") r.wallSeconds = number(value);
        else if (key == "solverSeconds") r.solverSeconds = number(value);
        else if (key == "nodes") r.nodes = std::atoll(value.c_str());
        else if (key == "solveCode") r.solveCode = std::atoi(value.c_str());
        else if (key == "check") r.check = value;
        else if (key == "sideError") r.sideError = number(value);
        else if (key == "freeShare") r.freeShare = number(value);
        else if (key == "score") r.score = number(value);
        else if (key == "violation") r.violations.push_back(value);
    }
    return r;
}

} // namespace bench
