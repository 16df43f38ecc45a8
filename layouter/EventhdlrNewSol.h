#pragma once

#include <objscip/objscip.h>

#include <atomic>
#include <string>
#include <unordered_map>

class SolutionHistory;
struct Solution;

// Records every new best solution while the solver runs: copies the values
// of all registered variables into the current-values map and appends a
// Solution to the history. Included by every model build as its last step;
// the solver instance owns it and deletes it when the instance is freed.
//
// The registry, the map and the history belong to the Layouter (and its page)
// and outlive the handler. scip_exec runs on the solve thread inside
// SCIPsolve; the history guards itself against the GUI thread.
class EventhdlrNewSol : public scip::ObjEventhdlr {
public:
    static constexpr const char* handlerName = "New solution";

    EventhdlrNewSol(SCIP* scip, std::unordered_map<std::string, SCIP_VAR*>* variables,
                    std::unordered_map<std::string, double>* currentValues,
                    SolutionHistory* solutions, const bool* interruptAtRecord = nullptr,
                    int* interruptsAsked = nullptr,
                    const std::atomic<bool>* const* stopRequested = nullptr);

    // Listens from the transformation of the problem on, not only while
    // solving: some heuristics find layouts before presolving. A whole start
    // held for the solver (start/HeldStart.h) is recorded here, as the first
    // layout; after it, only solutions better than the last recorded one.
    SCIP_DECL_EVENTINIT(scip_init) override;
    SCIP_DECL_EVENTEXIT(scip_exit) override;
    SCIP_DECL_EVENTEXEC(scip_exec) override;

    std::unordered_map<std::string, SCIP_VAR*>* variables;
    std::unordered_map<std::string, double>* currentValues;
    // May be null: the values are still tracked, nothing is appended.
    SolutionHistory* solutions;
    // While the pointed-to flag is set, every recorded solution interrupts
    // the solve, so that the solve loop ends its slice and shows the layout
    // at once instead of at the slice's time limit. Null: never.
    const bool* interruptAtRecord;
    // Counts those interrupts, where not null. The solve may still end at
    // its time limit when that comes first.
    int* interruptsAsked;
    // Where it points at a set flag, presolving ends at its next round and
    // the search after its next node: the solve loop lets presolving run
    // past its slices, so only this ends it on "Stop", and a search of one
    // call (the search for a programme's cause of having no layout) would
    // otherwise hear it only at its time limit. Null, or pointing at null:
    // never.
    const std::atomic<bool>* const* stopRequested;

    // Records a layout that satisfies every row but is not the solver's (a
    // plan's that fills the floors, start/FillPlanStart.h), if it is better
    // than the last one recorded; while the solve runs.
    SCIP_RETCODE recordShown(SCIP* scip, const Solution& shown) { return recordSafely(scip, &shown); }

private:
    // Records `start`, or the solver's best solution when it is null, if it
    // is better than the last one recorded.
    SCIP_RETCODE record(SCIP* scip, const Solution* start);
    // record, with every exception turned into a return code.
    SCIP_RETCODE recordSafely(SCIP* scip, const Solution* start);

    bool recorded = false;
    double recordedObjective = 0.0;
};
