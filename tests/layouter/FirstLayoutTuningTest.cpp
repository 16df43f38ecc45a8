// The solver settings for the search before the first layout: in force after
// every build of a model that gets no start unless switched off (the
// fixed-floor model, whose starts give its first layout, only when asked or
// where no start holds one),
// ended by the first recorded layout (inside a solve as well as between the
// solve loop's slices), and with the model's variables and rows untouched.
// The knapsack cover cuts that every instance keeps off stay off throughout.
// Layouts found with them pass the independent layout checker.

#include "support/LayoutChecker.h"
#include "support/LayouterSupport.h"
#include "support/ModelFixtures.h"

#include "bench/Programmes.h"
#include "layouter/start/FillPlanStart.h"
#include "layouter/start/FirstLayoutTuning.h"
#include "layouter/Layouter.h"
#include "layouter/SolveLoop.h"
#include "model/Proposal.h"

#include <gtest/gtest.h>
#include <scip/scip.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace kovra_test;

// Parameters that the tests and the solve loop set themselves, one that
// the solver switches itself while it solves, with or without the settings,
// and the completion of the start layout that a fixed-floor build sets.
const std::set<std::string> ownParameters = {"limits/time", "limits/solutions", "display/verblevel", "timing/clocktype",
                                             "propagating/genvbounds/timingmask",
                                             "heuristics/completesol/boundwidening"};

// What every instance of ours keeps off, with the settings and without: the
// knapsack cover cuts and the MPEC heuristic.
const std::set<std::string> keptOff = {"separating/knapsackcover/freq", "heuristics/mpec/freq"};

bool ownSettingsKept(SCIP* scip)
{
    return std::all_of(keptOff.begin(), keptOff.end(), [scip](const std::string& name) {
        int freq = 0;
        return SCIPgetIntParam(scip, name.c_str(), &freq) == SCIP_OKAY && freq == -1;
    });
}

// Names of the parameters that differ from the solver's defaults, apart from
// the tests' own and those kept off.
std::vector<std::string> changedParameters(SCIP* scip)
{
    std::vector<std::string> names;
    SCIP_PARAM** params = SCIPgetParams(scip);
    for (int i = 0; i < SCIPgetNParams(scip); ++i) {
        const std::string name = SCIPparamGetName(params[i]);
        if (!SCIPparamIsDefault(params[i]) && ownParameters.count(name) == 0 && keptOff.count(name) == 0)
            names.push_back(name);
    }
    return names;
}

std::string listed(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

struct ModelCase {
    const char* label;
    int mode;
    // The proposal of the case: one floor of four rooms, or two floors with
    // two of the rooms on any floor for the floor-assignment model.
    std::shared_ptr<bg::Proposal> (*proposal)();
};

std::shared_ptr<bg::Proposal> oneFloor()
{
    return makeProposal(makeRectBuilding(9, 7),
                        makeRequirementSet({makeRequirement(0, "Living", 20), makeRequirement(1, "Kitchen", 12),
                                            makeRequirement(2, "Bed", 14), makeRequirement(3, "Bath", 6)}));
}

std::shared_ptr<bg::Proposal> twoFloorsAnyFloor()
{
    return makeProposal(makeRectBuilding(8, 6, 2),
                        makeRequirementSet({makeRequirement(0, "Living", 20, 0), makeRequirement(1, "Bed", 14, 1),
                                            makeRequirement(2, "Study", 10, bg::anyFloor),
                                            makeRequirement(3, "Store", 6, bg::anyFloor)}));
}

const ModelCase modelCases[] = {
    {"fixed-floor", fixedFloorMode, oneFloor},
    {"floor-assignment", floorAssignmentMode, twoFloorsAnyFloor},
};

class FirstLayoutTuningTest : public ::testing::TestWithParam<ModelCase> {
protected:
    void SetUp() override
    {
        proposal = GetParam().proposal();
        layouter = std::make_unique<Layouter>(proposal, 1);
        layouter->solutions = &history;
        layouter->mode = GetParam().mode;
        // The settings themselves, on either model.
        layouter->tuneWithStarts = true;
    }

    void build()
    {
        ASSERT_EQ(layouter->buildModel(), SCIP_OKAY);
        SCIPsetIntParam(layouter->scip, "display/verblevel", 0);
    }

    std::shared_ptr<bg::Proposal> proposal;
    SolutionHistory history;
    std::unique_ptr<Layouter> layouter;
};

// By default only a model whose first layout no start gives is searched
// with them: the floor-assignment model, and the fixed-floor model with
// "Fill All". Where rooms may leave space free and a start holds the first
// layout, the fixed-floor model keeps the solver's own settings, so its
// proofs are those of the solver alone.
TEST(FirstLayoutTuning, OnlyTheModelsWithoutStartsHaveThemByDefault)
{
    for (const ModelCase& c : modelCases) {
        for (const int allowFreeSpace : {0, 1}) {
            SCOPED_TRACE(std::string(c.label) + (allowFreeSpace ? ", free space" : ", Fill All"));
            SolutionHistory history;
            Layouter layouter(c.proposal(), allowFreeSpace);
            layouter.solutions = &history;
            layouter.mode = c.mode;
            ASSERT_EQ(layouter.buildModel(), SCIP_OKAY);
            const bool expected = c.mode != fixedFloorMode || allowFreeSpace == 0;
            EXPECT_EQ(isFirstLayoutTuningActive(layouter.scip), expected);
            EXPECT_EQ(changedParameters(layouter.scip).empty(), !expected) << listed(changedParameters(layouter.scip));
        }
    }
}

// A floor the rooms must fill gets the same settings but for the heuristics
// below the root: where no plan fills it, its search mostly proves that no
// layout exists, so from the first node below the root the diving,
// large-neighbourhood and sub-NLP heuristics stay off, while a partial start
// is still completed as with the others. The switch comes there with the
// starts or without them (the plans, which run beside the search, leave its
// nodes as they are); before it, and on the models whose floors need not be
// filled, the settings are the emphasis' as everywhere. b08-1-13708L (eight
// rooms on an L) has no layout, and its proof goes on below the root.
TEST(FirstLayoutTuning, AFilledFloorKeepsOnlyTheFastHeuristicsBelowTheRoot)
{
    const auto intParam = [](SCIP* scip, const std::string& name) {
        int value = 0;
        EXPECT_EQ(SCIPgetIntParam(scip, name.c_str(), &value), SCIP_OKAY) << name;
        return value;
    };
    const bench::Programme b08 =
        bench::makeProgramme(bench::ProgrammeRecipe{13708, 8, 1, true, bench::ProgrammeKind::Brief});
    ASSERT_EQ(b08.id, "b08-1-13708L");
    SolutionHistory history;
    Layouter started(b08.project->proposals.front(), 0);
    Layouter withoutStarts(b08.project->proposals.front(), 0);
    Layouter withSpace(oneFloor(), 1);
    Layouter assignment(twoFloorsAnyFloor(), 0);
    withoutStarts.packStartLayout = false;
    withSpace.tuneWithStarts = true;
    assignment.mode = floorAssignmentMode;
    const std::vector<std::string> leanOff = {"alns", "rens", "subnlp", "locks", "zeroobj", "fracdiving"};
    for (Layouter* layouter : {&started, &withoutStarts, &withSpace, &assignment}) {
        layouter->solutions = &history;
        ASSERT_EQ(layouter->buildModel(), SCIP_OKAY);
        ASSERT_TRUE(isFirstLayoutTuningActive(layouter->scip));
        EXPECT_TRUE(ownSettingsKept(layouter->scip));
        for (const std::string& heuristic : leanOff)
            EXPECT_NE(intParam(layouter->scip, "heuristics/" + heuristic + "/freq"), -1) << heuristic;
    }

    for (Layouter* filled : {&started, &withoutStarts}) {
        SCOPED_TRACE(filled == &started ? "with the starts" : "without the starts");
        // The plans' seconds are not what this is about.
        if (FillPlanStart* plans = findFillPlanStart(filled->scip))
            plans->waitSeconds = plans->rootWaitSeconds = 1e9;
        SCIPsetIntParam(filled->scip, "display/verblevel", 0);
        SCIPsetLongintParam(filled->scip, "limits/nodes", 3);
        ASSERT_EQ(SCIPsolve(filled->scip), SCIP_OKAY);
        ASSERT_EQ(SCIPgetStatus(filled->scip), SCIP_STATUS_NODELIMIT) << "the proof goes on below the root";
        ASSERT_TRUE(isFirstLayoutTuningActive(filled->scip));
        EXPECT_TRUE(ownSettingsKept(filled->scip));

        std::vector<std::string> differing;
        SCIP_PARAM** params = SCIPgetParams(filled->scip);
        for (int i = 0; i < SCIPgetNParams(filled->scip); ++i) {
            const std::string name = SCIPparamGetName(params[i]);
            // (The plans' own heuristic is in the instance with the starts only.)
            if (ownParameters.count(name) > 0 || name == "limits/nodes" ||
                SCIPparamGetType(params[i]) != SCIP_PARAMTYPE_INT || SCIPgetParam(withSpace.scip, name.c_str()) == nullptr)
                continue;
            if (intParam(filled->scip, name) != intParam(withSpace.scip, name))
                differing.push_back(name);
        }
        ASSERT_FALSE(differing.empty());
        for (const std::string& name : differing)
            EXPECT_EQ(name.rfind("heuristics/", 0), 0u) << name;
        for (const std::string& heuristic : leanOff)
            EXPECT_EQ(intParam(filled->scip, "heuristics/" + heuristic + "/freq"), -1) << heuristic;
        const std::string completion = "heuristics/completesol/freq";
        EXPECT_EQ(intParam(filled->scip, completion), intParam(withSpace.scip, completion));
        EXPECT_NE(intParam(filled->scip, completion), -1);
    }
}

// Where no start holds a layout, the search has to find the first one after
// all, and gets them on the fixed-floor model with space left free too.
// b07-2-520L has none: its living room wishes the east facade and is deeper
// than the L's east wall is long. (Presolving proves that before the slower
// starts; here the build goes on as for a programme it proves nothing of.)
TEST(FirstLayoutTuning, TheFreeSpaceModelHasThemWhereNoStartHoldsALayout)
{
    const bench::Programme programme =
        bench::makeProgramme(bench::ProgrammeRecipe{520, 7, 2, true, bench::ProgrammeKind::Brief});
    SolutionHistory history;
    Layouter layouter(programme.project->proposals.front(), 1);
    layouter.solutions = &history;
    layouter.presolveBeforeSlowStarts = false;
    ASSERT_EQ(layouter.buildModel(), SCIP_OKAY);
    EXPECT_NE(layouter.slotStart, 2);
    EXPECT_NE(layouter.zoneStart, 2);
    EXPECT_EQ(layouter.completeStartsOffered, 0);
    EXPECT_TRUE(isFirstLayoutTuningActive(layouter.scip));
    EXPECT_FALSE(changedParameters(layouter.scip).empty());
    EXPECT_TRUE(ownSettingsKept(layouter.scip));

    // Without the starts the model keeps the solver's own settings: the
    // proofs measured with the starts off are those of the solver alone.
    Layouter without(programme.project->proposals.front(), 1);
    without.solutions = &history;
    without.packStartLayout = false;
    ASSERT_EQ(without.buildModel(), SCIP_OKAY);
    EXPECT_FALSE(isFirstLayoutTuningActive(without.scip));
}

TEST_P(FirstLayoutTuningTest, IsInForceAfterEveryBuildByDefault)
{
    EXPECT_TRUE(layouter->tuneFirstLayout);
    build();
    EXPECT_TRUE(isFirstLayoutTuningActive(layouter->scip));
    EXPECT_FALSE(changedParameters(layouter->scip).empty());
    EXPECT_TRUE(ownSettingsKept(layouter->scip));

    // A rebuild (as after "Reset") has the settings in force again.
    ASSERT_EQ(layouter->reset(), SCIP_OKAY);
    EXPECT_TRUE(isFirstLayoutTuningActive(layouter->scip));
}

TEST_P(FirstLayoutTuningTest, SwitchedOffTheSolverKeepsItsDefaults)
{
    layouter->tuneFirstLayout = false;
    build();
    EXPECT_FALSE(isFirstLayoutTuningActive(layouter->scip));
    EXPECT_TRUE(changedParameters(layouter->scip).empty()) << listed(changedParameters(layouter->scip));
    EXPECT_TRUE(ownSettingsKept(layouter->scip));
}

TEST_P(FirstLayoutTuningTest, LeavesTheModelAsBuilt)
{
    layouter->tuneFirstLayout = false;
    build();
    const int vars = SCIPgetNOrigVars(layouter->scip);
    const int conss = SCIPgetNOrigConss(layouter->scip);
    const std::set<std::string> names = registryNames(*layouter);

    layouter->tuneFirstLayout = true;
    build();
    EXPECT_EQ(SCIPgetNOrigVars(layouter->scip), vars);
    EXPECT_EQ(SCIPgetNOrigConss(layouter->scip), conss);
    EXPECT_EQ(registryNames(*layouter), names);
}

// Inside one solve: the solve stops at its first solution, which the
// recorder has recorded, and by then the defaults are back.
TEST_P(FirstLayoutTuningTest, TheFirstRecordedLayoutEndsItWithinASolve)
{
    build();
    SCIPsetIntParam(layouter->scip, "limits/solutions", 1);
    solveFor(*layouter, 30.0);
    ASSERT_FALSE(history.empty()) << "no layout within 30 s";
    EXPECT_FALSE(isFirstLayoutTuningActive(layouter->scip));
    EXPECT_TRUE(changedParameters(layouter->scip).empty()) << listed(changedParameters(layouter->scip));
    EXPECT_TRUE(ownSettingsKept(layouter->scip)) << "back to our defaults, not to the solver's";
}

// Through the solve loop: after the slice in which the solver found its first
// layout (a held start may be on the page before) it runs with its defaults,
// and every recorded layout passes the checker.
TEST_P(FirstLayoutTuningTest, TheSolveLoopGoesOnWithTheDefaults)
{
    build();
    std::atomic<bool> stop{false};
    int slices = 0;
    bool activeAfterFirstLayout = true;
    runSolveLoop(*layouter, stop, [&] {
        ++slices;
        if (SCIPgetNSols(layouter->scip) > 0 && !stop) {
            activeAfterFirstLayout = isFirstLayoutTuningActive(layouter->scip);
            stop = true;
        }
        if (slices >= 30)
            stop = true;
    });
    ASSERT_FALSE(history.empty()) << "no layout within 30 slices";
    EXPECT_FALSE(activeAfterFirstLayout);
    EXPECT_TRUE(changedParameters(layouter->scip).empty()) << listed(changedParameters(layouter->scip));
    EXPECT_TRUE(ownSettingsKept(layouter->scip));

    LayoutRules rules = rulesFor(*layouter);
    rules.separation = true;
    const auto problems = checkLayout(proposal, rules);
    EXPECT_TRUE(problems.empty()) << describe(problems);
}

INSTANTIATE_TEST_SUITE_P(Models, FirstLayoutTuningTest, ::testing::ValuesIn(modelCases),
                         [](const ::testing::TestParamInfo<ModelCase>& info) {
                             std::string name = info.param.label;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

} // namespace
