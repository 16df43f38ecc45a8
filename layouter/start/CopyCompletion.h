#pragma once

#include "layouter/ModelSupport.h"

#include <scip/scip.h>

#include <atomic>
#include <string>
#include <unordered_map>

// Completes partial starts in a copy of the problem, away from the search.
// Handed to SCIP as partial solutions, starts were completed by its
// `completesol` inside the search, and the search itself changed: a
// completed start is SCIP's own first solution, and with partial solutions
// present SCIP presolves and searches otherwise; proofs took more nodes than
// without the start. Completed here, a start goes to the search only whole,
// held (HeldStart.h), and the search is the one without it until it is
// handed over.
//
// The copy is made by prepare, or else at the first completion, and freed
// with the object. prepare makes it from the original's problem stage to the
// end of its solve (the plans that run in the search make theirs there); a
// completion makes it only in the problem stage. Once made, it also
// completes while the original is being solved.
class CopyCompletion {
public:
    CopyCompletion(SCIP* scip, const modelsupport::Registry& variables);
    ~CopyCompletion();
    CopyCompletion(const CopyCompletion&) = delete;
    CopyCompletion& operator=(const CopyCompletion&) = delete;

    // Fixes the named variables at their values in the copy and solves it to
    // its first solution within `seconds` of its solving time; `found` is
    // that solution as a value of every original variable, or empty. The
    // copy's bounds are given back afterwards.
    SCIP_RETCODE complete(const std::unordered_map<std::string, double>& values, double seconds,
                          std::unordered_map<SCIP_VAR*, double>& found);
    // Makes the copy now, where it is not made yet: from the original's
    // problem stage to the end of its solve.
    SCIP_RETCODE prepare();
    // Whether the copy's presolving, with nothing fixed, proves that the
    // problem has no solution at all: then no start needs completing.
    SCIP_RETCODE presolvedInfeasible(bool& infeasible);
    // The copy's solving time over all completions.
    double spent() const { return spentSeconds; }
    // Once the flag is set, completions find nothing and cost nothing; one
    // under way runs to its time limit.
    void hearStop(const std::atomic<bool>* flag) { stop = flag; }
    bool stopped() const { return stop != nullptr && stop->load(); }

private:
    SCIP_RETCODE makeCopy();

    SCIP* scip;
    const modelsupport::Registry& variables;
    SCIP* sub = nullptr;
    SCIP_HASHMAP* map = nullptr;
    double spentSeconds = 0.0;
    const std::atomic<bool>* stop = nullptr;
};

// Whether the values (every original variable) satisfy every row of the
// original, and their objective.
SCIP_RETCODE checkWhole(SCIP* scip, const std::unordered_map<SCIP_VAR*, double>& values, bool& feasible,
                        double& objective);

// Holds the completed values as the instance's whole start when they satisfy
// every row of the original; `held` says whether they do.
SCIP_RETCODE holdCompleted(SCIP* scip, const modelsupport::Registry& variables,
                           const std::unordered_map<SCIP_VAR*, double>& values, bool& held);
