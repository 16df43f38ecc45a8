// The benchmark's population of programmes: a planted programme is known to
// have a layout only if its planted rooms pass every rule of the checker,
// and the same seed must give the same programme.

#include "bench/Programmes.h"
#include "model/Proposal.h"
#include "model/Requirement.h"
#include "support/LayoutChecker.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using bench::ProgrammeKind;
using bench::ProgrammeRecipe;

// The fixture holds no state: each recipe builds its own programme inside the test, so cases can
// run alone or in any order.
class PlantedProgrammeTest : public ::testing::TestWithParam<ProgrammeRecipe> {};

TEST_P(PlantedProgrammeTest, PlantedLayoutPassesEveryRule)
{
    const bench::Programme programme = bench::makeProgramme(GetParam());
    const auto& proposal = programme.project->proposals.front();
    // A fatal check, as are the next line's: a wrong room count would make the comparison of
    // planted rooms with the proposal's meaningless.
    ASSERT_EQ(proposal->getRooms().size(), static_cast<std::size_t>(GetParam().rooms)) << programme.id;
    ASSERT_EQ(programme.planted.size(), proposal->getRooms().size());
    // The checker below reads the proposal and not the planted list, so the planted rooms have to
    // be placed first.
    bench::placePlanted(programme);
    kovra_test::LayoutRules rules;
    rules.facades = true;
    rules.doors = true;
    const auto problems = kovra_test::checkLayout(proposal, rules);
    EXPECT_TRUE(problems.empty()) << programme.id << "\n" << kovra_test::describe(problems);
    EXPECT_GE(programme.fill, 0.6) << programme.id;
    EXPECT_LE(programme.fill, 1.0) << programme.id;

    // What makes it a programme of the population: an entrance, a stair on
    // every floor of a multi-storey building, corridors within their limits,
    // some doors and some facade wish.
    int entrances = 0, doors = 0, wishes = 0;
    // A set, so that two stairs on one floor count once and cannot make up for a floor that has
    // none.
    std::set<int> stairLevels;
    for (const auto& requirement : proposal->requirementSet->getRequirements()) {
        entrances += requirement->getRoomType() == "Entrance";
        if (requirement->getRoomType() == "Stair")
            stairLevels.insert(requirement->getLevel());
        doors += static_cast<int>(requirement->connectedIndices().size());
        // Only the first boundary entry is looked at, and front() needs the list to hold at least
        // one; "whatever" means no wish.
        wishes += requirement->getBoundaries().front() != "whatever";
        if (requirement->getRoomType() == "Corridor") {
            EXPECT_LE(requirement->getAreaErrorRange().second, 8.0);
            EXPECT_GE(requirement->getLengthRange().first, 2.5);
            EXPECT_LE(requirement->getLengthRange().second, 8.0);
        }
    }
    EXPECT_EQ(entrances, 1) << programme.id;
    if (GetParam().floors > 1) {
        EXPECT_EQ(stairLevels.size(), static_cast<std::size_t>(GetParam().floors)) << programme.id;
    }
    // Integer division: a programme of 9 rooms needs at least 4 doors.
    EXPECT_GE(doors, GetParam().rooms / 2) << programme.id;
    EXPECT_GE(wishes, 1) << programme.id;
}

// A seed is used up only when a recipe is added. The first loops give 21 pairs of rooms and
// floors, each with and without the L, so seeds 1 to 42; the mirrored ones take 43 to 48. Adding a
// size in the middle shifts the seeds of all recipes after it, and so changes their programmes.
std::vector<ProgrammeRecipe> plantedRecipes()
{
    std::vector<ProgrammeRecipe> recipes;
    unsigned seed = 1;
    // Each floor must have six rooms on average: 9 rooms come on one storey only, 12 on one or
    // two, 20 on up to three.
    for (int rooms : {6, 9, 12, 16, 20, 24, 30, 35, 40})
        for (int floors : {1, 2, 3})
            for (bool lShaped : {false, true})
                if (rooms >= 6 * floors)
                    recipes.push_back({seed++, rooms, floors, lShaped, ProgrammeKind::Planted});
    // Mirrored: the missing corner elsewhere, the facade wishes with it.
    for (int mirror : {1, 2, 3})
        for (int rooms : {12, 24})
            recipes.push_back({seed++, rooms, 2, true, ProgrammeKind::Planted, mirror});
    return recipes;
}

INSTANTIATE_TEST_SUITE_P(Population, PlantedProgrammeTest, ::testing::ValuesIn(plantedRecipes()),
                         [](const auto& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores. The mirror suffix keeps rooms12_floors2_L_mirror1
                             // apart from the unmirrored rooms12_floors2_L.
                             return "rooms" + std::to_string(info.param.rooms) + "_floors" +
                                    std::to_string(info.param.floors) + (info.param.lShaped ? "_L" : "_rect") +
                                    (info.param.mirror ? "_mirror" + std::to_string(info.param.mirror) : "");
                         });

TEST(ProgrammeTest, SameSeedSameProgrammeAndBriefsHaveTheirRoomCount)
{
    for (ProgrammeKind kind : {ProgrammeKind::Planted, ProgrammeKind::Brief}) {
        const ProgrammeRecipe recipe{7, 24, 2, true, kind};
        // Two separate builds from one recipe, so anything carried over from the first to the
        // second would show as a difference.
        const bench::Programme a = bench::makeProgramme(recipe), b = bench::makeProgramme(recipe);
        const auto& ra = a.project->proposals.front()->requirementSet->getRequirements();
        const auto& rb = b.project->proposals.front()->requirementSet->getRequirements();
        ASSERT_EQ(ra.size(), 24u);
        // Fatal, because the loop indexes both lists by the first one's size.
        ASSERT_EQ(ra.size(), rb.size());
        for (std::size_t i = 0; i < ra.size(); ++i) {
            EXPECT_EQ(ra[i]->getLengthRange(), rb[i]->getLengthRange());
            EXPECT_EQ(ra[i]->getAdjacency(), rb[i]->getAdjacency());
        }
    }
}

} // namespace
