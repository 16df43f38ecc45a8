// Where the floors must be filled, presolving is asked before the plans
// whether any layout exists; that question leaves the search as it was.

#include "support/LayouterSupport.h"

#include "bench/Programmes.h"
#include "layouter/Layouter.h"
#include "model/Project.h"
#include "model/Proposal.h"

#include <gtest/gtest.h>
#include <scip/scip.h>

namespace {

using bench::ProgrammeKind;
using bench::ProgrammeRecipe;

// Presolving asks before the fill plans whether the floors can be filled at all,
// with no heuristic running: one (the zero-objective heuristic) had found a
// layout there that outlived the question as the search's incumbent, and
// the proof then searched 77 nodes against 24 without the starts.
TEST(FillPlanStart, TheQuestionToPresolvingLeavesNoLayoutBehind)
{
    const bench::Programme programme = bench::makeProgramme(ProgrammeRecipe{13703, 11, 2, false, ProgrammeKind::Planted});
    ASSERT_EQ(programme.id, "p11-2-13703");
    SolutionHistory history;
    Layouter layouter(programme.project->proposals.front(), 0);
    layouter.solutions = &history;
    ASSERT_EQ(layouter.buildModel(), SCIP_OKAY);
    ASSERT_EQ(SCIPgetStage(layouter.scip), SCIP_STAGE_PROBLEM);
    EXPECT_EQ(SCIPgetNSols(layouter.scip), 0);
    EXPECT_TRUE(history.empty());
    int zeroObjective = 0;
    ASSERT_EQ(SCIPgetIntParam(layouter.scip, "heuristics/zeroobj/freq", &zeroObjective), SCIP_OKAY);
    EXPECT_NE(zeroObjective, -1) << "the heuristics' frequencies as they were";
}

} // namespace
