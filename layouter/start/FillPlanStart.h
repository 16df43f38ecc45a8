#pragma once

#include "layouter/Layouter.h"
#include "layouter/ModelSupport.h"

#include <objscip/objscip.h>

#include <chrono>
#include <functional>
#include <unordered_map>
#include <vector>

// The plans that fill the floors ("Fill All"), run inside the search rather
// than before it. Their layout is only shown, never handed to the solver (as
// an incumbent it led proofs of the best layout elsewhere), so the search
// they wait for is the one without them; run before it, their seconds came
// first every time, also where the search found a layout of its own or
// proved that none exists within a fraction of a second (b09-1-13704L:
// 5.4 s of plans before a proof of 0.15 s, bench/README.md).
//
// So the search has its first `waitSeconds` alone. Where it has no layout of
// its own by then, the plans run, one kind per call before a node, between
// its LP rounds or after it (each whole: they cannot be taken up again
// halfway; between the rounds, so that a long root does not hold them back),
// until one fills the floors;
// its layout is shown at once. After the first kind, each waits until the
// search has had, since the first kind ran, as much time of its own as the
// plans have taken: a search that proves no layout exists loses at most
// its own time after the first kind, and that kind's. Counted from the
// search's start instead, a root of two seconds let the second kind follow
// the first at once, and proofs soon after it paid both (b08-1-13708L,
// bench/README.md).
// The plans leave the solver's settings alone: below the root those for the
// first layout keep only the fast heuristics whether the plans run or not
// (FirstLayoutTuning.cpp), so that a search that ends in the proof searches
// the nodes it searches without them.
//
// Where rooms may leave space free, the slower starts (the annealing, the
// zones) run the same way, after the search's root, as one kind: a search
// that proves no layout exists at its root or soon after pays nothing for
// them (b21-2-48502: 0.61 s alone, 7.3 s after them in the build,
// bench/README.md). Their layout is handed to the solver (`handsOver`): a
// search that has none of its own by then goes on from it, as it did from
// the held start.
class FillPlanStart : public scip::ObjHeur {
public:
    static constexpr const char* heuristicName = "fillplans";
    static constexpr const char* slowStartsName = "slowstarts";

    // One kind of plan: fills `found` (every original variable) where it
    // fills the floors, else leaves it empty.
    using Plan = std::function<SCIP_RETCODE(std::unordered_map<SCIP_VAR*, double>& found)>;
    // Shows a layout that satisfies every row, not handing it to the solver.
    using Show = std::function<SCIP_RETCODE(SCIP* scip, const Solution& shown)>;

    FillPlanStart(SCIP* scip, std::vector<Plan> plans, const modelsupport::Registry& variables, Show show);
    // The slower starts where rooms may leave space free: their layout goes
    // to the solver as its own.
    FillPlanStart(SCIP* scip, std::vector<Plan> plans, const modelsupport::Registry& variables);

    SCIP_DECL_HEUREXEC(scip_exec) override;

    // The search's own solving time before the plans run. A proof that
    // nothing fills the floors often ends within a second, at the root or
    // just below it, and the plans' first kind came before it after a
    // quarter of one (p08-1-51703: 0.53 s without them, 2.13 s with them);
    // the layouts the plans fill the floors with come later for it, by a
    // median of 0.3 s on the population (bench/README.md).
    static constexpr double defaultWaitSeconds = 1.0;
    double waitSeconds = defaultWaitSeconds;
    // The same while the root is being solved, between its LP rounds or
    // before it (p12-1-14305's proof at the root: 0.36 s, where the plans
    // took 1.6 s first, bench/README.md). A root that takes longer has the
    // plans between its rounds after this; once it is done, after
    // waitSeconds.
    static constexpr double defaultRootWaitSeconds = 1.0;
    // The slower starts' waits: after the root, so that a proof a few nodes
    // below it pays nothing for them either, and their layouts, which come
    // seconds into them, come little later; during the root, as long as
    // most roots of 16-24 rooms take (b21-2-48502's proof at its root:
    // 0.93 s, bench/README.md).
    static constexpr double slowStartWaitSeconds = 0.25;
    static constexpr double slowStartRootWaitSeconds = 2.0;
    double rootWaitSeconds = defaultRootWaitSeconds;

    // Whether any plan ran, and whether one filled the floors (its layout
    // shown, with its objective and when: the solver's seconds and the
    // clock's).
    bool ran() const { return next > 0; }
    // The plans' share of the solving time, and each kind's that ran.
    double secondsSpent() const { return spent; }
    const std::vector<double>& secondsOfEach() const { return eachSpent; }
    bool filled() const { return shownLayout; }
    // Whether a layout went to the solver (the slower starts).
    bool handedOver() const { return handedOverLayout; }
    bool handsOver() const { return handOver; }
    double shownObjective() const { return objective; }
    double shownSolverSeconds() const { return solverSeconds; }
    std::chrono::steady_clock::time_point shownAt() const { return at; }

private:
    std::vector<Plan> plans;
    const modelsupport::Registry& variables;
    Show show;
    bool handOver = false;
    bool handedOverLayout = false;
    std::size_t next = 0;
    bool finished = false;
    bool shownLayout = false;
    double objective = 0.0;
    double solverSeconds = 0.0;
    std::chrono::steady_clock::time_point at;
    // The plans' solving time so far, and the search's own when the first
    // kind ran.
    double spent = 0.0;
    double ownAtFirst = 0.0;
    std::vector<double> eachSpent;
};

// The instance's plans, null where it has none.
FillPlanStart* findFillPlanStart(SCIP* scip);
// The instance's slower starts run in the search, null where it has none.
FillPlanStart* findSlowStarts(SCIP* scip);
