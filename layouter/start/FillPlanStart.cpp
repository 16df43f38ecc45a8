/*
 * Runs one kind of plan per call inside the solve, once the search has had enough solving time of
 * its own without a solution. The clock is split in two: what the plans used is summed and taken
 * off the total, and both the first wait and the gaps between kinds are measured on the rest. A
 * layout that passes the check on the whole model ends the runs, and is either given to the solver
 * or only shown, depending on the constructor used. The runs also end when the solver has a
 * solution or the kinds run out.
 */
#include "layouter/start/FillPlanStart.h"

#include "layouter/start/CopyCompletion.h"
#include "layouter/start/HeldStart.h"
#include "layouter/start/StoreyStart.h"

#include <scip/scip.h>

#include <algorithm>
#include <climits>
#include <string>

namespace {

// After every other heuristic of its points, so that it sees whether they
// found a layout.
constexpr int fillPlanStartPriority = INT_MIN / 4 + 1;

} // namespace

// Frequency 1, offset 0 and no depth limit have SCIP call this at every node. The registry is kept
// by reference, so it must outlive the heuristic.
FillPlanStart::FillPlanStart(SCIP* scip, std::vector<Plan> plans_, const modelsupport::Registry& variables_,
                             Show show_)
    : scip::ObjHeur(scip, heuristicName, "plans that fill the floors, shown where the search has no layout soon",
                    'P', fillPlanStartPriority, 1, 0, -1,
                    SCIP_HEURTIMING_BEFORENODE | SCIP_HEURTIMING_DURINGLPLOOP | SCIP_HEURTIMING_AFTERNODE, FALSE),
      plans(std::move(plans_)), variables(variables_), show(std::move(show_))
{
}

// `show` stays empty here: with `handOver` set, scip_exec returns before it would call it.
FillPlanStart::FillPlanStart(SCIP* scip, std::vector<Plan> plans_, const modelsupport::Registry& variables_)
    : scip::ObjHeur(scip, slowStartsName, "the slower starts, where the search has no layout after its root", 'P',
                    fillPlanStartPriority, 1, 0, -1,
                    SCIP_HEURTIMING_BEFORENODE | SCIP_HEURTIMING_DURINGLPLOOP | SCIP_HEURTIMING_AFTERNODE, FALSE),
      plans(std::move(plans_)), variables(variables_), handOver(true)
{
}

SCIP_DECL_HEUREXEC(FillPlanStart::scip_exec)
{
    *result = SCIP_DIDNOTRUN;
    if (finished)
        return SCIP_OKAY;
    // The search found its own: the plans are not needed.
    if (SCIPgetNSols(scip) > 0) {
        finished = true;
        return SCIP_OKAY;
    }
    // The search's own time: the plans' is counted apart.
    const double total = SCIPgetSolvingTime(scip);
    const double own = total - spent;
    // While the root is still being solved, it has longer: many proofs that
    // no layout exists end there.
    const bool inRoot = SCIPgetDepth(scip) == 0 && heurtiming != SCIP_HEURTIMING_AFTERNODE;
    const double wait = inRoot ? std::max(waitSeconds, rootWaitSeconds) : waitSeconds;
    // If the first kind starts at 1 s of own time and takes 3 s, the second waits until own time
    // reaches 4 s, which is 7 s of solving time.
    if (own < wait || (next > 0 && own - ownAtFirst < spent))
        return SCIP_OKAY;
    if (next >= plans.size()) {
        finished = true;
        return SCIP_OKAY;
    }
    *result = SCIP_DIDNOTFIND;
    if (next == 0)
        ownAtFirst = own;
    std::unordered_map<SCIP_VAR*, double> found;
    // `next` moves on before the outcome is known, and the time is booked before an error is
    // passed on, so a kind never runs twice and its seconds always count.
    const SCIP_RETCODE planned = plans[next++](found);
    eachSpent.push_back(SCIPgetSolvingTime(scip) - total);
    spent += eachSpent.back();
    SCIP_CALL(planned);
    if (!found.empty()) {
        bool feasible = false;
        double value = 0.0;
        SCIP_CALL(checkWhole(scip, found, feasible, value));
        if (feasible && handOver) {
            finished = true;
            SCIP_SOL* sol = nullptr;
            SCIP_CALL(createSolutionWith(scip, heur, found, &sol));
            SCIP_Bool stored = FALSE;
            SCIP_CALL(SCIPtrySolFree(scip, &sol, FALSE, FALSE, TRUE, TRUE, TRUE, &stored));
            if (stored) {
                *result = SCIP_FOUNDSOL;
                handedOverLayout = true;
                objective = value;
                solverSeconds = SCIPgetSolvingTime(scip);
                at = std::chrono::steady_clock::now();
            }
            return SCIP_OKAY;
        }
        // The result stays SCIP_DIDNOTFIND, as the solver receives nothing.
        if (feasible) {
            const Solution shown = recordedSolution(found, variables, value);
            objective = value;
            solverSeconds = SCIPgetSolvingTime(scip);
            at = std::chrono::steady_clock::now();
            shownLayout = true;
            finished = true;
            // The storeys one at a time are for a search with no layout:
            // a filled floor's plan has shown one.
            if (SCIPfindHeur(scip, StoreyStart::heuristicName) != nullptr) {
                // A frequency of -1 switches a heuristic off.
                const std::string storeys = std::string("heuristics/") + StoreyStart::heuristicName + "/freq";
                SCIP_CALL(SCIPsetIntParam(scip, storeys.c_str(), -1));
            }
            SCIP_CALL(show(scip, shown));
            return SCIP_OKAY;
        }
    }
    // An infeasible layout counts like an empty one: the next kind gets its turn.
    if (next >= plans.size())
        finished = true;
    return SCIP_OKAY;
}

namespace {

FillPlanStart* findNamed(SCIP* scip, const char* name)
{
    if (scip == nullptr || SCIPfindHeur(scip, name) == nullptr)
        return nullptr;
    return dynamic_cast<FillPlanStart*>(SCIPfindObjHeur(scip, name));
}

} // namespace

FillPlanStart* findFillPlanStart(SCIP* scip)
{
    return findNamed(scip, FillPlanStart::heuristicName);
}

FillPlanStart* findSlowStarts(SCIP* scip)
{
    return findNamed(scip, FillPlanStart::slowStartsName);
}
