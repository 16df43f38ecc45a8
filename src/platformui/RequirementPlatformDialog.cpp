/*
 * Shows the platform's repository tree with buttons that save one requirement set as CSV or fill
 * the set from a stored requirement file. The button commands run inside guarded, which turns an
 * exception into a message, so a failing command leaves the dialog open. Both transfers stage
 * their file in a PrivateFolder: a save exports, checks and then uploads, while an import
 * downloads, parses and only then changes the set. A finished transfer ends the dialog with
 * wxID_OK, and the imported flag tells the caller whether the set was changed.
 */
#include "RequirementPlatformDialog.h"

#include "app/AppState.h"
#include "PlatformProgress.h"
#include "PlatformRules.h"
#include "PlatformUpload.h"
#include "PrivateFolder.h"

#include "model/Project.h"
#include "model/Requirement.h"
#include "model/RequirementFile.h"
#include "platform/KovraClient.h"
#include "platform/Store.h"
#include "platform/Limits.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// Runs one command at the edge of an event handler, so that no std::exception travels on into the
// wxWidgets event loop. The StoreError handler stands first because only that type can tell a
// cancel from a failure.
template <typename Command>
void guarded(Command&& command)
{
    try {
        command();
    } catch (const kovraplatform::StoreError& error) {
        // A cancel leaves everything as it was, and the user knows why.
        if (error.kind() != kovraplatform::StoreError::Kind::Cancelled)
            tellPlatformFailure(error);
    } catch (const std::exception& error) {
        tellPlatformFailure(error);
    }
}

} // namespace

// Inside this body requirementSet names the parameter, which is empty once it has been moved into
// the member. Code added here must go through this->requirementSet to reach the set.
RequirementPlatformDialog::RequirementPlatformDialog(wxWindow* parent, KovraClient::cKovraClient* client,
                                                     wxEvtHandler*, std::shared_ptr<bg::RequirementSet> requirementSet,
                                                     int mode)
    : wxDialog(parent, ID_DIALOG, "Kovra File Manager", wxDefaultPosition, wxSize(600, 600),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      client(client),
      requirementSet(std::move(requirementSet)),
      mode(mode),
      repository(this, client)
{
    tree = repository.control();
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    auto* userRow = new wxBoxSizer(wxHORIZONTAL);
    userRow->Add(new wxStaticText(this, wxID_ANY, "Username: "), 0, wxALL, 5);
    userLabel = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(client->getLogginUser().name));
    userRow->Add(userLabel, 0, wxALL, 5);
    sizer->Add(userRow, 0, wxALL, 5);

    auto* treeColumn = new wxBoxSizer(wxVERTICAL);
    treeColumn->Add(new wxStaticText(this, wxID_ANY, "Repository"), 0, wxALL, 5);
    treeColumn->Add(tree, 1, wxALL | wxEXPAND, 5);
    sizer->Add(treeColumn, 1, wxALL | wxEXPAND, 5);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(new wxButton(this, PlatformTree::ID_NEW_PROJECT, "New Project"), 0, wxALL, 5);
    buttonRow->Add(new wxButton(this, PlatformTree::ID_NEW_FOLDER, "New Folder"), 0, wxALL, 5);
    auto* saveButton = new wxButton(this, ID_SAVE, "Save");
    buttonRow->Add(saveButton, 0, wxALL, 5);
    buttonRow->Add(new wxButton(this, ID_IMPORT, "Import"), 0, wxALL, 5);
    // onUpdateSave keeps the button in this state later on. Import gets no such line, since it
    // works in both modes and depends on the selection alone.
    if (mode == MODE_IMPORT)
        saveButton->Disable();
    sizer->Add(buttonRow, 0, wxALL, 5);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { guarded([&] { repository.onClickNewProject(this); }); },
         PlatformTree::ID_NEW_PROJECT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { guarded([&] { repository.onClickNewFolder(this); }); },
         PlatformTree::ID_NEW_FOLDER);
    Bind(wxEVT_BUTTON, &RequirementPlatformDialog::onClickSave, this, ID_SAVE);
    Bind(wxEVT_BUTTON, &RequirementPlatformDialog::onClickImport, this, ID_IMPORT);
    Bind(wxEVT_UPDATE_UI, &RequirementPlatformDialog::onUpdateSave, this, ID_SAVE);
    Bind(wxEVT_UPDATE_UI, &RequirementPlatformDialog::onUpdateImport, this, ID_IMPORT);

    // A failed load is reported here instead of being thrown out of the constructor, so the dialog
    // still opens.
    guarded([&] { repository.refreshTree(); });
    repository.selectByPlatformId();
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    // SetSizeHints has just fitted the window to its contents, so the minimum of 600 each way is
    // applied after it: a fitted 420 by 700 becomes 600 by 700.
    SetSize(wxSize(std::max(600, GetSize().x), std::max(600, GetSize().y)));
    Layout();
    Centre(wxBOTH);
}

RequirementPlatformDialog::~RequirementPlatformDialog() = default;

void RequirementPlatformDialog::onUpdateSave(wxUpdateUIEvent& event)
{
    event.Enable(requirementSet && mode == MODE_SAVE);
}

void RequirementPlatformDialog::onUpdateImport(wxUpdateUIEvent& event)
{
    // wxWidgets asks this again and again while the dialog is open, so the button follows the
    // selection without a handler on the tree.
    const PlatformEntry entry = repository.selectedEntry();
    event.Enable(entry.kind == "Resource" && isRequirementFileName(entry.name));
}

void RequirementPlatformDialog::onClickSave(wxCommandEvent&)
{
    guarded([&] { save(); });
}

void RequirementPlatformDialog::onClickImport(wxCommandEvent&)
{
    guarded([&] { import(); });
}

void RequirementPlatformDialog::save()
{
    const wxTreeListItem selected = repository.selection();
    const std::shared_ptr<bg::Project> project = getAppState().project;
    if (!requirementSet)
        return;
    if (!selected.IsOk()) {
        askQuestion("Please select a location in the repository list above to save your file.");
        return;
    }
    // Project "House" and set "Ground" give "House_Ground.csv"; without a project the name is
    // "_Ground.csv". The names are not checked here, as upload throws when the result cannot be a
    // platform file name.
    const std::string fileName = (project ? project->name : std::string()) + "_" + requirementSet->name + ".csv";
    const PlatformEntry target = repository.selectedTarget();
    PrivateFolder staging;
    // Staged under a fixed name: project and set names are free text.
    const std::string path = staging.file("requirements.csv");
    bg::exportRequirementsCsv(requirementSet, path);
    checkStagedFile(path);
    Upload stored;
    {
        // The block ends the progress object before any notice is shown.
        PlatformProgress progress(this, *client, "Saving the requirement set");
        // No older copy is named, so this save deletes nothing. When the wanted name is taken, the
        // new file keeps the number the platform gave it and the notice says so.
        stored = upload(*client, path, fileName, target.platformId, std::string());
    }
    // The row takes the name from the stored resource, which can differ from fileName. A copy that
    // the platform does not list gets no row.
    if (stored.listed)
        repository.addResourceRow(target.item, stored.resource.id, stored.resource.name, "", stored.resource.date);
    if (!stored.notice.empty())
        showNotice(wxString::FromUTF8(stored.notice));
    showNotice("File successfully saved.");
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}

void RequirementPlatformDialog::import()
{
    const wxTreeListItem selected = repository.selection();
    if (!selected.IsOk() || !requirementSet)
        return;
    const PlatformEntry entry = repository.findEntry(selected);
    PrivateFolder staging;
    // Named as on the platform, so that the reader's messages name it too.
    const std::string path = staging.file(entry.name);
    // Both results outlive the block: the cancel state can be read only while the progress object
    // exists, but messages wait until it is gone.
    bool downloaded = false;
    bool cancelled = false;
    {
        PlatformProgress progress(this, *client, "Importing the requirement set");
        downloaded = client->downloadFile(entry.platformId, path, kovraplatform::limits::requirementBytes);
        cancelled = progress.wasCancelled();
    }
    // A cancel ends quietly and a failure shows the client's last error. In both cases the dialog
    // stays open for another try.
    if (!downloaded) {
        if (!cancelled)
            showNotice(wxString::FromUTF8(failureText(client->lastError())));
        return;
    }
    // Read completely before the set changes: a file that does not import
    // leaves the set and its name as they were.
    auto requirements = bg::importRequirementsCsv(path);
    // The set is shared with the caller and changed in place, so the page holding the same pointer
    // sees the new name and requirements.
    requirementSet->name = nameBeforeFirstPoint(entry.name);
    requirementSet->requirements = std::move(requirements);
    imported = true;
    showNotice("File imported");
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}

// The result comes from importedIntoSet and not from ShowModal, because a plain save ends with
// wxID_OK too. When the dialog throws, guarded reports it and the result stays false.
bool saveRequirementSetOnPlatform(wxWindow* page, KovraClient::cKovraClient* client, wxEvtHandler* projectPane,
                                  const std::shared_ptr<bg::RequirementSet>& requirementSet)
{
    bool imported = false;
    guarded([&] {
        RequirementPlatformDialog dialog(page, client, projectPane, requirementSet,
                                         RequirementPlatformDialog::MODE_SAVE);
        dialog.ShowModal();
        imported = dialog.importedIntoSet();
    });
    return imported;
}
