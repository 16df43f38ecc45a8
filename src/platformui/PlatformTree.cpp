/*
 * Reads a remote repository of projects, folders and resources into memory and shows it as rows of
 * a wxTreeListCtrl. readRepository drives the recursive Reading, which fills a RemoteRepository
 * and notes what was left out; refreshTree then turns that into rows and one notice. Three lists
 * of entries, one per kind, tie a row's item handle to its platform id, and findEntry,
 * selectedTarget and removeRow work through them. Code that adds or deletes rows must keep these
 * lists in step with the control.
 */
#include "PlatformTree.h"

#include "app/AppState.h"
#include "app/TableColumns.h"

#include "PlatformProgress.h"
#include "PlatformRules.h"

#include "platform/KovraClient.h"
#include "platform/Store.h"

#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <algorithm>

namespace {

// Whether a listing's failure leaves out only what was listed: a platform
// that cannot be reached, an account refused or a cancel ends the reading.
bool onlyThisListing(const kovraplatform::StoreError& error)
{
    using Kind = kovraplatform::StoreError::Kind;
    // A kind not named here, Cancelled among them, makes contents rethrow, which abandons the
    // whole reading instead of leaving a gap in it.
    return error.kind() == Kind::Other || error.kind() == Kind::NotFound || error.kind() == Kind::Changed;
}

// One run through the repository. Both counters and the result are shared by all levels of the
// recursion, so the entry bound holds for the run as a whole and not per folder. The first four
// members are references, so what they are bound to must outlive the run.
struct Reading {
    KovraClient::cKovraClient& client;
    const TreeLimits& limits;
    const ListingProgress& progress;
    RemoteRepository& read;
    int entries = 0;
    int listings = 0;

    // Claims room for one entry before its node is built. With limits.entries at 2, two calls
    // succeed and the third sets tooMany; later calls fail too, so the loops of the outer levels
    // also stop, while the nodes read so far are kept.
    bool take()
    {
        if (entries >= limits.entries) {
            read.tooMany = true;
            return false;
        }
        ++entries;
        return true;
    }

    // Reads beneath node.id while the bounds allow; level is node's depth
    // below the root (projects are at 1), path its names from its project.
    void contents(RemoteNode& node, int level, const std::string& path)
    {
        // With limits.depth at 3, a project (level 1) and its folders (level 2) are listed, but a
        // folder at level 3 keeps its row and is not asked for its contents. tooDeep is then set
        // even if that folder is empty, as this is not known without a listing.
        if (level >= limits.depth) {
            read.tooDeep = true;
            return;
        }
        KovraClient::KovraChildren children;
        try {
            children = client.getChildren(node.id);
        } catch (const kovraplatform::StoreError& error) {
            if (!onlyThisListing(error))
                throw;
            // The node itself stays in the tree, without children; path tells where it is, such as
            // "P/A/B" for folder B in folder A of project P.
            read.unreadable.push_back({path, error.what()});
            return;
        }
        ++listings;
        // An empty progress is skipped. This throw and the recursive calls below stand outside the
        // try, so a cancel at any depth passes straight to the caller of the outermost contents
        // and is not recorded as an unreadable folder.
        if (progress && !progress(listings))
            throw kovraplatform::StoreError(kovraplatform::StoreError::Kind::Cancelled,
                                            "The reading of the platform was cancelled.");
        for (const auto& folder : children.folders) {
            if (!take())
                return;
            // A folder beneath a project shows no date.
            RemoteNode child{"Folder", folder.id, folder.name, folder.description, "", {}};
            // The child is filled before it is moved into its parent's list, so a folder cut short
            // by a bound still keeps the part already gathered.
            contents(child, level + 1, path + "/" + folder.name);
            node.children.push_back(std::move(child));
        }
        // Resources directly beneath a project keep their date; inside a
        // folder they show none.
        for (const auto& resource : children.resources) {
            if (!take())
                return;
            node.children.push_back({"Resource", resource.id, resource.name, resource.description,
                                     level == 1 ? resource.date : "", {}});
        }
    }
};

// Platform names are UTF-8, as the client hands them out.
wxString fromLocal(const std::string& text)
{
    // Names reach this through displayName or shortDisplayName, which spell out bytes that are not
    // UTF-8 and could not be converted here.
    return wxString::FromUTF8(text);
}

} // namespace

// The control is a child window of parent, and wxWidgets destroys it together with parent, so the
// tree pointer must not be used after that.
PlatformTree::PlatformTree(wxWindow* parent, KovraClient::cKovraClient* client)
    : client(client),
      tree(new wxTreeListCtrl(parent, ID_TREE, wxDefaultPosition, wxDefaultSize, wxTL_SINGLE))
{
    tree->SetMinSize(wxSize(300, 300));
    const int flags = wxCOL_RESIZABLE;
    // Wide enough for names shown with their invisible characters spelt out.
    tree->AppendColumn("Name", titledColumnWidth(tree, "Name", 240), wxALIGN_LEFT, flags);
    // Description and Date must stay the second and third columns: appendRow and addFolderRow
    // write them by the indexes 1 and 2.
    tree->AppendColumn("Description", titledColumnWidth(tree, "Description", 90), wxALIGN_LEFT, flags);
    tree->AppendColumn("Date", titledColumnWidth(tree, "Date", 90), wxALIGN_LEFT, flags);
}

std::string RemoteRepository::notice() const
{
    // A few names are enough to find them; the count says the rest.
    constexpr std::size_t namedAtMost = 8;
    std::string text;
    const auto name = [&](const LeftOut& entry) { return shortDisplayName(entry.name) + ": " + entry.why; };
    // The line gives the total, so refused names beyond the eighth are covered by it and get no
    // line of their own.
    if (refusedNames > 0) {
        text += "\n- " + std::to_string(refusedNames) +
                (refusedNames == 1 ? " entry whose name cannot be used" : " entries whose names cannot be used") +
                " (\"..\", \".\", longer than 255 bytes, or holding \"/\", \"\\\" or control characters)";
        for (std::size_t k = 0; k < refused.size() && k < namedAtMost; ++k)
            text += "\n    " + name(refused[k]);
    }
    for (std::size_t k = 0; k < unreadable.size() && k < namedAtMost; ++k)
        text += "\n- the contents of " + name(unreadable[k]);
    // With 11 unreadable entries, the loop above names 8 and this line adds "3 more folders".
    if (unreadable.size() > namedAtMost)
        text += "\n- the contents of " + std::to_string(unreadable.size() - namedAtMost) + " more folders";
    if (tooDeep)
        text += "\n- folders deeper than " + std::to_string(limits.depth) + " levels";
    if (tooMany)
        text += "\n- everything after the first " + std::to_string(limits.entries) + " entries";
    return text.empty() ? text : "Some of the platform is not shown:" + text;
}

RemoteRepository readRepository(KovraClient::cKovraClient& client, const TreeLimits& limits,
                                const ListingProgress& progress)
{
    RemoteRepository read;
    read.limits = limits;
    // The result is then empty with nothing marked as left out, so refreshTree clears the tree and
    // shows no notice.
    if (!client.isConnected())
        return read;
    // Called for its effect alone: the result is dropped here, and the second call, after the
    // loop, supplies the refused entries of this reading. It has to come after the listings that
    // meet such names.
    client.takeRefusedEntries();
    Reading reading{client, limits, progress, read};
    for (const auto& asset : client.getAssets()) {
        if (!reading.take()) {
            read.tooMany = true;
            break;
        }
        RemoteNode node{"Asset", asset.id, asset.name, asset.description, asset.date, {}};
        // Projects are level 1, the one level at which contents keeps the dates of resources.
        reading.contents(node, 1, asset.name);
        read.assets.push_back(std::move(node));
    }
    for (const auto& entry : client.takeRefusedEntries())
        read.refused.push_back({entry.name, entry.problem});
    read.refusedNames = static_cast<int>(read.refused.size());
    return read;
}

void PlatformTree::refreshTree()
{
    RemoteRepository read;
    {
        // The block ends the life of the progress object before a row changes. If the reading
        // throws, control leaves here, ahead of DeleteAllItems, with the rows and the lists
        // untouched.
        PlatformProgress progress(tree->GetParent(), *client, "Reading the platform");
        read = readRepository(*client, limits, [&](int listings) { return progress.listed(listings); });
    }
    const std::vector<RemoteNode>& remote = read.assets;

    // The lists are emptied together with the rows, because their entries hold handles of the
    // items deleted here.
    tree->DeleteAllItems();
    assets.clear();
    folders.clear();
    resources.clear();
    // The lambda gets itself as self, since it cannot name itself while its type is being deduced.
    // Each folder's new row becomes the parent for the nodes beneath it.
    const auto addChildren = [this](wxTreeListItem parent, const RemoteNode& node, auto& self) -> void {
        for (const RemoteNode& child : node.children) {
            if (child.kind == "Folder")
                self(addFolderRow(parent, child.id, child.name, child.description, child.date), child, self);
            else
                addResourceRow(parent, child.id, child.name, child.description, child.date);
        }
    };
    for (const RemoteNode& node : remote)
        addChildren(addAssetRow(tree->GetRootItem(), node.id, node.name, node.description, node.date), node,
                    addChildren);
    expandAll();
    // The message box blocks until it is dismissed, so it comes last, when the new rows are
    // complete.
    if (const std::string notice = read.notice(); !notice.empty())
        showNotice(fromLocal(notice));
}

// Lists one folder and appends what it finds beneath the folder's row. Rows already there are not
// removed, so calling it twice on one folder shows the contents twice. The reading is finished
// before the first row is added, so a throw from the client leaves the tree as it was.
void PlatformTree::addFolderContents(wxTreeListItem folderItem)
{
    const PlatformEntry folder = findEntry(folderItem);
    RemoteNode node{"Folder", folder.platformId, folder.name, "", "", {}};
    RemoteRepository read;
    // An empty function, which contents does not call, so this reading reports no progress.
    const ListingProgress none;
    Reading reading{*client, limits, none, read};
    // Level 2 is passed whatever the folder's real depth. Any level but 1 leaves the resources'
    // dates blank, and the depth bound counts from here.
    reading.contents(node, 2, folder.name);
    const auto addChildren = [this](wxTreeListItem parent, const RemoteNode& node, auto& self) -> void {
        for (const RemoteNode& child : node.children) {
            if (child.kind == "Folder")
                self(addFolderRow(parent, child.id, child.name, child.description, child.date), child, self);
            else
                addResourceRow(parent, child.id, child.name, child.description, child.date);
        }
    };
    addChildren(folderItem, node, addChildren);
}

void PlatformTree::expandAll()
{
    // Resources are left out, as nothing is put beneath them. Projects come first, then folders in
    // the order they were added.
    for (const auto& entry : assets)
        tree->Expand(entry.item);
    for (const auto& entry : folders)
        tree->Expand(entry.item);
}

void PlatformTree::selectByPlatformId()
{
    const std::string& id = getAppState().platformResourceId;
    if (id.empty())
        return;
    // Without a match the selection stays as it was.
    for (const auto& entry : resources) {
        if (entry.platformId == id) {
            tree->Select(entry.item);
            return;
        }
    }
}

// Adds a row after previous, or as the last child of parent when previous is the empty item. The
// row shows displayName(name), while the callers store the unchanged name in the entry, so code
// that needs the real name must take it from there and not from the control.
wxTreeListItem PlatformTree::appendRow(wxTreeListItem parent, wxTreeListItem previous, const std::string& name,
                                       const std::string& description, const std::string& date)
{
    wxTreeListItem item;
    if (previous.IsOk())
        item = tree->InsertItem(parent, previous, fromLocal(displayName(name)));
    else
        item = tree->AppendItem(parent, fromLocal(displayName(name)));
    tree->SetItemText(item, 1, fromLocal(description));
    tree->SetItemText(item, 2, fromLocal(date));
    return item;
}

wxTreeListItem PlatformTree::addAssetRow(wxTreeListItem parent, const std::string& id, const std::string& name,
                                         const std::string& description, const std::string& date)
{
    const wxTreeListItem item = appendRow(parent, wxTreeListItem(), name, description, date);
    assets.push_back({item, name, description, date, "Asset", id});
    return item;
}

// Finds the place from the first child. No child: append. A resource first: there is no folder
// yet, so prepend. Otherwise walk to the last folder and insert after it: with folders A and B
// before x.csv, adding C stops at B and gives A, B, C, x.csv. The walk relies on folders already
// standing together at the front.
wxTreeListItem PlatformTree::addFolderRow(wxTreeListItem parent, const std::string& id, const std::string& name,
                                          const std::string& description, const std::string& date)
{
    wxTreeListItem item;
    wxTreeListItem child = tree->GetFirstChild(parent);
    if (!child.IsOk()) {
        item = appendRow(parent, wxTreeListItem(), name, description, date);
    } else if (findEntry(child).kind == "Resource") {
        item = tree->PrependItem(parent, fromLocal(displayName(name)));
        tree->SetItemText(item, 1, fromLocal(description));
        tree->SetItemText(item, 2, fromLocal(date));
    } else {
        wxTreeListItem lastFolder = child;
        for (wxTreeListItem next = tree->GetNextSibling(child); next.IsOk() && findEntry(next).kind == "Folder";
             next = tree->GetNextSibling(next))
            lastFolder = next;
        item = appendRow(parent, lastFolder, name, description, date);
    }
    folders.push_back({item, name, description, date, "Folder", id});
    return item;
}

wxTreeListItem PlatformTree::addResourceRow(wxTreeListItem parent, const std::string& id, const std::string& name,
                                            const std::string& description, const std::string& date)
{
    const wxTreeListItem item = appendRow(parent, wxTreeListItem(), name, description, date);
    resources.push_back({item, name, description, date, "Resource", id});
    return item;
}

// Gathers the item and its whole subtree, parents before children.
void PlatformTree::collectRows(wxTreeListItem item, std::vector<wxTreeListItem>& rows) const
{
    rows.push_back(item);
    for (wxTreeListItem child = tree->GetFirstChild(item); child.IsOk(); child = tree->GetNextSibling(child))
        collectRows(child, rows);
}

void PlatformTree::removeRow(wxTreeListItem item)
{
    if (!item.IsOk())
        return;
    // The subtree is walked first, since DeleteItem also deletes the rows beneath the item and
    // their handles could not be collected afterwards.
    std::vector<wxTreeListItem> rows;
    collectRows(item, rows);
    const auto gone = [&rows](const PlatformEntry& entry) {
        return std::find(rows.begin(), rows.end(), entry.item) != rows.end();
    };
    for (auto* list : {&assets, &folders, &resources})
        list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
    tree->DeleteItem(item);
}

// Searches the three lists one after another by handle. An item in none of them, such as the
// hidden root, gives the default entry, whose kind and platformId are empty.
PlatformEntry PlatformTree::findEntry(wxTreeListItem item) const
{
    if (!item.IsOk())
        return {};
    for (const auto* list : {&assets, &folders, &resources}) {
        for (const auto& entry : *list) {
            if (entry.item == item)
                return entry;
        }
    }
    return {};
}

PlatformEntry PlatformTree::selectedTarget() const
{
    const wxTreeListItem selected = selection();
    const PlatformEntry entry = findEntry(selected);
    if (entry.kind == "Resource")
        return findEntry(tree->GetItemParent(selected));
    return entry;
}

void PlatformTree::onClickNewProject(wxWindow* parent)
{
    wxTextEntryDialog dialog(parent, "New project", "Project name", "new kovra project", wxOK | wxCANCEL | wxCENTRE);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const std::string name = dialog.GetValue().utf8_string();
    // The platform creates the project first: if this throws, no row appears for something that
    // does not exist. The new row has no description or date.
    const std::string id = client->createAsset(name);
    addAssetRow(tree->GetRootItem(), id, name, "", "");
}

void PlatformTree::onClickNewFolder(wxWindow* parent)
{
    wxTextEntryDialog dialog(parent, "New folder", "Folder name", "folder", wxOK | wxCANCEL | wxCENTRE);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Without a selected row, selectedTarget would give the default entry, with an empty id and no
    // parent row, so nothing is created.
    if (!selection().IsOk())
        return;
    const PlatformEntry target = selectedTarget();
    const std::string name = dialog.GetValue().utf8_string();
    const std::string id = client->createFolder(name, target.platformId);
    // For a selected resource, target.item is its parent's row, so the new folder appears beside
    // the resource, ahead of it.
    addFolderRow(target.item, id, name, "", "");
}

void tellPlatformFailure(const std::exception& error)
{
    showNotice(wxString::FromUTF8(error.what()));
}

void showNotice(const wxString& text)
{
    wxMessageBox(text, wxMessageBoxCaptionStr, wxOK | wxCENTRE, nullptr);
}

bool askQuestion(const wxString& text)
{
    return wxMessageBox(text, wxMessageBoxCaptionStr, wxYES_NO | wxNO_DEFAULT | wxICON_INFORMATION, nullptr) == wxYES;
}
