// The starts a fixed-floor build hands the solver: the layout on the screen
// when the rooms stayed the same, the packing of the rooms, the slot plan
// (its arrangements sized anew where the floors must be filled), the
// annealing, the zones,
// and where no start is held whole on several storeys, the storeys one at a
// time.

#include "layouter/Layouter.h"

#include "layouter/EventhdlrNewSol.h"
#include "layouter/ModelNames.h"
#include "layouter/ModelSupport.h"
#include "layouter/start/AnnealedPlan.h"
#include "layouter/start/CopyCompletion.h"
#include "layouter/start/FillPlan.h"
#include "layouter/start/FillPlanStart.h"
#include "layouter/start/FirstLayoutTuning.h"
#include "layouter/start/HeldStart.h"
#include "layouter/start/SlotPlan.h"
#include "layouter/start/StartLayout.h"
#include "layouter/start/StoreyStart.h"
#include "layouter/start/ZoneStart.h"
#include "model/Building.h"
#include "model/Proposal.h"
#include "model/Requirement.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The zones' arrangements tried at a build, and the copy's solving time
// they may take together: small programmes' own search finds a layout
// within a fraction of a second, large ones' mostly never.
constexpr int zoneVariants = 16;
// The copy's solving time for completing the last layout or the packing.
constexpr double completionSeconds = 0.5;
double zoneSeconds(std::size_t rooms)
{
    return rooms <= 12 ? 0.25 : rooms <= 24 ? 1.5 : 6.0;
}
// The copy's solving time for sizing the slot plan's arrangements where
// the floors must be filled: those that filled a floor in the benchmark's
// population did so within 0.03 to 1.7 s of it (bench/README.md).
constexpr double fillSlotSeconds = 2.0;
// The slicing plans' search, and the copy's time for sizing them, each
// counted apart: the search does not run on through the copy's share where
// it offers nothing. 1.6 s is what the search had when it took that share
// too; the benchmark's p10-1-003 is filled by a plan found after 1.4 s of it
// (bench/README.md).
constexpr double fillPlanSeconds = 1.6;
constexpr double fillCutSeconds = 1.0;
// In the search the slicing plans run first for this long, their search's
// and the copy's time each, and only after the search has had as long
// again of its own for their whole time: of the plans that filled a floor of
// the population, two in three did so within it, and where none does, a
// proof that ends soon after the plans began pays this, not 1.6 s
// (bench/README.md).
constexpr double quickCutSeconds = 0.3;
// The most rooms a programme may have for the slicing plans: of the
// benchmark's programmes of 17 to 40 rooms, on one storey or several, the
// plans filled none, where the slot plan's arrangements after them filled
// some, each 1.3 to 1.9 s later for the plans' time (bench/README.md).
constexpr std::size_t fillPlanRooms = 16;
// Then, on one storey where nothing filled the floor, plans that start as
// wheels. On several storeys they filled none of the benchmark's
// programmes, and their time came before the proofs that none has a
// layout, two of which it put past 30 s (bench/README.md).
constexpr double fillWheelSeconds = 1.5;
// The slot plan's attempts, in processor seconds: most programmes it lays
// out in its first few milliseconds, the slowest of the benchmark's
// population within about half of this (up to 12 rooms, b12-1-9008L after
// 91 attempts and 0.11 to 0.15 s); where it has found no place for some
// room by then, more attempts rarely find one.
double slotSeconds(std::size_t rooms)
{
    return rooms <= 12 ? 0.2 : rooms <= 24 ? 0.6 : 2.0;
}

// The copy's solving time for the slot plan's fullest attempt where none
// placed every room: the one brief of 30-40 rooms it laid out took 0.44 s
// of it. Up to 24 rooms it lays out one (two storeys) within a quarter of a
// second too, and on one floor none; the second it had there came out of
// the annealing's time, whose layouts come at any time up to its last
// (bench/README.md).
double partialSlotSeconds(std::size_t rooms)
{
    return rooms <= 24 ? 0.25 : 2.0;
}

// Above this many rooms, where the slot plan's quick attempts hold no
// layout, its other attempts run inside the search with the slower starts,
// after its root: there they take 0.45 s to 7 s with the copy's, before a
// proof that may end at the root (b21-2-48502: 1.7 s of starts in the build
// before a proof of 0.6 s, bench/README.md). Up to 12 rooms they take 0.4 s
// at most, and the layouts they give would come after the root.
constexpr std::size_t slotRestInSearchAbove = 12;

// Where the copy cannot complete the fullest attempt either, more attempts:
// on 30-40 rooms some layouts come only after 2.5 to 4.5 s of them, and
// nothing else gives one there after the first few seconds (bench/README.md).
double moreSlotSeconds(std::size_t rooms)
{
    return rooms <= 24 ? 0.0 : 3.0;
}

// The annealing's search where the slot plan has no layout: up to 12 rooms
// it lays out in a fraction of a second what the plan's rows and columns
// do not hold (an entrance and a living room at the two walls of an L's
// inner corner); of the 16-24-room briefs no other start lays out, it lays
// out some after 2 to 4 s, which with the starts before it still comes
// within 10 s, and on one floor, with the heat again after 4 s, more after
// 4.5 to 8 s, so there it takes what the 10 s leave after the slot plan
// and its copy (on several, the storeys come after it in the search);
// above 24 rooms the starts before it take all the time there is
// (bench/README.md).
double annealSeconds(std::size_t rooms, bool oneLevel)
{
    return rooms <= 12 ? 1.0 : rooms <= 24 ? (oneLevel ? 8.25 : 4.5) : 0.0;
}

// The slot plan's attempts before presolving is asked whether any layout
// exists: nearly every layout of the benchmark's population that the starts
// give comes within these (bench/README.md), and where the plan has none by
// then, the starts after it run for seconds, in vain where there is none.
double quickSlotSeconds(std::size_t rooms)
{
    return rooms <= 12 ? 0.05 : rooms <= 24 ? 0.15 : 0.25;
}

// Whether the instance's own presolving, run to its end without the strong
// dual reductions, proves that no layout exists. Those reductions may cut
// off every layout (HeldStart.h), so they are off for this verdict: it is
// sound as it stands. Proven, the instance stays solved, its status
// "infeasible", and the solve finds it so at once. Otherwise the problem is
// untransformed again, with its settings as they were.
//
// No heuristic runs meanwhile: a layout one found here would outlive the
// untransforming as the search's incumbent from its start, and lead the
// proof elsewhere than without the starts (p11-2-13703 with "Fill All":
// 77 nodes against 24, bench/README.md).
SCIP_RETCODE presolvingProvesNoLayout(SCIP* scip, bool& proven)
{
    proven = false;
    if (SCIPgetStage(scip) != SCIP_STAGE_PROBLEM)
        return SCIP_OKAY;
    SCIP_Bool strong = FALSE;
    SCIP_Real timeLimit = 0.0;
    SCIP_CALL(SCIPgetBoolParam(scip, "misc/allowstrongdualreds", &strong));
    SCIP_CALL(SCIPgetRealParam(scip, "limits/time", &timeLimit));
    std::vector<std::pair<std::string, int>> frequencies;
    SCIP_HEUR** heuristics = SCIPgetHeurs(scip);
    for (int i = 0; i < SCIPgetNHeurs(scip); ++i) {
        std::string name = std::string("heuristics/") + SCIPheurGetName(heuristics[i]) + "/freq";
        int frequency = -1;
        SCIP_CALL(SCIPgetIntParam(scip, name.c_str(), &frequency));
        frequencies.emplace_back(std::move(name), frequency);
    }
    for (const auto& [name, frequency] : frequencies)
        SCIP_CALL(SCIPsetIntParam(scip, name.c_str(), -1));
    SCIP_CALL(SCIPsetBoolParam(scip, "misc/allowstrongdualreds", FALSE));
    SCIP_CALL(SCIPsetRealParam(scip, "limits/time", SCIPinfinity(scip)));
    SCIP_CALL(SCIPpresolve(scip));
    proven = SCIPgetStage(scip) == SCIP_STAGE_SOLVED && SCIPgetStatus(scip) == SCIP_STATUS_INFEASIBLE;
    if (!proven) {
        SCIP_CALL(SCIPfreeTransform(scip));
        SCIP_CALL(SCIPsetBoolParam(scip, "misc/allowstrongdualreds", strong));
    }
    for (const auto& [name, frequency] : frequencies)
        SCIP_CALL(SCIPsetIntParam(scip, name.c_str(), frequency));
    SCIP_CALL(SCIPsetRealParam(scip, "limits/time", timeLimit));
    return SCIP_OKAY;
}

// What the starts that run apart from the build's own code read: the rooms,
// the floors and their missing parts, the wall and door, the scale of their
// time, and where "Stop" is found while they run (the solve loop's flag in
// the search).
struct StartInputs {
    std::vector<std::shared_ptr<bg::Requirement>> requirements;
    modelsupport::FloorData floors;
    std::vector<startlayout::ObstacleBox> boxes;
    double wall = 0.0;
    double doorWidth = 0.0;
    double factor = 1.0;
    const std::atomic<bool>* const* stopFlag = nullptr;
    std::function<bool()> stopped;

    StartInputs() = default;
    StartInputs(std::vector<std::shared_ptr<bg::Requirement>> requirements_, modelsupport::FloorData floors_,
                std::vector<startlayout::ObstacleBox> boxes_, double wall_, double doorWidth_, double factor_)
        : requirements(std::move(requirements_)), floors(std::move(floors_)), boxes(std::move(boxes_)), wall(wall_),
          doorWidth(doorWidth_), factor(factor_)
    {
    }
};

// The plans that fill the floors, each kind on its own: their arrangements
// go to the copy with the sizes free, until one fills the floors or the
// copy has had its share of time; none takes more than a quarter of it.
struct FillPlans : StartInputs {
    enum class Kind { quickCuts, cuts, slots, wheels, zones };
    CopyCompletion* copy = nullptr;
    // The copy of plans run in the search, which outlive the build's.
    std::unique_ptr<CopyCompletion> owned;
    // Whether the slicing plans' quick run comes before their whole one.
    bool afterQuick = false;

    SCIP_RETCODE run(Kind kind, std::unordered_map<SCIP_VAR*, double>& found) const
    {
        found.clear();
        // Their own copy is made when they first run: where presolving
        // proves that nothing fills the floors, they never do.
        if (owned != nullptr)
            SCIP_CALL(owned->prepare());
        if (owned != nullptr && stopFlag != nullptr)
            owned->hearStop(*stopFlag);
        SCIP_RETCODE failed = SCIP_OKAY;
        // Each arrangement has at most a quarter of `share` (of the whole
        // budget where not given), all of them together `budget`.
        const auto sizeInCopy = [&](double budget, double share = 0.0) {
            const double before = copy->spent();
            const double each = 0.25 * (share > 0.0 ? share : budget);
            return [&, budget, each, before](const std::vector<startlayout::PackedRoom>& rooms) {
                const double left = budget - (copy->spent() - before);
                if (left <= 0.0)
                    return true;
                failed = copy->complete(startlayout::arrangementBinaries(requirements, rooms, boxes),
                                        std::min(left, each), found);
                return failed != SCIP_OKAY || !found.empty() || copy->spent() - before >= budget;
            };
        };
        if (kind == Kind::zones) {
            const startlayout::ZonePlan plan = startlayout::planZones(requirements, floors, wall);
            if (!plan.rooms.empty())
                SCIP_CALL(startlayout::solveZones(*copy, requirements, floors, boxes, wall, zoneVariants,
                                                  zoneSeconds(requirements.size()) * factor, found));
            return SCIP_OKAY;
        }
        if (kind == Kind::slots) {
            const double budget = fillSlotSeconds * factor;
            startlayout::SlotPlanOptions options;
            // The plan's own attempts as where space may stay free, and the
            // time the copy takes besides.
            options.seconds = slotSeconds(requirements.size()) * factor + budget;
            options.searchSeconds = slotSeconds(requirements.size()) * factor;
            options.accept = sizeInCopy(budget);
            options.stopped = stopped;
            (void)startlayout::planSlots(requirements, floors, boxes, wall, doorWidth, options);
        } else {
            const bool quick = kind == Kind::quickCuts;
            const double seconds = kind == Kind::wheels ? fillWheelSeconds : quick ? quickCutSeconds : fillPlanSeconds;
            const double budget = (quick ? quickCutSeconds : fillCutSeconds) * factor;
            startlayout::FillPlanOptions options;
            options.seconds = seconds * factor + budget;
            options.searchSeconds = seconds * factor;
            options.wheels = kind == Kind::wheels;
            // After the quick run the whole one takes other plans: it does
            // not go over the quick run's again.
            if (kind == Kind::cuts && afterQuick)
                options.seed += 1;
            // The quick run's arrangements each have as long in the copy as
            // the whole run's have: only their sum is shorter.
            options.accept = sizeInCopy(budget, fillCutSeconds * factor);
            options.stopped = stopped;
            (void)startlayout::planFill(requirements, floors, boxes, wall, doorWidth, options);
        }
        SCIP_CALL(failed);
        return SCIP_OKAY;
    }
};

// The copy's solving time for the annealing's best arrangement without the
// rooms it cannot fit: most such arrangements leave those rooms no place,
// which the copy proves in a few hundredths of a second; where it finds one
// it takes about a tenth (bench/README.md).
constexpr double partialAnnealSeconds = 0.2;

// The slower starts where rooms may leave space free, run inside the search
// once its root is done (FillPlanStart.h): above 12 rooms the slot plan's
// attempts after its quick ones, then the annealing and the zones in the
// order the build ran them; each layout a value of every original variable.
struct SlowStarts : StartInputs {
    SCIP* scip = nullptr;
    const modelsupport::Registry* variables = nullptr;
    double annealFor = 0.0;
    long moves = 0;
    // Whether the slot plan's attempts after its quick ones are left to them.
    bool slotRest = false;
    // Their own copy, made when they first run.
    std::unique_ptr<CopyCompletion> copy;

    // Empties `found` unless it satisfies every row of the original.
    SCIP_RETCODE keepIfWhole(std::unordered_map<SCIP_VAR*, double>& found) const
    {
        bool feasible = false;
        double objective = 0.0;
        if (!found.empty())
            SCIP_CALL(checkWhole(scip, found, feasible, objective));
        if (!feasible)
            found.clear();
        return SCIP_OKAY;
    }

    // The rooms an arrangement of some of them leaves, placed by the copy
    // within `seconds`; true where that gives a layout that satisfies every
    // row (`found`), or fails.
    bool completed(const std::vector<startlayout::PackedRoom>& rooms, double seconds,
                   std::unordered_map<SCIP_VAR*, double>& found, SCIP_RETCODE& failed) const
    {
        failed = copy->complete(startlayout::arrangementBinaries(requirements, rooms, boxes), seconds, found);
        if (failed == SCIP_OKAY)
            failed = keepIfWhole(found);
        return failed != SCIP_OKAY || !found.empty();
    }

    // Values of a start's rectangles where they satisfy every row; else empty.
    SCIP_RETCODE whole(const std::vector<startlayout::PackedRoom>& rooms,
                       std::unordered_map<SCIP_VAR*, double>& found) const
    {
        found = startlayout::completeValues(
            scip, *variables, startlayout::modelValues(requirements, rooms, boxes, wall, doorWidth));
        return keepIfWhole(found);
    }

    // The slot plan's attempts after its quick ones, where the build left
    // them (above 12 rooms): from the first again, as in the build, then the
    // fullest attempt completed by the copy and more attempts.
    SCIP_RETCODE slots(std::unordered_map<SCIP_VAR*, double>& found) const
    {
        if (!slotRest || stopped())
            return SCIP_OKAY;
        const std::size_t n = requirements.size();
        startlayout::SlotPlanOptions options;
        options.seconds = slotSeconds(n) * factor;
        options.moreSeconds = moreSlotSeconds(n) * factor;
        options.stopped = stopped;
        SCIP_RETCODE failed = SCIP_OKAY;
        options.acceptPartial = [&](const std::vector<startlayout::PackedRoom>& rooms) {
            return completed(rooms, partialSlotSeconds(n) * factor, found, failed);
        };
        const startlayout::SlotPlanResult plan =
            startlayout::planSlots(requirements, floors, boxes, wall, doorWidth, options);
        SCIP_CALL(failed);
        if (found.empty() && !plan.rooms.empty())
            SCIP_CALL(whole(plan.rooms, found));
        return SCIP_OKAY;
    }

    SCIP_RETCODE anneal(std::unordered_map<SCIP_VAR*, double>& found, double searched) const
    {
        if (annealFor <= 0.0 || stopped())
            return SCIP_OKAY;
        startlayout::AnnealOptions options;
        // They end when they ended in the build: the search's own time
        // before them comes out of the annealing's (16-24 rooms on one floor
        // take what 10 s leave after the slot plan), down to half of it.
        options.seconds = std::max(0.5 * annealFor, annealFor - searched) * factor;
        options.moves = moves;
        options.stopped = stopped;
        SCIP_RETCODE failed = SCIP_OKAY;
        options.acceptPartial = [&](const std::vector<startlayout::PackedRoom>& rooms) {
            return completed(rooms, partialAnnealSeconds * factor, found, failed);
        };
        const startlayout::AnnealResult plan =
            startlayout::planAnnealed(requirements, floors, boxes, wall, doorWidth, options);
        SCIP_CALL(failed);
        if (found.empty() && !plan.rooms.empty())
            SCIP_CALL(whole(plan.rooms, found));
        return SCIP_OKAY;
    }

    SCIP_RETCODE zones(std::unordered_map<SCIP_VAR*, double>& found) const
    {
        if (stopped())
            return SCIP_OKAY;
        const startlayout::ZonePlan plan = startlayout::planZones(requirements, floors, wall);
        if (plan.rooms.empty())
            return SCIP_OKAY;
        SCIP_CALL(whole(plan.rooms, found));
        if (found.empty())
            SCIP_CALL(startlayout::solveZones(*copy, requirements, floors, boxes, wall, zoneVariants,
                                              zoneSeconds(requirements.size()) * factor, found));
        return keepIfWhole(found);
    }

    SCIP_RETCODE run(std::unordered_map<SCIP_VAR*, double>& found) const
    {
        found.clear();
        const double searched = SCIPgetSolvingTime(scip);
        SCIP_CALL(copy->prepare());
        if (stopFlag != nullptr)
            copy->hearStop(*stopFlag);
        SCIP_CALL(slots(found));
        // Above 12 rooms the annealing before the zones, as in the build.
        const bool annealFirst = requirements.size() > 12;
        if (found.empty() && annealFirst)
            SCIP_CALL(anneal(found, searched));
        if (found.empty())
            SCIP_CALL(zones(found));
        if (found.empty() && !annealFirst)
            SCIP_CALL(anneal(found, searched));
        return SCIP_OKAY;
    }
};

} // namespace

SCIP_RETCODE Layouter::offerStart(const std::unordered_map<std::string, double>& values, bool& partial)
{
    // A start that satisfies every row is the first layout as it stands,
    // held for the solver; one that breaks a row (or leaves a variable the
    // rectangles cannot decide) is completed in a copy of the problem with
    // its rectangles kept, and held when that succeeds. Only to measure the
    // route before, it goes to the solver's own completion instead.
    bool accepted = false;
    if (offerCompleteStarts) {
        SCIP_CALL(startlayout::offerCompleteSolution(scip, variables, values, accepted));
        if (!accepted) {
            std::unordered_map<SCIP_VAR*, double> found;
            SCIP_CALL(completion->complete(values, completionSeconds * startSecondsFactor, found));
            SCIP_CALL(holdCompleted(scip, variables, found, accepted));
        }
    } else {
        SCIP_CALL(startlayout::offerPartialSolution(scip, variables, values));
        partial = true;
    }
    if (accepted)
        ++completeStartsOffered;
    ++startsOffered;
    return SCIP_OKAY;
}

SCIP_RETCODE Layouter::fillFromSlotPlan(const std::vector<std::shared_ptr<bg::Requirement>>& requirements,
                                        const modelsupport::FloorData& floors,
                                        const std::vector<startlayout::ObstacleBox>& boxes)
{
    // Run in the build, the plans come after presolving's question: where
    // it proves that nothing fills the floors, no arrangement is tried. The
    // instance's own then ends the build with that proof, and the solve with
    // it at once; the copy's (the starts measured without the instance's)
    // leaves the search to prove it again. On the 21 programmes of up to 16
    // rooms of seed 13701, the instance's proved all that the copy's had,
    // and each layout came as soon. Run in the search, they come after the
    // search's own presolving, which proves as much: asked in the build as
    // well, presolving ran twice wherever it proved nothing (p12-1-14305:
    // 0.16 to 0.52 s of a proof of 0.45 s, bench/README.md).
    bool infeasible = false;
    slotStart = 1;
    if (!fillPlansInSearch) {
        if (presolveBeforeSlowStarts)
            SCIP_CALL(presolvingProvesNoLayout(scip, infeasible));
        else
            SCIP_CALL(completion->presolvedInfeasible(infeasible));
    }
    if (infeasible)
        return SCIP_OKAY;
    auto fill = std::make_shared<FillPlans>();
    static_cast<StartInputs&>(*fill) =
        StartInputs{requirements, floors, boxes, parameters->innerWallStrength, parameters->doorWidth, startSecondsFactor};
    const bool oneStorey = std::all_of(requirements.begin(), requirements.end(), [&](const auto& requirement) {
        return requirement->getLevel() == requirements.front()->getLevel();
    });
    // The slicing plans first: they leave no gap where the slot plan's
    // rows leave space free at their ends. Only for smaller programmes:
    // above that a plan near nought seldom comes (with the stairs in one
    // place on several storeys, still more seldom), and the slot plan's
    // arrangements fill such floors where anything quick does. Last, on one
    // storey, plans with rooms turning around a corridor, which neither the
    // cuts nor the slot plan's rows give.
    std::vector<FillPlans::Kind> kinds;
    if (requirements.size() <= fillPlanRooms)
        kinds.push_back(FillPlans::Kind::cuts);
    kinds.push_back(FillPlans::Kind::slots);
    if (requirements.size() <= fillPlanRooms && oneStorey)
        kinds.push_back(FillPlans::Kind::wheels);
    if (fillPlansInSearch) {
        // In the search, after its first moments alone: their own copy,
        // made when they first run, and "Stop" heard through the solve
        // loop's flag. The zones, which the build tries after the plans,
        // come after them there too.
        kinds.push_back(FillPlans::Kind::zones);
        // The slicing plans' quick run first: most that fill the floors do
        // so within it, and a search that ends in a proof soon after pays
        // only that much. The whole run, with plans of its own, then waits
        // its turn like any other kind.
        if (kinds.front() == FillPlans::Kind::cuts) {
            kinds.insert(kinds.begin(), FillPlans::Kind::quickCuts);
            fill->afterQuick = true;
        }
        fill->owned = std::make_unique<CopyCompletion>(scip, variables);
        fill->copy = fill->owned.get();
        fill->stopFlag = &stopRequested;
        fill->stopped = [this] { return stopRequested != nullptr && stopRequested->load(); };
        std::vector<FillPlanStart::Plan> plans;
        for (const FillPlans::Kind kind : kinds)
            plans.push_back([fill, kind](std::unordered_map<SCIP_VAR*, double>& found) {
                return fill->run(kind, found);
            });
        const auto show = [](SCIP* solving, const Solution& shown) {
            auto* recorder =
                dynamic_cast<EventhdlrNewSol*>(SCIPfindObjEventhdlr(solving, EventhdlrNewSol::handlerName));
            return recorder != nullptr ? recorder->recordShown(solving, shown) : SCIP_OKAY;
        };
        auto* heuristic = new FillPlanStart(scip, std::move(plans), variables, show);
        // The instance owns the heuristic from here on and deletes it when freed.
        SCIP_CALL(SCIPincludeObjHeur(scip, heuristic, TRUE));
        return SCIP_OKAY;
    }
    fill->copy = completion;
    fill->stopped = [this] { return completion->stopped(); };
    std::unordered_map<SCIP_VAR*, double> found;
    for (const FillPlans::Kind kind : kinds) {
        SCIP_CALL(fill->run(kind, found));
        if (!found.empty())
            break;
    }
    bool accepted = false;
    SCIP_CALL(holdCompleted(scip, variables, found, accepted));
    // Shown, never handed over: taken as the search's incumbent it brought
    // on proofs of optimality where better layouts exist (SCIP's knapsack
    // cover cuts' doing, now off: ModelSupport.h); without it the search is
    // the one without the start, node for node.
    if (accepted)
        if (HeldStart* held = findHeldStart(scip))
            held->handOverNodes = std::numeric_limits<SCIP_Longint>::max();
    slotStart = accepted ? 2 : 1;
    return SCIP_OKAY;
}

SCIP_RETCODE Layouter::offerStartLayouts()
{
    const std::unordered_map<std::string, double> kept = std::move(startValues);
    startValues.clear();
    startsOffered = 0;
    completeStartsOffered = 0;
    bool partial = false;
    // The copy lives while this build offers starts.
    CopyCompletion copy(scip, variables);
    copy.hearStop(stopRequested);
    completion = &copy;
    struct Forget {
        CopyCompletion*& held;
        ~Forget() { held = nullptr; }
    } forget{completion};
    const std::vector<std::shared_ptr<bg::Requirement>>& requirements = requirementSet->getRequirements();
    const double t = parameters->innerWallStrength;
    std::vector<startlayout::ObstacleBox> boxes;
    for (const Obstacle& o : obstacles)
        boxes.push_back({o.getLevel(), o.getX(), o.getY(), o.getWidth(), o.getHeight()});
    // The last layout first: the solver tries starts in turn, and that one
    // is usually the better start. It must be a layout of these
    // rooms, no more and no fewer.
    if (!kept.empty() && kept.count(modelnames::roomVarName("x", static_cast<int>(requirements.size()))) == 0) {
        const std::vector<startlayout::PackedRoom> rooms = startlayout::roomsOf(requirements, kept);
        if (!rooms.empty())
            SCIP_CALL(offerStart(startlayout::modelValues(requirements, rooms, boxes, t, parameters->doorWidth),
                                 partial));
    }
    const modelsupport::FloorData floors = modelsupport::computeFloorData(
        proposal->getBuilding()->getFloors(), parameters->outerWallStrength - 0.5 * t);
    if (packStartLayout) {
        const std::vector<startlayout::PackedRoom> packed =
            startlayout::packRooms(requirements, floors, t, allowFreeSpace == 0);
        if (!packed.empty())
            SCIP_CALL(
                offerStart(startlayout::modelValues(requirements, packed, boxes, t, parameters->doorWidth), partial));
    }
    // The arrangement of some rooms' rectangles, the rest placed and every
    // room sized anew by the copy within `seconds` (scaled), held whole
    // where it completes it.
    const auto completeArrangement = [&](const std::vector<startlayout::PackedRoom>& rooms, double seconds,
                                         bool& accepted) -> SCIP_RETCODE {
        std::unordered_map<SCIP_VAR*, double> found;
        SCIP_CALL(completion->complete(startlayout::arrangementBinaries(requirements, rooms, boxes),
                                       seconds * startSecondsFactor, found));
        return holdCompleted(scip, variables, found, accepted);
    };
    // No whole start yet: the slot plan, whose layouts satisfy every row as
    // they stand, where the rooms may leave space free.
    slotStart = 0;
    annealStart = 0;
    zoneStart = 0;
    bool slotRestDeferred = false;
    if (packStartLayout && planSlotStart && offerCompleteStarts && completeStartsOffered == 0 && allowFreeSpace != 0) {
        startlayout::SlotPlanOptions options;
        options.seconds = slotSeconds(requirements.size()) * startSecondsFactor;
        options.moreSeconds = moreSlotSeconds(requirements.size()) * startSecondsFactor;
        options.stopped = [this] { return completion->stopped(); };
        // No layout after the quick attempts: presolving first, since the
        // starts after them would take seconds where none exists.
        bool noLayout = false;
        SCIP_RETCODE failed = SCIP_OKAY;
        options.quickSeconds = quickSlotSeconds(requirements.size()) * startSecondsFactor;
        // Above 12 rooms the rest of the attempts wait for the search's
        // root, with the slower starts.
        const bool restInSearch = slowStartsInSearch && requirements.size() > slotRestInSearchAbove;
        if (presolveBeforeSlowStarts || restInSearch)
            options.afterQuick = [&] {
                if (presolveBeforeSlowStarts) {
                    failed = presolvingProvesNoLayout(scip, noLayout);
                    if (failed != SCIP_OKAY || noLayout)
                        return true;
                }
                slotRestDeferred = restInSearch;
                return slotRestDeferred;
            };
        // No attempt placed every room: the fullest one's arrangement, its
        // rooms sized anew and the rest placed by the copy. Where that
        // arrangement leaves the rest no place, the copy often proves so
        // before its time is out.
        bool accepted = false;
        options.acceptPartial = [&](const std::vector<startlayout::PackedRoom>& rooms) {
            failed = completeArrangement(rooms, partialSlotSeconds(requirements.size()), accepted);
            return failed != SCIP_OKAY || accepted;
        };
        const startlayout::SlotPlanResult plan =
            startlayout::planSlots(requirements, floors, boxes, t, parameters->doorWidth, options);
        SCIP_CALL(failed);
        if (!noLayout && !plan.rooms.empty())
            SCIP_CALL(startlayout::offerCompleteSolution(
                scip, variables, startlayout::modelValues(requirements, plan.rooms, boxes, t, parameters->doorWidth),
                accepted));
        slotStart = accepted ? 2 : 1;
    }
    // Filled floors: the slot plan's layouts keep space free, but their
    // arrangements may still fill the floor with every room sized anew.
    // Each is tried in the copy with its binaries fixed, until one fills,
    // unless presolving alone proves that nothing fills it.
    if (packStartLayout && planSlotStart && offerCompleteStarts && completeStartsOffered == 0 && allowFreeSpace == 0)
        SCIP_CALL(fillFromSlotPlan(requirements, floors, boxes));
    // Presolving has proven that no layout exists (above): the instance is
    // solved, and no start is left to try.
    if (SCIPgetStage(scip) != SCIP_STAGE_PROBLEM)
        return SCIP_OKAY;
    // The annealing, whose layouts satisfy every row as they stand, where the
    // rooms may leave space free and no start holds one yet.
    const double annealFor = annealSeconds(requirements.size(), floors.levels.size() == 1);
    // There, the annealing and the zones run inside the search, once its
    // root is done: where that root or the nodes soon after prove that no
    // layout exists, they never run.
    const bool slowInSearch = slowStartsInSearch && packStartLayout && planSlotStart && offerCompleteStarts &&
                              completeStartsOffered == 0 && allowFreeSpace != 0 && slotStart != 2;
    if (slowInSearch) {
        auto slow = std::make_shared<SlowStarts>();
        static_cast<StartInputs&>(*slow) =
            StartInputs{requirements, floors, boxes, t, parameters->doorWidth, startSecondsFactor};
        slow->scip = scip;
        slow->variables = &variables;
        slow->annealFor = annealFor;
        slow->moves = annealMoves;
        slow->slotRest = slotRestDeferred;
        slow->copy = std::make_unique<CopyCompletion>(scip, variables);
        // The search's verdict may come before them, and SCIP's strong dual
        // reductions (those that may cut off layouts as long as one of the
        // best stays) have called a programme with layouts infeasible
        // (tests/data/refuted-proof.xsp). Without them from the outset, a
        // verdict of no layout is sound as it stands, where a verdict with
        // them had to be searched for again (b21-2-48502: one search of
        // 1.2 s where there were two of 2.0 s together, bench/README.md).
        SCIP_CALL(SCIPsetBoolParam(scip, "misc/allowstrongdualreds", FALSE));
        slow->stopFlag = &stopRequested;
        slow->stopped = [this] { return stopRequested != nullptr && stopRequested->load(); };
        std::vector<FillPlanStart::Plan> plans{
            [slow](std::unordered_map<SCIP_VAR*, double>& found) { return slow->run(found); }};
        auto* heuristic = new FillPlanStart(scip, std::move(plans), variables);
        heuristic->waitSeconds = FillPlanStart::slowStartWaitSeconds;
        heuristic->rootWaitSeconds = FillPlanStart::slowStartRootWaitSeconds;
        // The instance owns the heuristic from here on and deletes it when freed.
        SCIP_CALL(SCIPincludeObjHeur(scip, heuristic, TRUE));
    }
    const auto anneal = [&]() -> SCIP_RETCODE {
        if (slowInSearch || !packStartLayout || !planSlotStart || !offerCompleteStarts || completeStartsOffered != 0 ||
            allowFreeSpace == 0 || slotStart == 2 || zoneStart == 2 || annealFor <= 0.0 || completion->stopped())
            return SCIP_OKAY;
        startlayout::AnnealOptions options;
        options.seconds = annealFor * startSecondsFactor;
        options.moves = annealMoves;
        options.stopped = [this] { return completion->stopped(); };
        // Where it has no layout yet, its best state's arrangement without
        // the rooms it cannot fit, the copy placing those.
        bool accepted = false;
        SCIP_RETCODE failed = SCIP_OKAY;
        options.acceptPartial = [&](const std::vector<startlayout::PackedRoom>& rooms) {
            failed = completeArrangement(rooms, partialAnnealSeconds, accepted);
            return failed != SCIP_OKAY || accepted;
        };
        const startlayout::AnnealResult plan =
            startlayout::planAnnealed(requirements, floors, boxes, t, parameters->doorWidth, options);
        SCIP_CALL(failed);
        if (!plan.rooms.empty())
            SCIP_CALL(startlayout::offerCompleteSolution(
                scip, variables, startlayout::modelValues(requirements, plan.rooms, boxes, t, parameters->doorWidth),
                accepted));
        annealStart = accepted ? 2 : 1;
        return SCIP_OKAY;
    };
    // Above 12 rooms before the zones: no layout of the benchmark's
    // population came from them there, and the annealing's come seconds
    // after the plan's time. Up to 12 rooms after them: where they hold a
    // layout, they mostly do so sooner.
    const bool annealFirst = requirements.size() > 12;
    if (annealFirst)
        SCIP_CALL(anneal());
    // Still none: the zones, whole where their rectangles keep every
    // limit, else their arrangements sized in the copy.
    const bool plansInSearch = findFillPlanStart(scip) != nullptr;
    if (packStartLayout && offerCompleteStarts && completeStartsOffered == 0 && slotStart != 2 && annealStart != 2 &&
        !plansInSearch && !slowInSearch) {
        const startlayout::ZonePlan plan = startlayout::planZones(requirements, floors, t);
        if (!plan.rooms.empty()) {
            bool accepted = false;
            SCIP_CALL(startlayout::offerCompleteSolution(
                scip, variables, startlayout::modelValues(requirements, plan.rooms, boxes, t, parameters->doorWidth),
                accepted));
            std::unordered_map<SCIP_VAR*, double> found;
            if (!accepted)
                SCIP_CALL(startlayout::solveZones(*completion, requirements, floors, boxes, t, zoneVariants,
                                                  zoneSeconds(requirements.size()) * startSecondsFactor, found));
            if (!accepted)
                SCIP_CALL(holdCompleted(scip, variables, found, accepted));
            zoneStart = accepted ? 2 : 1;
        }
    }
    if (!annealFirst)
        SCIP_CALL(anneal());
    // Rooms that may leave space free, and no whole start: the search gives
    // the first layout after all, so it looks for one with the settings
    // for the first layout, as on the models no start lays out.
    if (packStartLayout && completeStartsOffered == 0 && slotStart != 2 && annealStart != 2 && zoneStart != 2 &&
        allowFreeSpace != 0 && tuneFirstLayout && !tuneWithStarts && !isFirstLayoutTuningActive(scip))
        SCIP_CALL(includeFirstLayoutTuning(scip));
    // Several storeys and no whole start: the storeys one at a time, should
    // the search not find a layout of its own soon.
    if (packStartLayout && completeStartsOffered == 0 && slotStart != 2 && annealStart != 2 && zoneStart != 2) {
        std::vector<std::pair<int, int>> roomsByLevel;
        std::map<int, double> slack;
        for (const std::shared_ptr<bg::Requirement>& requirement : requirements) {
            roomsByLevel.emplace_back(requirement->getIndex(), requirement->getLevel());
            slack[requirement->getLevel()] += requirement->getAreaErrorRange().second;
        }
        for (auto& [level, share] : slack) {
            const auto area = floors.areas.find(level);
            share = area != floors.areas.end() && area->second > 0.0 ? share / area->second : 0.0;
        }
        SCIP_CALL(includeStoreyStart(scip, variables, roomsByLevel, floors, slack));
    }
    // Up to 12 rooms the search's own first layout mostly comes within a
    // few hundred nodes, but on some programmes after 1,000, and then the
    // start, handed over before it, led the proof another way: p08-1-13001
    // searched 1.11 times the nodes (bench/README.md). There the search
    // runs through 5,000 nodes within seconds.
    if (requirements.size() <= 12)
        if (HeldStart* held = findHeldStart(scip);
            held != nullptr && held->handOverNodes == HeldStart::defaultHandOverNodes)
            held->handOverNodes = HeldStart::smallHandOverNodes;
    // The completion keeps the start's rectangles as they are: widened
    // bounds would leave it a nonconvex problem of its own, which took a
    // second and more on eight rooms; fixed, only the facade choices remain.
    if (partial)
        SCIP_CALL(SCIPsetRealParam(scip, "heuristics/completesol/boundwidening", 0.0));
    return SCIP_OKAY;
}
