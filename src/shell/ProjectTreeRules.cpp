/*
 * Decides what a project tree item offers and what may be done to the project's objects, working
 * only on the model and on plain values. The menu entries follow from the item's kind and from the
 * object it holds. Before a deletion, the project's proposals and sites are scanned for references
 * to the object and the hits are turned into one sentence of refusal, where an empty string means
 * nothing stands in the way. Duplication builds a complete copy first and only then hands it to
 * the project.
 */
#include "ProjectTreeRules.h"

#include "app/RibbonTable.h"

#include "model/Building.h"
#include "model/Project.h"
#include "model/Proposal.h"
#include "model/Requirement.h"
#include "model/Site.h"

#include <cstring>

bool TreeMenuEntry::operator==(const TreeMenuEntry& other) const
{
    // Labels are plain char pointers, so their text is compared; two equal literals need not share
    // an address. Both labels must be non-null.
    return id == other.id && std::strcmp(label, other.label) == 0;
}

// The two arguments are tested independently: a container matches by item kind, an object item by
// object kind. A Building object thus gives "New building...", a separator, "Rename", "Delete" and
// "Duplicate", while the Buildings container gives the first entry alone.
std::vector<TreeMenuEntry> treeMenuEntries(TreeItemKind item, TreeObjectKind object)
{
    std::vector<TreeMenuEntry> entries;
    if (item == TreeItemKind::Root)
        entries.push_back({ID_RENAME_PROJECT, "Rename Project"});
    if (item == TreeItemKind::Buildings || object == TreeObjectKind::Building)
        entries.push_back({ID_NEW_BUILDING, "New building..."});
    if (item == TreeItemKind::RequirementSets || object == TreeObjectKind::RequirementSet) {
        entries.push_back({ID_NEW_REQUIREMENT_SET, "New requirements..."});
        entries.push_back({ID_IMPORT_REQUIREMENT_SET, "Import requirements..."});
    }
    if (item == TreeItemKind::Proposals || object == TreeObjectKind::Proposal)
        entries.push_back({ID_NEW_PROPOSAL, "New proposal..."});
    if (item == TreeItemKind::Sites || object == TreeObjectKind::Site)
        entries.push_back({ID_NEW_SITE, "New site..."});
    if (object != TreeObjectKind::None) {
        entries.push_back({TREE_MENU_SEPARATOR, ""});
        entries.push_back({ID_RENAME_OBJECT, "Rename"});
        entries.push_back({ID_DELETE_OBJECT, "Delete"});
        // Duplicate is limited to the two kinds that have a duplicate function below.
        if (object == TreeObjectKind::Building || object == TreeObjectKind::RequirementSet)
            entries.push_back({ID_DUPLICATE_OBJECT, "Duplicate"});
    }
    return entries;
}

namespace {

// "the proposal A", "the proposals A, B", joined with "and".
std::string users(const char* kind, const std::vector<std::string>& names)
{
    // One name gives "the site A", two give "the sites A, B". The callers skip empty lists, which
    // would otherwise leave a phrase without a name.
    std::string text = std::string("the ") + kind + (names.size() > 1 ? "s " : " ");
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : ", ") + names[i];
    return text;
}

// Composes the refusal from both lists. For House with proposals A, B and site Lot it returns
// "House is used by the proposals A, B and the site Lot. Delete them first."
std::string blocker(const std::string& name, const std::vector<std::string>& proposals,
                    const std::vector<std::string>& sites)
{
    if (proposals.empty() && sites.empty())
        return std::string();
    std::string text = name + " is used by ";
    if (!proposals.empty())
        text += users("proposal", proposals);
    if (!proposals.empty() && !sites.empty())
        text += " and ";
    if (!sites.empty())
        text += users("site", sites);
    // The total over both lists picks the wording: one proposal and one site make two users, hence
    // "them", although each list has a single name.
    const bool one = proposals.size() + sites.size() == 1;
    text += ". Delete ";
    text += one ? (proposals.empty() ? "the site" : "the proposal") : "them";
    return text + " first.";
}

} // namespace

std::string deletionBlocker(const bg::Project& project, const std::shared_ptr<bg::Building>& building)
{
    std::vector<std::string> proposals, sites;
    for (const auto& proposal : project.proposals) {
        // Compares the pointers, so a different building with the same name does not count as a
        // use.
        if (proposal->building == building)
            proposals.push_back(proposal->name);
    }
    for (const auto& site : project.sites) {
        if (site->building == building)
            sites.push_back(site->name);
    }
    return blocker(building->name, proposals, sites);
}

std::string deletionBlocker(const bg::Project& project, const std::shared_ptr<bg::RequirementSet>& requirementSet)
{
    std::vector<std::string> proposals;
    for (const auto& proposal : project.proposals) {
        if (proposal->requirementSet == requirementSet)
            proposals.push_back(proposal->name);
    }
    return blocker(requirementSet->name, proposals, {});
}

std::shared_ptr<bg::Building> duplicateBuilding(bg::Project& project, const std::shared_ptr<bg::Building>& source)
{
    // A source named House gives House_2, and duplicating that one gives House_2_2.
    auto copy = std::make_shared<bg::Building>(source->name + "_2");
    copy->copyFrom(source);
    project.addBuilding(copy);
    return copy;
}

std::shared_ptr<bg::RequirementSet> duplicateRequirementSet(bg::Project& project,
                                                            const std::shared_ptr<bg::RequirementSet>& source)
{
    auto copy = std::make_shared<bg::RequirementSet>(source->name + "_2");
    // Each requirement gets an object of its own; pushing the source's pointers instead would make
    // both sets share them.
    for (const auto& requirement : source->requirements)
        copy->requirements.push_back(std::make_shared<bg::Requirement>(requirement));
    project.addRequirementSet(copy);
    return copy;
}
