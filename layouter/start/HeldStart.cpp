#include "layouter/start/HeldStart.h"

#include <scip/scip.h>

#include <climits>

namespace {

// Runs after every other heuristic of its points, so that it sees whether
// they found a layout.
constexpr int heldStartPriority = INT_MIN / 4;

} // namespace

HeldStart::HeldStart(SCIP* scip, std::vector<std::pair<SCIP_VAR*, double>> values_, Solution shown_)
    : scip::ObjHeur(scip, heuristicName, "a whole start, handed over when the search's own layouts do not beat it",
                    'W', heldStartPriority, 1, 0, -1, SCIP_HEURTIMING_AFTERNODE,
                    FALSE),
      values(std::move(values_)), shown(std::move(shown_))
{
}

void HeldStart::replace(std::vector<std::pair<SCIP_VAR*, double>> values_, Solution shown_)
{
    values = std::move(values_);
    shown = std::move(shown_);
    taken = false;
    decided = false;
}

SCIP_RETCODE HeldStart::handOverNow(SCIP* scip)
{
    SCIP_SOL* sol = nullptr;
    SCIP_CALL(createSolutionWith(scip, SCIPfindHeur(scip, heuristicName), values, &sol));
    SCIP_Bool stored = FALSE;
    SCIP_CALL(SCIPaddSolFree(scip, &sol, &stored));
    taken = true;
    decided = true;
    return SCIP_OKAY;
}

SCIP_DECL_HEUREXEC(HeldStart::scip_exec)
{
    (void)heurtiming;
    *result = SCIP_DIDNOTRUN;
    if (taken || decided)
        return SCIP_OKAY;
    // The search's own layouts get their chance first; only a search that
    // has none by then goes on from the start. One that has its own runs
    // as without the start to its end, whether or not the start is better.
    if (SCIPgetNNodes(scip) < handOverNodes)
        return SCIP_OKAY;
    decided = true;
    if (SCIPgetNSols(scip) > 0)
        return SCIP_OKAY;
    taken = true;
    *result = SCIP_DIDNOTFIND;
    SCIP_SOL* sol = nullptr;
    SCIP_CALL(createSolutionWith(scip, heur, values, &sol));
    SCIP_Bool stored = FALSE;
    SCIP_CALL(SCIPtrySolFree(scip, &sol, FALSE, FALSE, TRUE, TRUE, TRUE, &stored));
    if (stored)
        *result = SCIP_FOUNDSOL;
    return SCIP_OKAY;
}

namespace {

HeldStart* findHeld(SCIP* scip)
{
    if (scip == nullptr || SCIPfindHeur(scip, HeldStart::heuristicName) == nullptr)
        return nullptr;
    return dynamic_cast<HeldStart*>(SCIPfindObjHeur(scip, HeldStart::heuristicName));
}

} // namespace

Solution recordedSolution(const std::unordered_map<SCIP_VAR*, double>& values,
                          const std::unordered_map<std::string, SCIP_VAR*>& registry, double objective)
{
    Solution recorded;
    recorded.objective = objective;
    for (const auto& [name, var] : registry) {
        const auto found = values.find(var);
        recorded.values[name] = found != values.end() ? found->second : 0.0;
    }
    return recorded;
}

HeldStart* findHeldStart(SCIP* scip)
{
    return findHeld(scip);
}

SCIP_RETCODE holdWholeStart(SCIP* scip, const std::unordered_map<SCIP_VAR*, double>& values,
                            const std::unordered_map<std::string, SCIP_VAR*>& registry)
{
    SCIP_SOL* sol = nullptr;
    SCIP_CALL(createSolutionWith(scip, nullptr, values, &sol));
    const double objective = SCIPgetSolOrigObj(scip, sol);
    SCIP_CALL(SCIPfreeSol(scip, &sol));

    HeldStart* held = findHeld(scip);
    if (held != nullptr) {
        // A plug-in stays once included: the better start takes its place
        // in the one there is.
        if (held->solution().objective <= objective)
            return SCIP_OKAY;
    }
    Solution shown = recordedSolution(values, registry, objective);
    std::vector<std::pair<SCIP_VAR*, double>> ordered(values.begin(), values.end());
    if (held != nullptr) {
        held->replace(std::move(ordered), std::move(shown));
        return SCIP_OKAY;
    }
    // The instance owns the heuristic from here on and deletes it when freed.
    SCIP_CALL(SCIPincludeObjHeur(scip, new HeldStart(scip, std::move(ordered), std::move(shown)), TRUE));
    return SCIP_OKAY;
}

SCIP_RETCODE restartRefutedProof(SCIP* scip, bool& restarted)
{
    restarted = false;
    if (scip == nullptr || SCIPgetStage(scip) != SCIP_STAGE_SOLVED)
        return SCIP_OKAY;
    const SCIP_STATUS status = SCIPgetStatus(scip);
    if (status != SCIP_STATUS_INFEASIBLE && status != SCIP_STATUS_INFORUNBD)
        return SCIP_OKAY;
    HeldStart* held = findHeld(scip);
    SCIP_Bool strongDualReductions = FALSE;
    SCIP_CALL(SCIPgetBoolParam(scip, "misc/allowstrongdualreds", &strongDualReductions));
    if (held == nullptr || !strongDualReductions)
        return SCIP_OKAY;
    SCIP_CALL(SCIPfreeTransform(scip));
    SCIP_CALL(SCIPsetBoolParam(scip, "misc/allowstrongdualreds", FALSE));
    SCIP_CALL(held->handOverNow(scip));
    restarted = true;
    return SCIP_OKAY;
}
