// The start by zones on programmes of the benchmark's population: where it is
// held, its layout passes the independent checker with every rule, and the
// start the search gets changes nothing in a search that finds layouts of
// its own.

#include "support/LayoutChecker.h"
#include "support/LayouterSupport.h"

#include "bench/Programmes.h"
#include "layouter/Layouter.h"
#include "layouter/start/HeldStart.h"
#include "model/Project.h"
#include "model/Proposal.h"

#include <gtest/gtest.h>
#include <scip/scip.h>

#include <string>

namespace {

using bench::ProgrammeKind;
using bench::ProgrammeSpec;

class ZoneStartTest : public ::testing::TestWithParam<ProgrammeSpec> {};

// Planted programmes of 16 to 30 rooms on one and two floors, rectangles and
// an L: the search alone finds no layout for most of them within seconds.
// Two briefs of 22 rooms, a rectangle and an L, whose rows cannot hold the
// rooms without doors: their layouts have those rooms in columns beyond the
// zones (on the L also in its arm), the rooms of the zones otherwise rowed.
TEST_P(ZoneStartTest, ItsLayoutPassesEveryRule)
{
    const bench::Programme programme = bench::makeProgramme(GetParam());
    const auto proposal = programme.project->proposals.front();
    SolutionHistory history;
    Layouter layouter(proposal, 1);
    layouter.solutions = &history;
    // What the zones give, not how soon: a sanitized build sizes them
    // several times slower.
    layouter.startSecondsFactor = 10.0 * kovra_test::budgetFactor();
    ASSERT_EQ(layouter.buildModel(), SCIP_OKAY);
    ASSERT_EQ(layouter.zoneStart, 2) << programme.id << ": the zones' start is held";
    const HeldStart* held = findHeldStart(layouter.scip);
    ASSERT_NE(held, nullptr);
    layouter.applySolution(held->solution());
    kovra_test::LayoutRules rules;
    rules.facades = true;
    rules.doors = true;
    for (const Obstacle& o : layouter.obstacles)
        rules.keepOut.push_back({o.getLevel(), o.getX(), o.getY(), o.getWidth(), o.getHeight()});
    const auto problems = kovra_test::checkLayout(proposal, rules);
    EXPECT_TRUE(problems.empty()) << programme.id << "\n" << kovra_test::describe(problems);
}

INSTANTIATE_TEST_SUITE_P(Population, ZoneStartTest,
                         ::testing::Values(ProgrammeSpec{1, 17, 1, false, ProgrammeKind::Planted},
                                           ProgrammeSpec{7, 20, 1, false, ProgrammeKind::Planted},
                                           ProgrammeSpec{15, 24, 1, false, ProgrammeKind::Planted},
                                           ProgrammeSpec{3, 18, 2, false, ProgrammeKind::Planted},
                                           ProgrammeSpec{5, 22, 2, false, ProgrammeKind::Planted},
                                           ProgrammeSpec{11, 30, 1, false, ProgrammeKind::Planted},
                                           ProgrammeSpec{2, 22, 1, false, ProgrammeKind::Brief},
                                           ProgrammeSpec{20, 22, 1, true, ProgrammeKind::Brief}),
                         [](const auto& info) {
                             return std::string(info.param.kind == ProgrammeKind::Brief ? "brief_" : "") + "rooms" +
                                    std::to_string(info.param.rooms) + "_floors" +
                                    std::to_string(info.param.floors) + "_seed" + std::to_string(info.param.seed);
                         });

// The benchmark's L-shaped house, whose packing breaks a row: completed in a
// copy of the problem and held, it leaves the search (which finds its own
// layouts at once) as it is without a start: the same bounds after the same
// nodes.
TEST(ZoneStart, ACompletedStartLeavesTheSearchAsWithoutIt)
{
    std::vector<std::string> warnings;
    const auto project = bg::Project::load(std::string(KOVRA_SOURCE_DIR) + "/bench/data/03-house-L.xsp", &warnings);
    ASSERT_EQ(project->proposals.size(), 1u);
    struct Run {
        double primal = 0.0, dual = 0.0;
        bool held = false;
    };
    auto run = [&](bool start) {
        SolutionHistory history;
        Layouter layouter(project->proposals.front(), 1);
        layouter.solutions = &history;
        layouter.packStartLayout = start;
        layouter.startSecondsFactor = 10.0 * kovra_test::budgetFactor();
        Run r;
        if (layouter.buildModel() != SCIP_OKAY)
            return r;
        r.held = findHeldStart(layouter.scip) != nullptr;
        // The node limit alone ends both runs, so that they are compared
        // after the same search however slow the build.
        SCIPsetLongintParam(layouter.scip, "limits/nodes", kovra_test::comparedNodes(400, 20));
        kovra_test::solveFor(layouter, 3600.0);
        r.primal = SCIPgetPrimalbound(layouter.scip);
        r.dual = SCIPgetDualbound(layouter.scip);
        return r;
    };
    const Run with = run(true);
    const Run without = run(false);
    EXPECT_TRUE(with.held) << "the packing, completed";
    EXPECT_LT(without.primal, 1e20) << "the search found no layout of its own";
    EXPECT_DOUBLE_EQ(with.primal, without.primal);
    EXPECT_DOUBLE_EQ(with.dual, without.dual);
}

} // namespace
