/*
 * Finishes a partial set of variable values by fixing them in a copy of the SCIP problem and
 * solving that. The copy and the map from original variables to their images are made once and
 * used again, so each use has to hand the copy back untransformed and with its own bounds. Values
 * come in by name, reach the copy through the registry and the map, and return keyed by the
 * original variables. holdCompleted checks such a set against the original before it is held.
 */
#include "layouter/start/CopyCompletion.h"

#include "layouter/start/HeldStart.h"

#include <scip/scipdefplugins.h>

#include <algorithm>
#include <vector>

CopyCompletion::CopyCompletion(SCIP* scip_, const modelsupport::Registry& variables_)
    : scip(scip_), variables(variables_)
{
}

CopyCompletion::~CopyCompletion()
{
    // The map lives in the copy's block memory, so it has to go before the copy.
    if (map != nullptr)
        SCIPhashmapFree(&map);
    if (sub != nullptr)
        SCIPfree(&sub);
}

SCIP_RETCODE CopyCompletion::makeCopy()
{
    SCIP_CALL(modelsupport::createSolver(&sub));
    SCIP_CALL(SCIPhashmapCreate(&map, SCIPblkmem(sub), SCIPgetNOrigVars(scip)));
    SCIP_Bool valid = FALSE;
    SCIP_CALL(SCIPcopyOrigProb(scip, sub, map, nullptr, "completion"));
    // Variables before constraints: the constraints find their variables' images through the map
    // filled here.
    SCIP_CALL(SCIPcopyOrigVars(scip, sub, map, nullptr, nullptr, nullptr, 0));
    SCIP_CALL(SCIPcopyOrigConss(scip, sub, map, nullptr, FALSE, &valid));
    SCIP_CALL(SCIPsetIntParam(sub, "display/verblevel", 0));
    // Clock type 1 is processor time, so the seconds given to a completion are not wall time.
    SCIP_CALL(SCIPsetIntParam(sub, "timing/clocktype", 1));
    SCIP_CALL(SCIPsetIntParam(sub, "limits/solutions", 1));
    SCIP_CALL(SCIPsetBoolParam(sub, "misc/catchctrlc", FALSE));
    SCIP_CALL(SCIPsetEmphasis(sub, SCIP_PARAMEMPHASIS_FEASIBILITY, TRUE));
    SCIP_CALL(modelsupport::keepOwnSettings(sub));
    return SCIP_OKAY;
}

SCIP_RETCODE CopyCompletion::complete(const std::unordered_map<std::string, double>& values, double seconds,
                                      std::unordered_map<SCIP_VAR*, double>& found)
{
    found.clear();
    if (scip == nullptr || values.empty() || seconds <= 0.0 || stopped())
        return SCIP_OKAY;
    if (sub == nullptr) {
        if (SCIPgetStage(scip) != SCIP_STAGE_PROBLEM)
            return SCIP_OKAY;
        SCIP_CALL(makeCopy());
    }
    struct Bounds {
        SCIP_VAR* var;
        double lower, upper;
    };
    std::vector<Bounds> changed;
    SCIP_RETCODE code = SCIP_OKAY;
    // Names without a variable or an image are passed over and stay free for the solve to choose.
    for (const auto& [name, value] : values) {
        const auto var = variables.find(name);
        if (var == variables.end())
            continue;
        auto* image = static_cast<SCIP_VAR*>(SCIPhashmapGetImage(map, var->second));
        if (image == nullptr)
            continue;
        const double lower = SCIPvarGetLbOriginal(image), upper = SCIPvarGetUbOriginal(image);
        // A value past the variable's bounds cannot be completed.
        if (value < lower - 1e-9 || value > upper + 1e-9) {
            // Only a mark for the steps below: bounds already changed are still given back, and
            // the caller gets SCIP_OKAY with nothing found.
            code = SCIP_INVALIDDATA;
            break;
        }
        changed.push_back({image, lower, upper});
        // With an upper bound of 5, a value of 5.0000000005 passes the check above and is fixed at
        // 5.
        const double at = std::clamp(value, lower, upper);
        SCIP_CALL(SCIPchgVarLb(sub, image, at));
        SCIP_CALL(SCIPchgVarUb(sub, image, at));
    }
    if (code == SCIP_OKAY) {
        SCIP_CALL(SCIPsetRealParam(sub, "limits/time", seconds));
        SCIP_CALL(SCIPsolve(sub));
        spentSeconds += SCIPgetSolvingTime(sub);
        if (SCIPgetNSols(sub) > 0) {
            SCIP_SOL* best = SCIPgetBestSol(sub);
            SCIP_VAR** vars = SCIPgetOrigVars(scip);
            for (int k = 0; k < SCIPgetNOrigVars(scip); ++k) {
                auto* image = static_cast<SCIP_VAR*>(SCIPhashmapGetImage(map, vars[k]));
                if (image != nullptr)
                    found[vars[k]] = SCIPgetSolVal(sub, best, image);
            }
        }
        // Drops the solutions and returns the copy to its problem stage, so the values are read
        // before it and the bounds restored after it.
        SCIP_CALL(SCIPfreeTransform(sub));
    }
    // Backwards, because two names may lead to one variable: its later entry holds the fixed
    // bounds, its first the original ones, which must be written last.
    for (auto it = changed.rbegin(); it != changed.rend(); ++it) {
        SCIP_CALL(SCIPchgVarLb(sub, it->var, it->lower));
        SCIP_CALL(SCIPchgVarUb(sub, it->var, it->upper));
    }
    if (found.size() != static_cast<std::size_t>(SCIPgetNOrigVars(scip)))
        found.clear();
    return SCIP_OKAY;
}

SCIP_RETCODE CopyCompletion::prepare()
{
    if (scip == nullptr || sub != nullptr)
        return SCIP_OKAY;
    // The original problem can be copied from its making to the end of its
    // solve.
    const SCIP_STAGE stage = SCIPgetStage(scip);
    if (stage < SCIP_STAGE_PROBLEM || stage == SCIP_STAGE_TRANSFORMING || stage > SCIP_STAGE_SOLVED)
        return SCIP_OKAY;
    return makeCopy();
}

SCIP_RETCODE CopyCompletion::presolvedInfeasible(bool& infeasible)
{
    infeasible = false;
    if (scip == nullptr || SCIPgetStage(scip) != SCIP_STAGE_PROBLEM)
        return SCIP_OKAY;
    if (sub == nullptr)
        SCIP_CALL(makeCopy());
    // Lifts the limit an earlier completion may have left; 1e20 is SCIP's default infinity.
    SCIP_CALL(SCIPsetRealParam(sub, "limits/time", 1e20));
    SCIP_CALL(SCIPpresolve(sub));
    spentSeconds += SCIPgetSolvingTime(sub);
    infeasible = SCIPgetStatus(sub) == SCIP_STATUS_INFEASIBLE;
    SCIP_CALL(SCIPfreeTransform(sub));
    return SCIP_OKAY;
}

SCIP_RETCODE checkWhole(SCIP* scip, const std::unordered_map<SCIP_VAR*, double>& values, bool& feasible,
                        double& objective)
{
    SCIP_SOL* sol = nullptr;
    SCIP_CALL(createSolutionWith(scip, nullptr, values, &sol));
    SCIP_Bool checkedFeasible = FALSE;
    // The return code is kept until the solution is freed, so a failed check does not leak it.
    const SCIP_RETCODE checked = SCIPcheckSolOrig(scip, sol, &checkedFeasible, FALSE, FALSE);
    objective = SCIPgetSolOrigObj(scip, sol);
    SCIP_CALL(SCIPfreeSol(scip, &sol));
    SCIP_CALL(checked);
    feasible = checkedFeasible != FALSE;
    return SCIP_OKAY;
}

SCIP_RETCODE holdCompleted(SCIP* scip, const modelsupport::Registry& variables,
                           const std::unordered_map<SCIP_VAR*, double>& values, bool& held)
{
    held = false;
    // An empty set, which complete gives when it finds nothing, is no error: held stays false.
    if (values.empty())
        return SCIP_OKAY;
    bool feasible = false;
    double objective = 0.0;
    SCIP_CALL(checkWhole(scip, values, feasible, objective));
    if (!feasible)
        return SCIP_OKAY;
    SCIP_CALL(holdWholeStart(scip, values, variables));
    held = true;
    return SCIP_OKAY;
}
