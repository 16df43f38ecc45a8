#include "layouter/SolveLoop.h"

#include "layouter/start/FirstLayoutTuning.h"
#include "layouter/start/HeldStart.h"
#include "layouter/Layouter.h"

#include <scip/scip.h>

namespace {

// Reports a failing solver call the way SCIP_CALL does, without returning.
#define REPORT_SCIP_FAILURE(code)                                           \
    do {                                                                    \
        SCIPmessagePrintErrorHeader(__FILE__, __LINE__);                    \
        SCIPmessagePrintError("Error <%d> in function call\n", (int)(code)); \
    } while (false)

// Presolving runs to its end in one call, whatever the slice's time limit.
// Cut short by the clock and taken up again, it goes on differently (SCIP's
// probing, stopped halfway, fixes other variables), so the same programme
// would end in a proof in one run and in a search without end in the next.
// Only a new layout (at the same point of presolving every time) or "Stop"
// ends it early; the slice then ends with it. Where it took the slice's
// second, the slice searches on for one more.
SCIP_RETCODE presolveWhole(Layouter& layouter, bool& sliceOver)
{
    sliceOver = false;
    if (SCIPgetStage(layouter.scip) >= SCIP_STAGE_PRESOLVED)
        return SCIP_OKAY;
    SCIP_CALL(SCIPsetRealParam(layouter.scip, "limits/time", SCIPinfinity(layouter.scip)));
    SCIP_CALL(SCIPpresolve(layouter.scip));
    sliceOver = SCIPgetStage(layouter.scip) < SCIP_STAGE_PRESOLVED;
    const double spent = SCIPgetSolvingTime(layouter.scip);
    if (spent >= layouter.timeLimit)
        layouter.timeLimit = static_cast<int>(spent) + 1;
    SCIP_CALL(SCIPsetRealParam(layouter.scip, "limits/time", static_cast<double>(layouter.timeLimit)));
    return SCIP_OKAY;
}

// One slice: raise the time limit and solve on. Returns the first failure.
SCIP_RETCODE solveSlice(Layouter& layouter)
{
    SCIP_RETCODE code = SCIPsetRealParam(layouter.scip, "limits/time", static_cast<double>(layouter.timeLimit));
    if (code != SCIP_OKAY) {
        REPORT_SCIP_FAILURE(code);
        return code;
    }
    bool sliceOver = false;
    code = presolveWhole(layouter, sliceOver);
    if (code != SCIP_OKAY) {
        REPORT_SCIP_FAILURE(code);
        return code;
    }
    if (!sliceOver)
        code = SCIPsolve(layouter.scip);
    if (code != SCIP_OKAY) {
        REPORT_SCIP_FAILURE(code);
        return code;
    }
    code = settleFirstLayoutTuning(layouter.scip);
    if (code != SCIP_OKAY) {
        REPORT_SCIP_FAILURE(code);
        return code;
    }
    bool restarted = false;
    const double searched = SCIPgetSolvingTime(layouter.scip);
    const SCIP_Longint nodes = SCIPgetNTotalNodes(layouter.scip);
    code = restartRefutedProof(layouter.scip, restarted);
    if (code != SCIP_OKAY) {
        REPORT_SCIP_FAILURE(code);
        return code;
    }
    layouter.stage = SCIPgetStage(layouter.scip);
    if (restarted) {
        layouter.solvingSecondsBeforeRestart += searched;
        layouter.nodesBeforeRestart += nodes;
        // The next slice searches for a second past the time spent so far.
        layouter.timeLimit = static_cast<int>(SCIPgetSolvingTime(layouter.scip)) + 1;
        return SCIP_OKAY;
    }
    if (layouter.stage == SCIP_STAGE_SOLVED)
        layouter.solved = true;
    // A slice that a new layout ended early has not had its second yet: the
    // next one goes on to the same limit.
    if (layouter.solved || SCIPgetStatus(layouter.scip) != SCIP_STATUS_USERINTERRUPT)
        ++layouter.timeLimit;
    // A heuristic that ran past the slice's limit (the plans that fill the
    // floors run whole): the next slice still gets its second.
    const double spent = SCIPgetSolvingTime(layouter.scip);
    if (!layouter.solved && spent >= layouter.timeLimit)
        layouter.timeLimit = static_cast<int>(spent) + 1;
    return SCIP_OKAY;
}

// Lets the recorder interrupt the solve for the length of one run, also
// when onSlice throws; a plain SCIPsolve afterwards runs uninterrupted.
class InterruptAtNewLayout {
public:
    explicit InterruptAtNewLayout(Layouter& layouter_) : layouter(layouter_)
    {
        layouter.interruptAtNewLayout = layouter.endSliceAtNewLayout;
    }
    ~InterruptAtNewLayout() { layouter.interruptAtNewLayout = false; }
    InterruptAtNewLayout(const InterruptAtNewLayout&) = delete;
    InterruptAtNewLayout& operator=(const InterruptAtNewLayout&) = delete;

private:
    Layouter& layouter;
};

// Points the Layouter's stop flag at the loop's for the length of one run,
// so that "Stop" also ends a presolving that runs past its slice.
class HearStop {
public:
    HearStop(Layouter& layouter_, const std::atomic<bool>& stopRequested)
        : layouter(layouter_), before(layouter.stopRequested)
    {
        layouter.stopRequested = &stopRequested;
    }
    ~HearStop() { layouter.stopRequested = before; }
    HearStop(const HearStop&) = delete;
    HearStop& operator=(const HearStop&) = delete;

private:
    Layouter& layouter;
    const std::atomic<bool>* before;
};

} // namespace

SCIP_RETCODE runSolveLoop(Layouter& layouter, const std::atomic<bool>& stopRequested,
                          const std::function<void()>& onSlice)
{
    layouter.solveFailure = SCIP_OKAY;
    const InterruptAtNewLayout interrupting(layouter);
    const HearStop hearing(layouter, stopRequested);
    while (!layouter.solved) {
        if (stopRequested.load()) {
            layouter.applyBestSolution();
            onSlice();
            return SCIP_OKAY;
        }
        // Without a model there is nothing to solve: the builder has failed.
        const SCIP_RETCODE code = layouter.scip ? solveSlice(layouter) : SCIP_INVALIDCALL;
        layouter.applyBestSolution();
        if (code != SCIP_OKAY)
            layouter.solveFailure = code;
        onSlice();
        if (code != SCIP_OKAY)
            return code;
    }
    return SCIP_OKAY;
}
