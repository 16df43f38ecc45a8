/*
 * Checks the rules behind the project tree's context menu without opening a window: which entries
 * a clicked item offers, when an object may be deleted, and what a duplicate contains. The menu
 * rules are one parameterised test run over a table of cases. The deletion and duplication tests
 * each build a fresh project from a shared fixture in which one building and one requirement set
 * are in use and another of each is not.
 */
#include "app/RibbonTable.h"
#include "shell/ProjectTreeRules.h"

#include "model/Building.h"
#include "model/Project.h"
#include "model/Proposal.h"
#include "model/Requirement.h"
#include "model/Site.h"
#include "support/FileSupport.h"
#include "support/ModelFixtures.h"
#include "support/SamePolygon.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace kovra_test;

struct MenuCase {
    // Serves as the failure message and, with spaces turned into underscores, as the test's name,
    // so it must be unique and hold only letters, digits, underscores and spaces.
    const char* what;
    TreeItemKind item;
    TreeObjectKind object;
    std::vector<TreeMenuEntry> entries;
};

const TreeMenuEntry separator{TREE_MENU_SEPARATOR, ""};
const TreeMenuEntry rename{ID_RENAME_OBJECT, "Rename"};
const TreeMenuEntry remove{ID_DELETE_OBJECT, "Delete"};
const TreeMenuEntry duplicate{ID_DUPLICATE_OBJECT, "Duplicate"};

class TreeMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(TreeMenu, OffersTheEntriesOfTheClickedItem)
{
    const MenuCase& c = GetParam();
    EXPECT_EQ(treeMenuEntries(c.item, c.object), c.entries) << c.what;
}

// Buildings and requirement sets can be duplicated, proposals and sites cannot. An object's menu
// starts with the entries of its group and adds its own after the separator. A click on nothing
// gives an empty list.
INSTANTIATE_TEST_SUITE_P(
    Items, TreeMenu,
    ::testing::Values(
        MenuCase{"root", TreeItemKind::Root, TreeObjectKind::None, {{ID_RENAME_PROJECT, "Rename Project"}}},
        MenuCase{"buildings", TreeItemKind::Buildings, TreeObjectKind::None, {{ID_NEW_BUILDING, "New building..."}}},
        MenuCase{"requirement sets",
                 TreeItemKind::RequirementSets,
                 TreeObjectKind::None,
                 {{ID_NEW_REQUIREMENT_SET, "New requirements..."},
                  {ID_IMPORT_REQUIREMENT_SET, "Import requirements..."}}},
        MenuCase{"proposals", TreeItemKind::Proposals, TreeObjectKind::None, {{ID_NEW_PROPOSAL, "New proposal..."}}},
        MenuCase{"sites", TreeItemKind::Sites, TreeObjectKind::None, {{ID_NEW_SITE, "New site..."}}},
        MenuCase{"building",
                 TreeItemKind::Object,
                 TreeObjectKind::Building,
                 {{ID_NEW_BUILDING, "New building..."}, separator, rename, remove, duplicate}},
        MenuCase{"requirement set",
                 TreeItemKind::Object,
                 TreeObjectKind::RequirementSet,
                 {{ID_NEW_REQUIREMENT_SET, "New requirements..."},
                  {ID_IMPORT_REQUIREMENT_SET, "Import requirements..."},
                  separator,
                  rename,
                  remove,
                  duplicate}},
        MenuCase{"proposal",
                 TreeItemKind::Object,
                 TreeObjectKind::Proposal,
                 {{ID_NEW_PROPOSAL, "New proposal..."}, separator, rename, remove}},
        MenuCase{"site", TreeItemKind::Object, TreeObjectKind::Site, {{ID_NEW_SITE, "New site..."}, separator, rename, remove}},
        MenuCase{"nothing", TreeItemKind::None, TreeObjectKind::None, {}}),
    [](const auto& info) {
        std::string name = info.param.what;
        // GoogleTest rejects spaces in parameter names: "requirement sets" becomes
        // requirement_sets.
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// A project whose proposal uses the first building and the set, and whose
// site stands on the first building too.
struct UsedProject {
    // The member initialisers below have run before this body, so house, shed, brief and spare
    // already exist here.
    UsedProject()
    {
        project.addBuilding(house);
        project.addBuilding(shed);
        project.addRequirementSet(brief);
        project.addRequirementSet(spare);
        auto proposal = makeProposal(house, brief);
        proposal->name = "Variant A";
        project.proposals.push_back(proposal);
        auto site = std::make_shared<bg::Site>();
        site->name = "Plot";
        // The same building that went into the proposal, which gives the house two users, while
        // shed and spare stay without one.
        site->building = house;
        project.sites.push_back(site);
    }

    bg::Project project{"Used"};
    std::shared_ptr<bg::Building> house = makeRectBuilding(10, 8, 1, 2.75);
    std::shared_ptr<bg::Building> shed = makeRectBuilding(4, 3);
    std::shared_ptr<bg::RequirementSet> brief = makeRequirementSet({makeRequirement(0, "Living", 20)});
    std::shared_ptr<bg::RequirementSet> spare = makeRequirementSet({makeRequirement(0, "Store", 5)});
};

TEST(TreeDelete, RefusesAnObjectStillInUseAndNamesItsUsers)
{
    UsedProject used;
    used.house->name = "House";
    used.brief->name = "Brief";
    // Two users are joined with "and" and end in "Delete them first"; a single one is named again
    // by its kind. An empty string means nothing stands in the way.
    EXPECT_EQ(deletionBlocker(used.project, used.house),
              "House is used by the proposal Variant A and the site Plot. Delete them first.");
    EXPECT_EQ(deletionBlocker(used.project, used.brief), "Brief is used by the proposal Variant A. Delete the proposal first.");
    EXPECT_EQ(deletionBlocker(used.project, used.shed), "");
    EXPECT_EQ(deletionBlocker(used.project, used.spare), "");

    used.project.sites.clear();
    EXPECT_EQ(deletionBlocker(used.project, used.house), "House is used by the proposal Variant A. Delete the proposal first.");
}

TEST(TreeDuplicate, CopiesABuildingWithItsFloorsAndParametersToTheEnd)
{
    UsedProject used;
    used.house->name = "House";
    used.house->parameters.outerWallStrength = 0.45;
    auto copy = duplicateBuilding(used.project, used.house);
    EXPECT_EQ(copy->name, "House_2");
    // Has to be checked before the copy is duplicated below, since that call appends another
    // building.
    EXPECT_EQ(used.project.buildings.back(), copy);
    ASSERT_EQ(copy->floors.size(), used.house->floors.size());
    // Compares pointers: the copy needs its own floor objects, or an edit to one building would
    // change the other.
    EXPECT_NE(copy->floors.front(), used.house->floors.front());
    EXPECT_TRUE(samePolygon(copy->floors.front()->contour, used.house->floors.front()->contour));
    EXPECT_EQ(copy->parameters.outerWallStrength, 0.45);
    // The suffix is added to the whole name and not counted up, so a copy of House_2 is House_2_2
    // and not House_3.
    EXPECT_EQ(duplicateBuilding(used.project, copy)->name, "House_2_2");
    EXPECT_EQ(used.house->name, "House");
}

TEST(TreeDuplicate, CopiesEachRequirementOfASet)
{
    UsedProject used;
    used.brief->name = "Brief";
    auto copy = duplicateRequirementSet(used.project, used.brief);
    EXPECT_EQ(copy->name, "Brief_2");
    EXPECT_EQ(used.project.requirementSets.back(), copy);
    ASSERT_EQ(copy->requirements.size(), 1u);
    // Different pointers with equal name and area show a deep copy; a copied list of pointers
    // would pass the value checks alone.
    EXPECT_NE(copy->requirements[0], used.brief->requirements[0]);
    EXPECT_EQ(copy->requirements[0]->getName(), "Living");
    EXPECT_EQ(copy->requirements[0]->getArea(), 20);
}

} // namespace
