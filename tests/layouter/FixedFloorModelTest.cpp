// The fixed-floor model: what a build leaves in the solver and the registry,
// and layouts solved by SCIP under a short time limit, checked by the
// independent layout checker.

#include "bench/Programmes.h"
#include "layouter/EventhdlrNewSol.h"
#include "layouter/Layouter.h"
#include "layouter/ModelSupport.h"
#include "layouter/start/StartLayout.h"
#include "model/BuildingParameters.h"
#include "model/Project.h"
#include "support/LayoutChecker.h"
#include "support/LayouterSupport.h"
#include "support/ModelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <scip/cons_nonlinear.h>

#include <stdexcept>

using namespace kovra_test;

namespace {

// Solver time per case: enough for these small models to find a layout; the
// tests never depend on how fast.
constexpr double kSeconds = 5.0;

std::shared_ptr<bg::Proposal> threeRooms()
{
    return makeProposal(makeRectBuilding(10, 8),
                        makeRequirementSet({makeRequirement(0, "Living", 20), makeRequirement(1, "Kitchen", 12),
                                            makeRequirement(2, "Bath", 6)}));
}

TEST(FixedFloorModelTest, RegistersFiveVariablesPerRoomAndTheObjective)
{
    Layouter layouter(threeRooms(), 1);
    ASSERT_EQ(layouter.buildFixedFloorModel(), SCIP_OKAY);
    EXPECT_STREQ(SCIPgetProbName(layouter.scip), "SCIP_Roomwright");
    for (int i = 0; i < 3; ++i)
        for (const char* prefix : {"x", "y", "l", "w", "z"})
            EXPECT_EQ(layouter.variables.count(std::string(prefix) + "__" + std::to_string(i) + "_"), 1u);
    EXPECT_EQ(layouter.variables.count("Constant"), 1u);
    EXPECT_EQ(layouter.variables.count("Quadobj"), 1u);
    for (const auto& [name, var] : layouter.variables)
        EXPECT_EQ(SCIPfindVar(layouter.scip, name.c_str()), var) << name;

    // Default walls: l runs from minLength + 0.2 to maxLength + 0.2, and the
    // shape row (l − t)(w − t) = z has both sides −t².
    const auto [minLength, maxLength] = layouter.requirementSet->getRequirements()[0]->getLengthRange();
    SCIP_VAR* l = layouter.variables.at("l__0_");
    EXPECT_NEAR(SCIPvarGetLbOriginal(l), minLength + 0.2, 1e-12);
    EXPECT_NEAR(SCIPvarGetUbOriginal(l), maxLength + 0.2, 1e-12);
    SCIP_CONS* shape = SCIPfindCons(layouter.scip, "l_w_z_0_");
    ASSERT_NE(shape, nullptr);
    EXPECT_NEAR(SCIPgetLhsNonlinear(shape), -0.04, 1e-12);
    EXPECT_NEAR(SCIPgetRhsNonlinear(shape), -0.04, 1e-12);
    EXPECT_NE(SCIPfindCons(layouter.scip, "QuadobjConstraint"), nullptr);
    EXPECT_NE(SCIPfindEventhdlr(layouter.scip, "New solution"), nullptr);
}

TEST(FixedFloorModelTest, BuildingTwiceLeavesOneModelOneRecorderAndTheSecondRegistry)
{
    auto proposal = threeRooms();
    Layouter layouter(proposal, 1);
    ASSERT_EQ(layouter.buildFixedFloorModel(), SCIP_OKAY);
    const int handlers = SCIPgetNEventhdlrs(layouter.scip);
    proposal->requirementSet->getRequirements().pop_back();
    ASSERT_EQ(layouter.buildFixedFloorModel(), SCIP_OKAY);

    // The same as a first build of the smaller set.
    Layouter fresh(proposal, 1);
    ASSERT_EQ(fresh.buildFixedFloorModel(), SCIP_OKAY);
    EXPECT_EQ(SCIPgetNEventhdlrs(layouter.scip), handlers);
    EXPECT_EQ(SCIPgetNOrigVars(layouter.scip), SCIPgetNOrigVars(fresh.scip));
    EXPECT_EQ(SCIPgetNOrigConss(layouter.scip), SCIPgetNOrigConss(fresh.scip));
    EXPECT_EQ(layouter.variables.size(), fresh.variables.size());
    for (const auto& [name, var] : layouter.variables) {
        EXPECT_EQ(fresh.variables.count(name), 1u) << name;
        EXPECT_EQ(SCIPfindVar(layouter.scip, name.c_str()), var) << name;
    }
    // The live model solves and records through the second registry.
    SolutionHistory history;
    layouter.solutions = &history;
    ASSERT_EQ(layouter.buildFixedFloorModel(), SCIP_OKAY);
    stopAtLayoutWhenSanitized(layouter);
    solveFor(layouter, kSeconds);
    EXPECT_FALSE(history.empty());
}

TEST(FixedFloorModelTest, SolvedLayoutPassesTheCheckerAndEverySolutionCarriesEveryVariable)
{
    auto proposal = threeRooms();
    Layouter layouter(proposal, 1);
    SolutionHistory history;
    layouter.solutions = &history;
    ASSERT_EQ(layouter.buildFixedFloorModel(), SCIP_OKAY);
    stopAtLayoutWhenSanitized(layouter, 2); // two, to compare one with the one before
    solveFor(layouter, kSeconds);

    const std::vector<Solution> solutions = history.snapshot();
    ASSERT_FALSE(solutions.empty()) << "no layout within " << kSeconds << " s";
    for (size_t i = 0; i < solutions.size(); ++i) {
        for (const auto& entry : layouter.variables)
            EXPECT_EQ(solutions[i].values.count(entry.first), 1u) << entry.first << " in solution " << i;
        if (i > 0) {
            EXPECT_LT(solutions[i].objective, solutions[i - 1].objective) << "solution " << i;
        }
    }
    EXPECT_EQ(layouter.currentValues, solutions.back().values);
    // Each solution carries its own objective, not the bound of the one before.
    EXPECT_LT(std::fabs(solutions.front().objective), 1e9);
    EXPECT_DOUBLE_EQ(solutions.back().objective, SCIPgetPrimalbound(layouter.scip));

    layouter.applyBestSolution();
    const auto problems = checkLayout(proposal, rulesFor(layouter));
    EXPECT_TRUE(problems.empty()) << describe(problems);
}

TEST(FixedFloorModelTest, RecorderKeepsEntriesOnlyTheReadBackKnows)
{
    Layouter layouter(threeRooms(), 1);
    SolutionHistory history;
    layouter.solutions = &history;
    ASSERT_EQ(layouter.buildFixedFloorModel(), SCIP_OKAY);
    layouter.currentValues["x__9_"] = 0.0; // entered by an earlier read-back
    stopAtLayoutWhenSanitized(layouter);
    solveFor(layouter, kSeconds);
    ASSERT_FALSE(history.empty());
    for (const Solution& solution : history.snapshot())
        EXPECT_EQ(solution.values.count("x__9_"), 1u);
}

TEST(FixedFloorModelTest, RecorderWithoutHistoryStillTracksTheNewestValues)
{
    Layouter layouter(threeRooms(), 1);
    ASSERT_EQ(layouter.buildFixedFloorModel(), SCIP_OKAY);
    stopAtLayoutWhenSanitized(layouter);
    solveFor(layouter, kSeconds);
    ASSERT_GT(SCIPgetNSols(layouter.scip), 0);
    EXPECT_EQ(layouter.currentValues.size(), layouter.variables.size());
}

// A heuristic that runs before presolving (zero objective) may find the
// first layout before the solve proper begins; the recorder records it all
// the same, so a solve stopped at its first solution has one layout, the
// solver's best.
TEST(FixedFloorModelTest, RecorderRecordsALayoutFoundBeforePresolving)
{
    Layouter layouter(threeRooms(), 1);
    layouter.tuneFirstLayout = false;
    SolutionHistory history;
    layouter.solutions = &history;
    ASSERT_EQ(layouter.buildFixedFloorModel(), SCIP_OKAY);
    ASSERT_EQ(SCIPsetIntParam(layouter.scip, "heuristics/zeroobj/freq", 0), SCIP_OKAY);
    ASSERT_EQ(SCIPsetIntParam(layouter.scip, "limits/solutions", 1), SCIP_OKAY);
    solveFor(layouter, kSeconds);
    ASSERT_GT(SCIPgetNSols(layouter.scip), 0);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_DOUBLE_EQ(history.at(0).objective, SCIPgetSolOrigObj(layouter.scip, SCIPgetBestSol(layouter.scip)));
}

TEST(FixedFloorModelTest, StairsOnTwoFloorsComeBackStacked)
{
    auto proposal = makeProposal(
        makeRectBuilding(10, 8, 2),
        makeRequirementSet({makeRequirement(0, "Stair down", 8, 0, {-1}, "Stair"),
                            makeRequirement(1, "Living", 20, 0), makeRequirement(2, "Stair up", 8, 1, {-1}, "Stair"),
                            makeRequirement(3, "Study", 12, 1)}));
    Layouter layouter(proposal, 1);
    SolutionHistory history;
    layouter.solutions = &history;
    ASSERT_EQ(layouter.buildFixedFloorModel(), SCIP_OKAY);
    stopAtLayoutWhenSanitized(layouter);
    solveFor(layouter, kSeconds);
    ASSERT_FALSE(history.empty()) << "no layout within " << kSeconds << " s";
    layouter.applyBestSolution();
    const auto problems = checkLayout(proposal, rulesFor(layouter));
    EXPECT_TRUE(problems.empty()) << describe(problems);
    EXPECT_EQ(proposal->getRooms()[2]->level, 1);
}

TEST(FixedFloorModelTest, EmptyRequirementSetHasOnlyTheObjectiveAndOneFillRowPerLevel)
{
    struct Case {
        int allowFreeSpace;
        SCIP_STATUS status;
    };
    for (const Case c : {Case{0, SCIP_STATUS_INFEASIBLE}, Case{1, SCIP_STATUS_OPTIMAL}}) {
        auto proposal = makeProposal(makeRectBuilding(10, 8, 2), makeRequirementSet({}));
        Layouter layouter(proposal, c.allowFreeSpace);
        ASSERT_EQ(layouter.buildFixedFloorModel(), SCIP_OKAY);
        EXPECT_EQ(layouter.variables.size(), 2u);
        EXPECT_EQ(SCIPgetNOrigVars(layouter.scip), 2);
        EXPECT_EQ(SCIPgetNOrigConss(layouter.scip), 3) << "QuadobjConstraint and one fill row per level";
        const SCIP_STATUS status = solveFor(layouter, kSeconds);
        if (c.status == SCIP_STATUS_INFEASIBLE) {
            EXPECT_TRUE(status == SCIP_STATUS_INFEASIBLE || status == SCIP_STATUS_INFORUNBD) << status;
        } else {
            EXPECT_EQ(status, SCIP_STATUS_OPTIMAL);
            // The optimum is the total usable area of both floors.
            const double usable = (10 - 0.52) * (8 - 0.52);
            EXPECT_NEAR(SCIPgetPrimalbound(layouter.scip), 2 * usable, 1e-6);
        }
    }
}

TEST(FixedFloorModelTest, RequirementOnAMissingLevelEndsTheBuildNamingTheLevel)
{
    auto proposal = makeProposal(makeRectBuilding(10, 8),
                                 makeRequirementSet({makeRequirement(0, "Living", 20), makeRequirement(1, "Attic", 9, 4)}));
    Layouter layouter(proposal, 1);
    try {
        layouter.buildFixedFloorModel();
        FAIL() << "expected std::out_of_range";
    } catch (const std::out_of_range& error) {
        EXPECT_NE(std::string(error.what()).find("level 4"), std::string::npos) << error.what();
    }
    EXPECT_EQ(layouter.variables.count("x__0_"), 1u);
    EXPECT_EQ(layouter.variables.count("x__1_"), 0u);
}

TEST(FixedFloorModelTest, FloorThatVanishesInsideItsWallsEndsTheBuild)
{
    auto proposal = makeProposal(makeRectBuilding(0.4, 8), makeRequirementSet({}));
    Layouter layouter(proposal, 1);
    EXPECT_THROW(layouter.buildFixedFloorModel(), std::runtime_error);
}

// "Fill All" on: two rooms side by side that cover the floor exactly are a
// layout of the model, and so is nothing that leaves part of it free. The
// filled floor is stated twice, as the rooms' products and through their
// net areas and extents; the two must agree to the last square centimetre.
TEST(FixedFloorModelTest, FillAllAcceptsRoomsThatCoverTheFloorExactly)
{
    auto proposal = makeProposal(makeRectBuilding(10, 8),
                                 makeRequirementSet({makeRequirement(0, "Living", 34), makeRequirement(1, "Kitchen", 34)}));
    Layouter layouter(proposal, 0);
    ASSERT_EQ(layouter.buildFixedFloorModel(), SCIP_OKAY);
    const double t = getBuildingParameters().innerWallStrength;
    const modelsupport::FloorData floors = modelsupport::computeFloorData(
        proposal->getBuilding()->getFloors(), getBuildingParameters().outerWallStrength - 0.5 * t);
    const BoundingBox box = floors.box(0);
    const double width = box.max.x - box.min.x, depth = box.max.y - box.min.y;
    for (const double gap : {0.0, 0.1}) {
        SCOPED_TRACE(gap);
        const std::vector<startlayout::PackedRoom> rooms = {
            {0, box.min.x, box.min.y, 4.0, depth},
            {1, box.min.x + 4.0 + gap, box.min.y, width - 4.0 - gap, depth},
        };
        const auto values = startlayout::modelValues(layouter.requirementSet->getRequirements(), rooms, {}, t,
                                                     getBuildingParameters().doorWidth);
        bool accepted = false;
        ASSERT_EQ(startlayout::offerCompleteSolution(layouter.scip, layouter.variables, values, accepted), SCIP_OKAY);
        EXPECT_EQ(accepted, gap == 0.0);
    }
}

// "Fill All" on an L floor: a room along the south wall reaches past the
// inner corner under the other arm, and the arm's room stands on the wall
// that ends there. Each wall between two outer corners must be covered by
// the rooms standing on it, and these two rooms do cover them; a room a
// little short of the west wall leaves it uncovered (and the floor unfilled).
TEST(FixedFloorModelTest, FillAllAcceptsAnLFloorTiledPastItsInnerCorner)
{
    const double t = getBuildingParameters().innerWallStrength;
    const modelsupport::FloorData floors = modelsupport::computeFloorData(
        makeLShapedBuilding(12, 10, 4, 4)->getFloors(), getBuildingParameters().outerWallStrength - 0.5 * t);
    const BoundingBox box = floors.box(0);
    // The inner corner: the one point of the outline inside its box.
    Vec2 corner;
    for (const PolygonEdge& edge : floors.polygons.at(0).getEdges())
        if (edge.start.x > box.min.x + 1e-9 && edge.start.x < box.max.x - 1e-9 && edge.start.y > box.min.y + 1e-9 &&
            edge.start.y < box.max.y - 1e-9)
            corner = edge.start;
    ASSERT_GT(corner.x, box.min.x);
    const double southDepth = corner.y - box.min.y, armWidth = corner.x - box.min.x;
    const double armDepth = box.max.y - corner.y, width = box.max.x - box.min.x;
    const auto net = [t](double l, double w) { return (l - t) * (w - t); };
    auto proposal = makeProposal(makeLShapedBuilding(12, 10, 4, 4),
                                 makeRequirementSet({makeRequirement(0, "Living", net(width, southDepth)),
                                                     makeRequirement(1, "Study", net(armWidth, armDepth))}));
    Layouter layouter(proposal, 0);
    ASSERT_EQ(layouter.buildFixedFloorModel(), SCIP_OKAY);
    std::vector<startlayout::ObstacleBox> obstacles;
    for (const Obstacle& o : layouter.obstacles)
        obstacles.push_back({o.getLevel(), o.getX(), o.getY(), o.getWidth(), o.getHeight()});
    for (const double shortBy : {0.0, 0.05}) {
        SCOPED_TRACE(shortBy);
        const std::vector<startlayout::PackedRoom> rooms = {
            {0, box.min.x, box.min.y, width, southDepth},
            {1, box.min.x, corner.y, armWidth, armDepth - shortBy},
        };
        const auto values = startlayout::modelValues(layouter.requirementSet->getRequirements(), rooms, obstacles, t,
                                                     getBuildingParameters().doorWidth);
        bool accepted = false;
        ASSERT_EQ(startlayout::offerCompleteSolution(layouter.scip, layouter.variables, values, accepted), SCIP_OKAY);
        EXPECT_EQ(accepted, shortBy == 0.0);
    }
}

// A school wing of 22 rooms whose four corridors step down the floor's
// depth, each meeting the next at a corner, so that the classroom at the
// second corridor's end reaches the east facade it wishes (a programme of
// the benchmark's population: its rooms with doors laid out by the search
// alone after fourteen minutes, the four others by hand; the starts lay
// corridors in one band and find none). The layout the file holds
// is a layout of the model; the classroom short of the facade, or of its
// corridor's door, is not.
TEST(FixedFloorModelTest, CorridorsSteppingDownTheFloorAreALayout)
{
    std::vector<std::string> warnings;
    const auto project =
        bg::Project::load(std::string(KOVRA_SOURCE_DIR) + "/bench/data/laid/b22-1-51302.xsp", &warnings);
    ASSERT_EQ(project->proposals.size(), 1u);
    const auto proposal = project->proposals.front();
    Layouter layouter(proposal, 1);
    ASSERT_EQ(layouter.buildFixedFloorModel(), SCIP_OKAY);
    std::vector<startlayout::PackedRoom> laid;
    int classroom = -1;
    for (const auto& room : proposal->rooms) {
        if (room->name == "Classroom 13")
            classroom = static_cast<int>(laid.size());
        laid.push_back({room->index, room->position.x, room->position.y, room->size.x, room->size.y});
    }
    ASSERT_EQ(laid.size(), 22u);
    ASSERT_GE(classroom, 0);
    const double t = getBuildingParameters().innerWallStrength;
    // The classroom 30 cm shorter at one end or the other, within its limits.
    struct Case {
        const char* name;
        double west, east; // how far each end moves in
        bool layout;
    };
    const Case cases[] = {
        {"as laid", 0.0, 0.0, true},
        {"short of the east facade", 0.0, 0.3, false},
        {"clear of its corridor's end, and its door", 0.3, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<startlayout::PackedRoom> rooms = laid;
        startlayout::PackedRoom& room = rooms[static_cast<std::size_t>(classroom)];
        room.x += c.west;
        room.l -= c.west + c.east;
        const auto values = startlayout::modelValues(layouter.requirementSet->getRequirements(), rooms, {}, t,
                                                     getBuildingParameters().doorWidth);
        bool accepted = false;
        ASSERT_EQ(startlayout::offerCompleteSolution(layouter.scip, layouter.variables, values, accepted), SCIP_OKAY);
        EXPECT_EQ(accepted, c.layout);
    }
}

// A brief of eight rooms on an L floor they must fill, which has layouts
// (the best about 3.91). The solver's knapsack cover cuts, made at the root
// from aggregated rows, declared it to have none there when presolving did
// not probe, and otherwise claimed optima of 10.9 and 12.5 as proven. Every
// instance of ours keeps them off.
TEST(FixedFloorModelTest, FilledLFloorKeepsItsLayoutsAtTheRoot)
{
    const bench::Programme programme =
        bench::makeProgramme(bench::ProgrammeRecipe{4, 8, 1, true, bench::ProgrammeKind::Brief});
    ASSERT_EQ(programme.id, "b08-1-004L");
    Layouter layouter(programme.project->proposals.front(), 0);
    layouter.tuneFirstLayout = false;
    ASSERT_EQ(layouter.buildFixedFloorModel(), SCIP_OKAY);
    SCIP* scip = layouter.scip;
    ASSERT_EQ(SCIPsetIntParam(scip, "display/verblevel", 0), SCIP_OKAY);
    ASSERT_EQ(SCIPsetIntParam(scip, "propagating/probing/maxprerounds", 0), SCIP_OKAY);
    ASSERT_EQ(SCIPsetLongintParam(scip, "limits/nodes", 1), SCIP_OKAY);
    ASSERT_EQ(SCIPsolve(scip), SCIP_OKAY);
    EXPECT_NE(SCIPgetStatus(scip), SCIP_STATUS_INFEASIBLE) << "a floor with layouts declared to have none";
    EXPECT_EQ(SCIPgetStatus(scip), SCIP_STATUS_NODELIMIT);
}

} // namespace
