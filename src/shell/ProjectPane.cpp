/*
 * Shows the open project's objects as a tree and turns what the user does there into changes to
 * the model and events for the main window. The project in the application state is the source: a
 * project change rebuilds the whole tree, while an added-event appends a single item through the
 * same helpers. Each object item carries data that shares ownership of its model object. Selecting
 * or right-clicking an item makes it the current one, on which rename, delete and duplicate then
 * work. Code that empties or refills the tree must raise the rebuilding flag first, or selection
 * reports would act on a half-built tree.
 */
#include "ProjectPane.h"

#include "app/AppState.h"
#include "app/CommandGuard.h"
#include "app/Events.h"
#include "app/RibbonTable.h"

#include "model/Building.h"
#include "model/Project.h"
#include "model/Proposal.h"
#include "model/Requirement.h"
#include "model/Site.h"

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <exception>
#include <initializer_list>

namespace {

// Model names are UTF-8 (as the project file stores them), whatever the
// user's locale.
wxString toTree(const std::string& name)
{
    return wxString::FromUTF8(name);
}

std::string toModel(const wxString& text)
{
    return text.utf8_string();
}

template <class T>
void eraseFrom(std::list<std::shared_ptr<T>>& list, const std::shared_ptr<T>& object)
{
    // Compares the pointers, not the contents, so another object with the same name stays. Nothing
    // happens when the object is not in the list.
    list.remove(object);
}

} // namespace

ObjectData::~ObjectData() = default;

// Identity is by address: two buildings both named "A" are different objects, and both may be
// listed. As an item's data has one pointer set and the rest null, comparing all four also keeps
// the kinds apart.
bool ObjectData::sameObject(const ObjectData& other) const
{
    return building == other.building && requirementSet == other.requirementSet && proposal == other.proposal
           && site == other.site;
}

// Tells the kind from the one pointer that is set; data with none set gives None.
TreeObjectKind ObjectData::kind() const
{
    if (building)
        return TreeObjectKind::Building;
    if (requirementSet)
        return TreeObjectKind::RequirementSet;
    if (proposal)
        return TreeObjectKind::Proposal;
    if (site)
        return TreeObjectKind::Site;
    return TreeObjectKind::None;
}

ProjectPane::ProjectPane(wxWindow* parent)
    : wxPanel(parent, ID_PROJECT_PANE, wxDefaultPosition, wxSize(300, 300), wxTAB_TRAVERSAL, "Project Pane")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    tree = new wxDataViewTreeCtrl(this, ID_PROJECT_TREE, wxDefaultPosition, wxDefaultSize,
                                  wxDV_NO_HEADER | wxDV_ROW_LINES);
    // The sizer only lays the tree out. The pane is the tree's parent window and destroys it.
    sizer->Add(tree, 1, wxEXPAND | wxALL, 5);
    SetSizer(sizer);

    Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &ProjectPane::onItemContextMenu, this, ID_PROJECT_TREE);
    Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &ProjectPane::onItemActivated, this, ID_PROJECT_TREE);
    Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &ProjectPane::onSelectionChanged, this, ID_PROJECT_TREE);
    Bind(wxEVT_DATAVIEW_ITEM_START_EDITING, &ProjectPane::onItemStartEditing, this, ID_PROJECT_TREE);
    // The key hook sees a key before the focused control does, which lets F2 work while the tree
    // has the focus.
    Bind(wxEVT_CHAR_HOOK, &ProjectPane::onCharHook, this);
    Bind(wxEVT_DATAVIEW_ITEM_VALUE_CHANGED, &ProjectPane::onItemValueChanged, this, ID_PROJECT_TREE);
    Bind(EVT_SITE_ADDED, &ProjectPane::onSiteAdded, this);
    Bind(EVT_PROJECT_CHANGED, &ProjectPane::onProjectChanged, this);
    Bind(EVT_REQUIREMENT_SET_ADDED, &ProjectPane::onRequirementSetAdded, this);
    Bind(EVT_PROPOSAL_ADDED, &ProjectPane::onProposalAdded, this);
    Bind(EVT_BUILDING_ADDED, &ProjectPane::onBuildingAdded, this);
    // These menu ids share one handler that switches on the id. A new menu command needs its id
    // both in this list and as a case in onMenu.
    for (int id : std::initializer_list<int>{ID_RENAME_PROJECT, ID_NEW_BUILDING, ID_NEW_SITE, ID_NEW_REQUIREMENT_SET, ID_IMPORT_REQUIREMENT_SET,
                   ID_NEW_PROPOSAL, ID_DELETE_OBJECT, ID_RENAME_OBJECT, ID_DUPLICATE_OBJECT})
        Bind(wxEVT_MENU, &ProjectPane::onMenu, this, id);
}

ProjectPane::~ProjectPane()
{
    rebuilding = true; // the control may report selection changes while it goes
    clearSelected();
}

// A project named "Tower" gives "Project (Tower)"; without a project the brackets stay empty.
wxString ProjectPane::rootText() const
{
    const auto& project = getAppState().project;
    return "Project (" + (project ? toTree(project->name) : wxString()) + ")";
}

void ProjectPane::rebuild()
{
    rebuilding = true;
    clearSelected();
    // The items are about to be deleted, so the current item is forgotten first; otherwise it
    // would refer to a tree entry that no longer exists.
    currentItem = wxDataViewItem();
    tree->DeleteAllItems();
    // Without a project these stay invalid, and that is how addObjectItem recognises that there is
    // no tree to add to.
    rootItem = requirementSetsItem = proposalsItem = sitesItem = buildingsItem = wxDataViewItem();
    // A copy of the shared pointer, so the project lives until the loops below are done.
    const auto project = getAppState().project;
    if (project) {
        rootItem = tree->AppendContainer(wxDataViewItem(), rootText());
        buildingsItem = tree->AppendContainer(rootItem, "Buildings");
        requirementSetsItem = tree->AppendContainer(rootItem, "Requirement sets");
        proposalsItem = tree->AppendContainer(rootItem, "Proposals");
        sitesItem = tree->AppendContainer(rootItem, "Sites");
        for (const auto& building : project->buildings)
            addBuildingItem(building);
        for (const auto& requirementSet : project->requirementSets)
            addRequirementSetItem(requirementSet);
        for (const auto& proposal : project->proposals)
            addProposalItem(proposal);
        for (const auto& site : project->sites)
            addSiteItem(site);
        for (const auto& item : {rootItem, requirementSetsItem, proposalsItem, buildingsItem, sitesItem})
            tree->Expand(item);
        // Each item added above selected itself, so the selection is moved back to the root. With
        // the flag still up the selection handler returns early, and currentItem stays invalid
        // until a later selection or right-click sets it.
        tree->Select(rootItem);
    }
    rebuilding = false;
}

// Takes ownership of data on every path: the tree receives it with the new item, or it is deleted
// here. Callers must not touch it after the call.
void ProjectPane::addObjectItem(const wxDataViewItem& container, const std::string& name, ObjectData* data)
{
    if (!container.IsOk()) {
        delete data; // no tree without a project
        return;
    }
    // An object is listed once. New Project followed at once by New Building
    // queues a rebuild and the building's own added-event; the rebuild lists
    // the building already.
    for (unsigned i = 0, n = static_cast<unsigned>(tree->GetChildCount(container)); i < n; ++i) {
        const ObjectData* listed = objectData(tree->GetNthChild(container, i));
        // Asks whether the two items stand for the same model object; the listed name plays no
        // part, so a renamed object is still recognised.
        if (listed && listed->sameObject(*data)) {
            delete data;
            return;
        }
    }
    // The -1 means no icon. From here the tree owns data and frees it together with the item.
    const wxDataViewItem item = tree->AppendItem(container, toTree(name), -1, data);
    tree->Expand(container);
    tree->Select(item);
}

void ProjectPane::addBuildingItem(const std::shared_ptr<bg::Building>& building)
{
    // Exactly one pointer is set in an item's data, here and in the three functions below. The
    // code that branches on the kind of object, such as opening, renaming and deleting, relies on
    // this.
    auto* data = new ObjectData;
    data->building = building;
    addObjectItem(buildingsItem, building->name, data);
}

void ProjectPane::addRequirementSetItem(const std::shared_ptr<bg::RequirementSet>& requirementSet)
{
    auto* data = new ObjectData;
    data->requirementSet = requirementSet;
    addObjectItem(requirementSetsItem, requirementSet->name, data);
}

void ProjectPane::addProposalItem(const std::shared_ptr<bg::Proposal>& proposal)
{
    auto* data = new ObjectData;
    data->proposal = proposal;
    addObjectItem(proposalsItem, proposal->name, data);
}

void ProjectPane::addSiteItem(const std::shared_ptr<bg::Site>& site)
{
    auto* data = new ObjectData;
    data->site = site;
    addObjectItem(sitesItem, site->name, data);
}

TreeItemKind ProjectPane::itemKind(const wxDataViewItem& item) const
{
    // Has to come first: without a project rootItem and the group items are invalid too, so an
    // invalid item would compare equal to rootItem and pass for the root.
    if (!item.IsOk())
        return TreeItemKind::None;
    if (item == rootItem)
        return TreeItemKind::Root;
    if (item == buildingsItem)
        return TreeItemKind::Buildings;
    if (item == requirementSetsItem)
        return TreeItemKind::RequirementSets;
    if (item == proposalsItem)
        return TreeItemKind::Proposals;
    if (item == sitesItem)
        return TreeItemKind::Sites;
    return objectData(item) ? TreeItemKind::Object : TreeItemKind::None;
}

ObjectData* ProjectPane::objectData(const wxDataViewItem& item) const
{
    // The root and the four groups carry no object, so callers can use a null result to mean "not
    // an object" without testing the kind as well.
    if (!item.IsOk() || item == rootItem || item == buildingsItem || item == requirementSetsItem
        || item == proposalsItem || item == sitesItem)
        return nullptr;
    // Gives null when the item has no data or data of another type.
    return dynamic_cast<ObjectData*>(tree->GetItemData(item));
}

// Drops only the pane's own shares; the tree items and the project keep theirs.
void ProjectPane::clearSelected()
{
    selectedBuilding.reset();
    selectedProposal.reset();
    selectedRequirementSet.reset();
    selectedSite.reset();
}

void ProjectPane::setCurrent(const wxDataViewItem& item)
{
    // Cleared first because a group or the root has no data to overwrite the old pointers with.
    // Afterwards at most one of the four is set.
    clearSelected();
    currentItem = item;
    if (const ObjectData* data = objectData(item)) {
        selectedBuilding = data->building;
        selectedProposal = data->proposal;
        selectedRequirementSet = data->requirementSet;
        selectedSite = data->site;
    }
}

// Posts to the pane itself, whereas the rename and delete events go straight to the parent's
// handler.
void ProjectPane::postOpenEvent(const ObjectData& data)
{
    if (data.proposal)
        postObjectEvent(this, EVT_OPEN_PROPOSAL, data.proposal);
    else if (data.requirementSet)
        postObjectEvent(this, EVT_OPEN_REQUIREMENT_SET, data.requirementSet);
    else if (data.building)
        postObjectEvent(this, EVT_OPEN_BUILDING, data.building);
    else if (data.site)
        postObjectEvent(this, EVT_OPEN_SITE, data.site);
}

void ProjectPane::onSelectionChanged(wxDataViewEvent& event)
{
    if (rebuilding)
        return;
    // When the selection is lost the event's item may be invalid; then the pointers are cleared
    // and the switch below ends in its None case.
    setCurrent(event.GetItem());
    switch (itemKind(currentItem)) {
    case TreeItemKind::Root:
        postEvent(this, EVT_SHOW_PROJECT_RIBBON);
        break;
    case TreeItemKind::Buildings:
        postEvent(this, EVT_SHOW_BUILDING_RIBBON);
        break;
    case TreeItemKind::RequirementSets:
        postEvent(this, EVT_SHOW_REQUIREMENTS_RIBBON);
        break;
    case TreeItemKind::Proposals:
        postEvent(this, EVT_SHOW_PROPOSAL_RIBBON);
        break;
    case TreeItemKind::Sites:
        postEvent(this, EVT_SHOW_SITE_RIBBON);
        break;
    case TreeItemKind::Object: {
        // itemKind answers Object only when objectData is not null for the item, so the pointer
        // can be followed here without a test.
        const ObjectData& data = *objectData(currentItem);
        // The open event is posted before the ribbon event, so the request for the matching ribbon
        // comes after the one for the page.
        postOpenEvent(data);
        if (data.proposal)
            postEvent(this, EVT_SHOW_PROPOSAL_RIBBON);
        else if (data.requirementSet)
            postEvent(this, EVT_SHOW_REQUIREMENTS_RIBBON);
        else if (data.building)
            postEvent(this, EVT_SHOW_BUILDING_RIBBON);
        else
            postEvent(this, EVT_SHOW_SITE_RIBBON);
        break;
    }
    case TreeItemKind::None:
        break;
    }
}

void ProjectPane::onItemActivated(wxDataViewEvent& event)
{
    // A double click opens; a rename asked for just before it is dropped.
    renamedItem = wxDataViewItem();
    if (const ObjectData* data = objectData(event.GetItem()))
        postOpenEvent(*data);
}

void ProjectPane::onItemStartEditing(wxDataViewEvent& event)
{
    // Only objects have names to edit, and only when the rename command asked.
    const bool asked = event.GetItem().IsOk() && event.GetItem() == renamedItem;
    // The permission to edit is good for one attempt. It is withdrawn whether or not this edit
    // goes ahead, so a later edit started by a mere click is vetoed.
    renamedItem = wxDataViewItem();
    if (!asked || !objectData(event.GetItem()))
        event.Veto();
}

void ProjectPane::onCharHook(wxKeyEvent& event)
{
    // Only plain F2 on an object counts. Every other key, Shift+F2 included, must be skipped on,
    // or the hook would swallow it before the tree could use it.
    if (event.GetKeyCode() == WXK_F2 && !event.HasAnyModifiers() && objectData(currentItem))
        renameCurrent();
    else
        event.Skip();
}

void ProjectPane::renameCurrent()
{
    if (!objectData(currentItem) || tree->GetColumnCount() == 0)
        return;
    // Must be set before EditItem, which raises the start-editing event; onItemStartEditing vetoes
    // an edit of any item other than this one.
    renamedItem = currentItem;
    tree->EditItem(currentItem, tree->GetColumn(0));
}

void ProjectPane::onItemValueChanged(wxDataViewEvent& event)
{
    // The edited item's own object, whatever was selected before.
    const ObjectData* data = objectData(event.GetItem());
    if (!data)
        return;
    // The tree already holds the edited text at this point, so the new name is read back from the
    // item.
    const std::string name = toModel(tree->GetItemText(event.GetItem()));
    wxEvtHandler* parent = GetParent() ? GetParent()->GetEventHandler() : nullptr;
    if (data->proposal) {
        // An unchanged name ends here, so no event goes out when nothing was renamed. The other
        // three kinds do the same.
        if (data->proposal->name == name)
            return;
        // The model is changed before the event is posted, so whoever handles it reads the new
        // name from the object.
        data->proposal->name = name;
        postObjectEvent(parent, EVT_PROPOSAL_NAME_CHANGED, data->proposal);
    } else if (data->requirementSet) {
        if (data->requirementSet->name == name)
            return;
        data->requirementSet->name = name;
        postObjectEvent(parent, EVT_REQUIREMENT_SET_NAME_CHANGED, data->requirementSet);
    } else if (data->building) {
        if (data->building->name == name)
            return;
        data->building->name = name;
        postObjectEvent(parent, EVT_BUILDING_NAME_CHANGED, data->building);
    } else if (data->site) {
        if (data->site->name == name)
            return;
        data->site->name = name;
        postObjectEvent(parent, EVT_SITE_NAME_CHANGED, data->site);
    }
}

void ProjectPane::onItemContextMenu(wxDataViewEvent& event)
{
    // The menu acts on the item clicked, which need not be the selected one.
    if (event.GetItem().IsOk())
        setCurrent(event.GetItem());
    // A click beside the items leaves the current item as it was, and the menu is then built for
    // that one.
    const ObjectData* data = objectData(currentItem);
    const auto entries = treeMenuEntries(itemKind(currentItem), data ? data->kind() : TreeObjectKind::None);
    if (entries.empty())
        return;
    wxMenu menu;
    for (const auto& entry : entries) {
        if (entry.id == TREE_MENU_SEPARATOR)
            menu.AppendSeparator();
        else
            menu.Append(entry.id, entry.label);
    }
    // Returns only once the menu has closed, so the menu may live on the stack. The chosen entry
    // arrives in onMenu as a menu event.
    PopupMenu(&menu); // at the mouse, over the item clicked
}

void ProjectPane::onMenu(wxCommandEvent& event)
{
    runCommand(this, [&] {
        // Creating and importing are handed to the parent as events; renaming, deleting and
        // duplicating are done by the pane itself.
        wxEvtHandler* parent = GetParent() ? GetParent()->GetEventHandler() : nullptr;
        switch (event.GetId()) {
        case ID_RENAME_PROJECT:
            renameProject();
            break;
        case ID_NEW_BUILDING:
            postEvent(parent, EVT_NEW_BUILDING);
            break;
        case ID_NEW_REQUIREMENT_SET:
            postEvent(parent, EVT_NEW_REQUIREMENT_SET);
            break;
        case ID_IMPORT_REQUIREMENT_SET:
            postEvent(parent, EVT_IMPORT_REQUIREMENT_SET);
            break;
        case ID_NEW_PROPOSAL:
            postEvent(parent, EVT_NEW_PROPOSAL);
            break;
        case ID_NEW_SITE:
            postEvent(parent, EVT_NEW_SITE);
            break;
        case ID_DELETE_OBJECT:
            deleteCurrent();
            break;
        case ID_RENAME_OBJECT:
            renameCurrent();
            break;
        case ID_DUPLICATE_OBJECT:
            duplicateCurrent();
            break;
        default:
            break;
        }
    });
}

void ProjectPane::renameProject()
{
    auto project = getAppState().project;
    if (!project)
        return;
    wxTextEntryDialog dialog(this, "Project name", "New project", toTree(project->name),
                             wxOK | wxCANCEL | wxCENTRE);
    if (dialog.ShowModal() == wxID_OK)
        project->name = toModel(dialog.GetValue());
    // The root is invalid while a rebuild is still to come; the rebuild then picks up the new name
    // by itself. After a cancel this writes the same text again.
    if (rootItem.IsOk())
        tree->SetItemText(rootItem, rootText());
}

void ProjectPane::deleteCurrent()
{
    auto project = getAppState().project;
    const ObjectData* data = objectData(currentItem);
    if (!project || !data)
        return;
    // A proposal or site that still uses the object would be saved with a
    // link to nothing.
    std::string blocker;
    // Only buildings and requirement sets can be in use by something else here. Proposals and
    // sites leave the blocker empty and go straight to the confirmation.
    if (data->building)
        blocker = deletionBlocker(*project, data->building);
    else if (data->requirementSet)
        blocker = deletionBlocker(*project, data->requirementSet);
    if (!blocker.empty()) {
        wxMessageBox(toTree(blocker), "Delete", wxOK | wxICON_INFORMATION, this);
        return;
    }
    if (wxMessageBox("Confirm delete?", wxMessageBoxCaptionStr, wxYES_NO | wxNO_DEFAULT | wxICON_INFORMATION, this)
        != wxYES)
        return;
    wxEvtHandler* parent = GetParent() ? GetParent()->GetEventHandler() : nullptr;
    // The events hold the objects, so the main window still finds them after
    // the project and the tree let go.
    if (data->proposal) {
        postObjectEvent(parent, EVT_PROPOSAL_DELETED, data->proposal);
        eraseFrom(project->proposals, data->proposal);
    } else if (data->requirementSet) {
        postObjectEvent(parent, EVT_REQUIREMENT_SET_DELETED, data->requirementSet);
        eraseFrom(project->requirementSets, data->requirementSet);
    } else if (data->site) {
        postObjectEvent(parent, EVT_SITE_DELETED, data->site);
        eraseFrom(project->sites, data->site);
    } else if (data->building) {
        postObjectEvent(parent, EVT_BUILDING_DELETED, data->building);
        eraseFrom(project->buildings, data->building);
    }
    // Kept in a local because currentItem is reset before the item is deleted.
    const wxDataViewItem gone = currentItem;
    clearSelected();
    currentItem = wxDataViewItem();
    rebuilding = true; // the control reports the lost selection
    // Deleting the item frees the data it owns, so data must not be used after this line.
    tree->DeleteItem(gone);
    rebuilding = false;
}

void ProjectPane::duplicateCurrent()
{
    auto project = getAppState().project;
    const ObjectData* data = objectData(currentItem);
    if (!project || !data)
        return;
    // Only buildings and requirement sets are duplicated; for a proposal or a site the command
    // does nothing.
    if (data->building) {
        auto copy = duplicateBuilding(*project, data->building);
        // The copy is listed directly, without an added-event, and then opened like a selected
        // object.
        addBuildingItem(copy);
        postObjectEvent(this, EVT_OPEN_BUILDING, copy);
    } else if (data->requirementSet) {
        auto copy = duplicateRequirementSet(*project, data->requirementSet);
        addRequirementSetItem(copy);
        postObjectEvent(this, EVT_OPEN_REQUIREMENT_SET, copy);
    }
}

void ProjectPane::onProjectChanged(wxCommandEvent&)
{
    rebuild();
}

void ProjectPane::onBuildingAdded(wxCommandEvent& event)
{
    // The item needs a share of its own in the building, which shared_from_this gives. It works
    // only for an object already held by a shared pointer, as the creating command's make_shared
    // ensures.
    runCommand(this, [&] { addBuildingItem(eventObject<bg::Building>(event)->shared_from_this()); });
}

void ProjectPane::onRequirementSetAdded(wxCommandEvent& event)
{
    runCommand(this, [&] { addRequirementSetItem(eventObject<bg::RequirementSet>(event)->shared_from_this()); });
}

void ProjectPane::onProposalAdded(wxCommandEvent& event)
{
    runCommand(this, [&] { addProposalItem(eventObject<bg::Proposal>(event)->shared_from_this()); });
}

void ProjectPane::onSiteAdded(wxCommandEvent& event)
{
    // A site already listed by a rebuild that ran first is recognised in addObjectItem and not
    // listed twice.
    runCommand(this, [&] { addSiteItem(eventObject<bg::Site>(event)->shared_from_this()); });
}
