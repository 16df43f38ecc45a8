#pragma once

// Helpers for tests that run the optimiser: a quiet solve under a time limit,
// the names in its registry and the checker's rules with the Layouter's
// obstacles.

#include "layouter/Layouter.h"
#include "layouter/ModelSupport.h"
#include "layouter/start/HeldStart.h"
#include "layouter/start/StartLayout.h"
#include "model/Building.h"
#include "model/BuildingParameters.h"
#include "model/Proposal.h"
#include "support/LayoutChecker.h"

#include <scip/scip.h>

#include <set>
#include <string>
#include <vector>

namespace kovra_test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// How much longer a solve may take in this build: sanitizers slow the solver
// down several times, and a budget is a limit, never an expected time.
inline double budgetFactor()
{
    return kSanitized ? 4.0 : 1.0;
}

// Under the sanitizers the solver runs about ten times as slowly as in the
// normal build: its linear algebra allocates and frees large blocks all the
// time, each one mapped and unmapped by the sanitizer's allocator. A test
// that looks at the layouts a search finds, not at a proof, stops there at
// the search's `layouts`th improving layout (or its time limit): the search
// beyond it goes through the same model, recorder and read-back as the
// search before it, and the normal build searches on to the time limit and
// checks what it finds there. Call after the model is built.
inline void stopAtLayoutWhenSanitized(Layouter& layouter, int layouts = 1)
{
    if (kSanitized)
        SCIPsetIntParam(layouter.scip, "limits/bestsol", layouts);
}

// The node limit of a search that two runs compare node for node: under the
// sanitizers the smaller one. The first nodes are the dearest there (the
// root's heuristics solve NLPs, whose linear algebra the sanitizers' allocator
// slows most), about a second each; the comparison's code paths (the start
// held or handed over, the recorder, the bounds read back) run the same.
inline long long comparedNodes(long long normal, long long sanitized)
{
    return kSanitized ? sanitized : normal;
}

// Solves (or goes on solving) the Layouter's model until the solver's total
// CPU time reaches `seconds` (times budgetFactor); returns the solver's
// status. CPU time, so that other processes on a loaded machine do not eat
// the budget.
inline SCIP_STATUS solveFor(Layouter& layouter, double seconds)
{
    SCIPsetIntParam(layouter.scip, "display/verblevel", 0);
    SCIPsetIntParam(layouter.scip, "timing/clocktype", 1);
    SCIPsetRealParam(layouter.scip, "limits/time", seconds * budgetFactor());
    if (SCIPsolve(layouter.scip) != SCIP_OKAY)
        return SCIP_STATUS_UNKNOWN;
    return SCIPgetStatus(layouter.scip);
}

// Names in the Layouter's registry of solver variables.
inline std::set<std::string> registryNames(const Layouter& layouter)
{
    std::set<std::string> names;
    for (const auto& entry : layouter.variables)
        names.insert(entry.first);
    return names;
}

inline LayoutRules rulesFor(const Layouter& layouter)
{
    LayoutRules rules;
    rules.allowFreeSpace = layouter.allowFreeSpace != 0;
    for (const Obstacle& o : layouter.obstacles)
        rules.keepOut.push_back({o.getLevel(), o.getX(), o.getY(), o.getWidth(), o.getHeight()});
    return rules;
}

// What the starts read of a proposal: its floors as the model reads them
// and the boxes its floors' missing parts leave.
struct StartInputs {
    std::shared_ptr<bg::Proposal> proposal;
    modelsupport::FloorData floors;
    std::vector<startlayout::ObstacleBox> obstacles;
};

inline StartInputs startInputs(const std::shared_ptr<bg::Proposal>& proposal)
{
    const BuildingParameters& parameters = getBuildingParameters();
    const double t = parameters.innerWallStrength;
    StartInputs in;
    in.proposal = proposal;
    in.floors =
        modelsupport::computeFloorData(proposal->getBuilding()->getFloors(), parameters.outerWallStrength - 0.5 * t);
    Layouter layouter(proposal, 1);
    for (const Obstacle& o : layouter.obstacles)
        in.obstacles.push_back({o.getLevel(), o.getX(), o.getY(), o.getWidth(), o.getHeight()});
    return in;
}

// What the proposal's rooms as they stand break, every rule checked
// (facades and doors too).
inline std::vector<std::string> everyRuleProblems(const Layouter& layouter)
{
    LayoutRules rules = rulesFor(layouter);
    rules.facades = true;
    rules.doors = true;
    return checkLayout(layouter.proposal, rules);
}

// The start a build holds, written into the proposal's rooms and checked
// with every rule; one line saying so where the build holds none.
inline std::vector<std::string> heldStartProblems(Layouter& layouter)
{
    const HeldStart* held = findHeldStart(layouter.scip);
    if (held == nullptr)
        return {"no start is held"};
    layouter.applySolution(held->solution());
    return everyRuleProblems(layouter);
}

} // namespace kovra_test
