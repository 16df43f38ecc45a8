// The example projects under examples/: each file is what its builder writes,
// opens without a warning, builds the model "Start" builds and yields a sound
// layout after a short solve.
//
// To write the files again after changing an example (every save hands out
// new ids, so the files change as a whole):
//   KOVRA_WRITE_EXAMPLES=examples build/.../tests/test_layouter --gtest_filter='Example*'
// from the repository's top folder.

#include "layouter/Layouter.h"
#include "model/Building.h"
#include "model/Constants.h"
#include "model/Project.h"
#include "model/Proposal.h"
#include "model/Requirement.h"
#include "support/ExampleProjects.h"
#include "support/FileSupport.h"
#include "support/LayoutChecker.h"
#include "support/LayouterSupport.h"

#include <gtest/gtest.h>
#include <scip/scip.h>
#include <scip/scipdefplugins.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <map>
#include <set>
#include <vector>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using namespace kovra_test;

// The solver's time limit per example: only a bound. The solve stops at the
// first recorded layout; the test asserts nothing about when that comes.
constexpr double kSeconds = 60.0;

std::string examplePath(const std::string& file)
{
    return std::string(KOVRA_SOURCE_DIR) + "/examples/" + file;
}

class ExampleProjectTest : public ::testing::TestWithParam<ExampleInfo> {};

TEST_P(ExampleProjectTest, FileIsWhatItsBuilderWrites)
{
    const std::string file = GetParam().file;
    const auto project = makeExampleProject(file);
    if (const char* folder = std::getenv("KOVRA_WRITE_EXAMPLES"))
        project->saveToFile(std::string(folder) + "/" + file);
    std::stringstream written;
    project->saveToStream(written);
    EXPECT_EQ(maskIds(readText(examplePath(file))), maskIds(written.str()))
        << file << " differs from its builder; write it again (see the top of this file)";
}

TEST_P(ExampleProjectTest, OpensBuildsAndSolvesToASoundLayout)
{
    const std::string file = GetParam().file;
    std::vector<std::string> warnings;
    const auto project = bg::Project::load(examplePath(file), &warnings);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_EQ(project->buildings.size(), 1u);
    ASSERT_EQ(project->requirementSets.size(), 1u);
    ASSERT_EQ(project->proposals.size(), 1u);
    const auto proposal = project->proposals.front();
    ASSERT_EQ(proposal->building, project->buildings.front());
    ASSERT_EQ(proposal->requirementSet, project->requirementSets.front());
    ASSERT_EQ(proposal->getRooms().size(), proposal->requirementSet->getRequirements().size());
    for (const auto& room : proposal->getRooms())
        EXPECT_EQ(room->size.x * room->size.y, 0.0) << file << ": the proposal is meant unsolved";

    bool anyFloorRoom = false;
    for (const auto& requirement : proposal->requirementSet->getRequirements())
        anyFloorRoom = anyFloorRoom || requirement->getLevel() == bg::anyFloor;

    // As "Start" with "Fill All" off: rooms may leave space free.
    Layouter layouter(proposal, 1);
    SolutionHistory history;
    layouter.solutions = &history;
    layouter.mode = anyFloorRoom ? floorAssignmentMode : fixedFloorMode;
    ASSERT_EQ(layouter.buildModel(), SCIP_OKAY) << file;
    SCIPsetIntParam(layouter.scip, "limits/solutions", 1);
    solveFor(layouter, kSeconds);
    ASSERT_FALSE(history.empty()) << file << ": no layout within " << kSeconds << " s of solving";
    layouter.applyBestSolution();

    LayoutRules rules = rulesFor(layouter);
    rules.facades = true;
    rules.doors = true;
    const auto problems = checkLayout(proposal, rules);
    EXPECT_TRUE(problems.empty()) << file << ":\n" << describe(problems);
}

// A quadratic row's terms: each product of variables (their places in the
// problem, a square twice) with its coefficient, the constant under the
// empty product. Built and read from a file, a row's expression may differ
// in form ((c·u)·v or c·(u·v), terms in another order); its terms do not.
// Empty where the expression is not a sum of such products.
std::map<std::vector<int>, double> termsOf(SCIP* scip, SCIP_EXPR* expr)
{
    std::map<std::vector<int>, double> terms;
    auto product = [&](SCIP_EXPR* e, double coef, std::vector<int>& vars) {
        if (SCIPisExprVar(scip, e)) {
            vars.push_back(SCIPvarGetProbindex(SCIPgetVarExprVar(e)));
            return coef;
        }
        if (SCIPisExprPower(scip, e) && SCIPgetExponentExprPow(e) == 2.0 && SCIPisExprVar(scip, SCIPexprGetChildren(e)[0])) {
            const int at = SCIPvarGetProbindex(SCIPgetVarExprVar(SCIPexprGetChildren(e)[0]));
            vars.insert(vars.end(), {at, at});
            return coef;
        }
        if (!SCIPisExprProduct(scip, e))
            return std::nan("");
        coef *= SCIPgetCoefExprProduct(e);
        for (int k = 0; k < SCIPexprGetNChildren(e); ++k) {
            SCIP_EXPR* factor = SCIPexprGetChildren(e)[k];
            if (SCIPisExprValue(scip, factor))
                coef *= SCIPgetValueExprValue(factor);
            else if (SCIPisExprVar(scip, factor))
                vars.push_back(SCIPvarGetProbindex(SCIPgetVarExprVar(factor)));
            else
                return std::nan("");
        }
        return coef;
    };
    if (!SCIPisExprSum(scip, expr))
        return terms;
    terms[{}] = SCIPgetConstantExprSum(expr);
    for (int k = 0; k < SCIPexprGetNChildren(expr); ++k) {
        std::vector<int> vars;
        const double coef = product(SCIPexprGetChildren(expr)[k], SCIPgetCoefsExprSum(expr)[k], vars);
        std::sort(vars.begin(), vars.end());
        if (std::isnan(coef) || vars.empty())
            return {};
        terms[vars] += coef;
    }
    return terms;
}

// The model written to a file and read back is the model built, every bound,
// coefficient and side bit for bit, so that SCIP's command line on the
// written file searches as the application does. Bounds a bit off the
// decimal the file holds (as 0.1 + 0.2 is not 0.3) sent the two down
// different paths: the bungalow's proof took 557 nodes in the application
// and 462 read back.
TEST_P(ExampleProjectTest, TheModelAFileHoldsIsTheModelBuilt)
{
    const std::string file = GetParam().file;
    const auto project = bg::Project::load(examplePath(file));
    const auto proposal = project->proposals.front();
    bool anyFloorRoom = false;
    for (const auto& requirement : proposal->requirementSet->getRequirements())
        anyFloorRoom = anyFloorRoom || requirement->getLevel() == bg::anyFloor;
    for (const int allowFreeSpace : {1, 0}) {
        SCOPED_TRACE(file + (allowFreeSpace ? ", Fill All off" : ", Fill All on"));
        Layouter layouter(proposal, allowFreeSpace);
        layouter.mode = anyFloorRoom ? floorAssignmentMode : fixedFloorMode;
        ASSERT_EQ(layouter.buildModel(), SCIP_OKAY);
        ScratchFolder folder;
        const std::string path = folder.file("model.cip");
        ASSERT_EQ(SCIPwriteOrigProblem(layouter.scip, path.c_str(), "cip", TRUE), SCIP_OKAY);

        SCIP* read = nullptr;
        ASSERT_EQ(SCIPcreate(&read), SCIP_OKAY);
        std::unique_ptr<SCIP*, void (*)(SCIP**)> owner(&read, [](SCIP** s) { SCIPfree(s); });
        ASSERT_EQ(SCIPincludeDefaultPlugins(read), SCIP_OKAY);
        SCIPsetIntParam(read, "display/verblevel", 0);
        ASSERT_EQ(SCIPreadProb(read, path.c_str(), nullptr), SCIP_OKAY);

        auto same = [](double u, double v) { return std::memcmp(&u, &v, sizeof u) == 0 || (u == 0.0 && v == 0.0); };
        const int n = SCIPgetNOrigVars(layouter.scip);
        ASSERT_EQ(SCIPgetNOrigVars(read), n);
        int differing = 0; // reported, five at most
        for (int k = 0; k < n && differing < 5; ++k) {
            SCIP_VAR* u = SCIPgetOrigVars(layouter.scip)[k];
            SCIP_VAR* v = SCIPgetOrigVars(read)[k];
            if (!same(SCIPvarGetLbOriginal(u), SCIPvarGetLbOriginal(v)) ||
                !same(SCIPvarGetUbOriginal(u), SCIPvarGetUbOriginal(v)) || !same(SCIPvarGetObj(u), SCIPvarGetObj(v))) {
                ++differing;
                ADD_FAILURE() << "variable " << k << " (" << SCIPvarGetName(u) << ") differs read back";
            }
        }
        EXPECT_TRUE(same(SCIPgetOrigObjoffset(layouter.scip), SCIPgetOrigObjoffset(read)));
        const int m = SCIPgetNOrigConss(layouter.scip);
        ASSERT_EQ(SCIPgetNOrigConss(read), m);
        for (int k = 0; k < m && differing < 5; ++k) {
            SCIP_CONS* c = SCIPgetOrigConss(layouter.scip)[k];
            SCIP_CONS* d = SCIPgetOrigConss(read)[k];
            const std::string kind = SCIPconshdlrGetName(SCIPconsGetHdlr(c));
            ASSERT_EQ(kind, SCIPconshdlrGetName(SCIPconsGetHdlr(d))) << "row " << k;
            std::string why;
            if (kind == "linear") {
                const int terms = SCIPgetNVarsLinear(layouter.scip, c);
                ASSERT_EQ(SCIPgetNVarsLinear(read, d), terms) << "row " << k;
                bool alike = same(SCIPgetLhsLinear(layouter.scip, c), SCIPgetLhsLinear(read, d)) &&
                             same(SCIPgetRhsLinear(layouter.scip, c), SCIPgetRhsLinear(read, d));
                for (int j = 0; j < terms; ++j)
                    alike = alike && same(SCIPgetValsLinear(layouter.scip, c)[j], SCIPgetValsLinear(read, d)[j]);
                if (!alike)
                    why = "a coefficient or side";
            } else if (kind == "nonlinear") {
                if (!same(SCIPgetLhsNonlinear(c), SCIPgetLhsNonlinear(d)) ||
                    !same(SCIPgetRhsNonlinear(c), SCIPgetRhsNonlinear(d)))
                    why = "a side";
                else {
                    const auto built = termsOf(layouter.scip, SCIPgetExprNonlinear(c));
                    const auto back = termsOf(read, SCIPgetExprNonlinear(d));
                    if (built.empty() || built.size() != back.size())
                        why = "its terms";
                    for (const auto& [vars, coef] : built)
                        if (back.count(vars) == 0 || !same(coef, back.at(vars)))
                            why = "a coefficient";
                }
            } else {
                why = "a kind of row this test does not compare";
            }
            if (!why.empty()) {
                ++differing;
                ADD_FAILURE() << "row " << k << " (" << kind << ") differs read back: " << why;
            }
        }
    }
}

TEST_P(ExampleProjectTest, EveryRoomCanBeEnteredFromTheEntrance)
{
    const std::string file = GetParam().file;
    const auto project = bg::Project::load(examplePath(file));
    const auto& requirements = project->requirementSets.front()->getRequirements();
    // Doors join rooms both ways; the stair rooms of all floors are one stair.
    std::map<int, std::set<int>> joined;
    std::vector<int> stairs;
    std::vector<int> reached;
    for (const auto& requirement : requirements) {
        for (int other : requirement->connectedIndices()) {
            joined[requirement->index].insert(other);
            joined[other].insert(requirement->index);
        }
        if (requirement->roomType == "Stair")
            stairs.push_back(requirement->index);
        if (requirement->roomType == "Entrance")
            reached.push_back(requirement->index);
    }
    for (int stair : stairs)
        joined[stair].insert(stairs.begin(), stairs.end());
    ASSERT_FALSE(reached.empty()) << file << " has no entrance";
    std::set<int> seen(reached.begin(), reached.end());
    while (!reached.empty()) {
        const int room = reached.back();
        reached.pop_back();
        for (int next : joined[room])
            if (seen.insert(next).second)
                reached.push_back(next);
    }
    for (const auto& requirement : requirements)
        EXPECT_TRUE(seen.count(requirement->index)) << file << ": " << requirement->name << " has no way in";
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleProjectTest, ::testing::ValuesIn(examples()),
                         [](const ::testing::TestParamInfo<ExampleInfo>& info) {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             std::string result;
                             for (char ch : name)
                                 if (std::isalnum(static_cast<unsigned char>(ch)))
                                     result += ch;
                             return result;
                         });

} // namespace
