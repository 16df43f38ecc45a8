#pragma once

#include "layouter/Layouter.h"

#include <objscip/objscip.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A solution of the original problem with each (variable, value) of `values`
// set, from `heuristic` (or none). On a failing set the solution is freed and
// the failure returned; else the caller owns *sol.
template <class Values>
SCIP_RETCODE createSolutionWith(SCIP* scip, SCIP_HEUR* heuristic, const Values& values, SCIP_SOL** sol)
{
    SCIP_CALL(SCIPcreateOrigSol(scip, sol, heuristic));
    for (const auto& [var, value] : values) {
        const SCIP_RETCODE set = SCIPsetSolVal(scip, *sol, var, value);
        if (set != SCIP_OKAY) {
            SCIP_CALL(SCIPfreeSol(scip, sol));
            return set;
        }
    }
    return SCIP_OKAY;
}

// A whole start held back from the solver. A start that satisfies every row
// is the first layout the page shows, at once; the solver gets it only where
// its own search finds nothing: after its first nodes (handOverNodes) when it
// has no layout of its own by then. Handed over at the transformation, and
// later before presolving or after the first nodes whenever the search's own
// layouts had not beaten it, the incumbent led proofs elsewhere and they
// searched up to twice the nodes (bench/README.md). Held back so, a search
// that finds a layout of its own within its first nodes (every programme
// that proves within minutes, as measured) runs as without the start, node
// for node, and the large programmes, whose search finds none, still go on
// from the start.
//
// A primal heuristic that runs after every other heuristic after each node
// until it has decided. The recorder (EventhdlrNewSol) records the held
// start as the first layout when it starts to listen; later layouts are
// recorded only when better, so the page shows the better of the start and
// the search's own.
class HeldStart : public scip::ObjHeur {
public:
    static constexpr const char* heuristicName = "wholestart";

    HeldStart(SCIP* scip, std::vector<std::pair<SCIP_VAR*, double>> values, Solution shown);

    // The start as the recorder records it: its objective and the values of
    // the registered variables.
    const Solution& solution() const { return shown; }
    // Whether the solver took the start as a solution of its own.
    bool handedOver() const { return taken; }
    // Holds another start in place of this one.
    void replace(std::vector<std::pair<SCIP_VAR*, double>> values, Solution shown);
    // Gives the start to the solver as a solution of its own at once, in the
    // problem stage; the heuristic then has nothing left to do.
    SCIP_RETCODE handOverNow(SCIP* scip);

    SCIP_DECL_HEUREXEC(scip_exec) override;

    // Nodes the search has to find a layout of its own; after them it takes
    // the start if it has none.
    static constexpr SCIP_Longint defaultHandOverNodes = 1000;
    // The same up to 12 rooms, where the search runs through nodes several
    // times as fast and proves within minutes (Layouter::offerStartLayouts).
    static constexpr SCIP_Longint smallHandOverNodes = 5000;
    SCIP_Longint handOverNodes = defaultHandOverNodes;

private:
    // Every original variable with its value.
    std::vector<std::pair<SCIP_VAR*, double>> values;
    Solution shown;
    bool taken = false;
    // Whether the search's own layouts were compared with the start.
    bool decided = false;
};

// A solution of the original problem as the recorder records it: `objective`
// and the value of every registered variable (0 where `values` has none).
Solution recordedSolution(const std::unordered_map<SCIP_VAR*, double>& values,
                          const std::unordered_map<std::string, SCIP_VAR*>& registry, double objective);

// Holds a start (every original variable with a value, known to satisfy every
// row) in the instance; of two held starts the one with the lower objective
// stays. In the problem stage only.
SCIP_RETCODE holdWholeStart(SCIP* scip, const std::unordered_map<SCIP_VAR*, double>& values,
                            const std::unordered_map<std::string, SCIP_VAR*>& registry);

// The held start of the instance, null when it holds none.
HeldStart* findHeldStart(SCIP* scip);

// Where the search has ended in "no layout exists" while the instance holds
// a start, which satisfied every row when it was held, the proof is wrong:
// SCIP's presolving, with its strong dual reductions (those that may cut off
// layouts as long as one of the best stays), has been seen to cut off every
// layout of a 35-room programme and to call it infeasible in a tenth of a
// second, where a search from the start found better layouts within seconds.
// Then the search begins again from the problem, those reductions off and
// the start its incumbent; `restarted` says whether it did. Once per
// instance: with the reductions off nothing more is done. (Where the slower
// starts wait for the search's root, FillPlanStart.h, the search runs
// without those reductions from the outset.)
SCIP_RETCODE restartRefutedProof(SCIP* scip, bool& restarted);
