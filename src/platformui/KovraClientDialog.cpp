/*
 * Shows the platform's repository in a tree and runs commands on it: browse mode logs in and
 * transfers, renames, deletes or opens entries, save mode stores the open project and its IFC
 * model. Commands on an entry take the selection from repository, call the client and change the
 * tree only after that call has returned. Exceptions that escape a command's body end in guarded,
 * which reports them. Transfers run in a block holding a PlatformProgress, so its window is gone
 * before a message follows. platformResourceId in the application state links the open project to
 * its stored copy: openProject and saveProject set it, and the next save reads it.
 */
#include "KovraClientDialog.h"

#include "app/AppState.h"
#include "app/Events.h"
#include "app/FileDialog.h"
#include "PlatformProgress.h"
#include "PlatformRules.h"
#include "PlatformUpload.h"
#include "PrivateFolder.h"

#include "export/ExportSettings.h"
#include "export/IfcExporter.h"
#include "model/Project.h"
#include "model/Proposal.h"
#include "platform/KovraClient.h"
#include "platform/Store.h"
#include "platform/Limits.h"
#include "platform/Paths.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Runs a platform command; a failure is shown and ends it.
template <typename Command>
void guarded(Command&& command)
{
    // StoreError has its own handler because only it carries a kind, which tells a cancel from a
    // failure. After either handler the caller goes on behind guarded, so steps that need the
    // command's success belong inside the command.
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

void launchDefaultBrowser(const std::string& url)
{
    wxLaunchDefaultBrowser(wxString::FromUTF8(url));
}

} // namespace

// The client must not be null, as the initialisers already call it. An empty launcher selects the
// system browser. The dialog mode decides which buttons exist: downloadButton stays null in save
// mode and fileTypes stays null in browse mode, so code shared by both modes must not touch them
// unasked.
KovraClientDialog::KovraClientDialog(wxWindow* parent, KovraClient::cKovraClient* client, wxEvtHandler* eventTarget,
                                     int mode, BrowserLauncher launcher)
    : wxDialog(parent, ID_DIALOG, "Kovra File Manager", wxDefaultPosition, wxSize(600, 600),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      client(client),
      eventTarget(eventTarget),
      mode(mode),
      baseUrl(client->defaultBaseUrl()),
      repository(this, client),
      launcher(launcher ? std::move(launcher) : BrowserLauncher(launchDefaultBrowser))
{
    // The control was created by repository with this dialog as its parent, so here it only has to
    // be placed in a sizer.
    tree = repository.control();
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    auto* userRow = new wxBoxSizer(wxHORIZONTAL);
    userRow->Add(new wxStaticText(this, wxID_ANY, "Username: "), 0, wxALL, 5);
    userLabel = new wxStaticText(this, wxID_ANY, "Not logged in");
    userRow->Add(userLabel, 0, wxALL, 5);
    sizer->Add(userRow, 0, wxALL, 5);

    if (mode == MODE_BROWSE) {
        auto* loginRow = new wxBoxSizer(wxHORIZONTAL);
        loginRow->Add(new wxButton(this, ID_CONNECT, "Connect"), 0, wxALL, 5);
        loginRow->Add(new wxButton(this, ID_DISCONNECT, "Disconnect"), 0, wxALL, 5);
        sizer->Add(loginRow, 0, wxALL, 5);
    }

    auto* treeColumn = new wxBoxSizer(wxVERTICAL);
    treeColumn->Add(new wxStaticText(this, wxID_ANY, "Repository"), 0, wxALL, 5);
    treeColumn->Add(tree, 1, wxALL | wxEXPAND, 5);
    sizer->Add(treeColumn, 1, wxALL | wxEXPAND, 5);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(new wxButton(this, PlatformTree::ID_NEW_PROJECT, "New Project"), 0, wxALL, 5);
    buttonRow->Add(new wxButton(this, PlatformTree::ID_NEW_FOLDER, "New Folder"), 0, wxALL, 5);
    if (mode == MODE_SAVE) {
        buttonRow->Add(new wxButton(this, ID_SAVE, "Save"), 0, wxALL, 5);
        const wxString items[] = {"Project File", "IFC File"};
        fileTypes = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, items);
        // The project file is ticked from the start; the IFC model is written only when the user
        // asks for it.
        fileTypes->Check(0);
        buttonRow->Add(fileTypes, 0, wxALL, 5);
    } else {
        buttonRow->Add(new wxButton(this, ID_UPLOAD, "Upload"), 0, wxALL, 5);
        downloadButton = new wxButton(this, ID_DOWNLOAD, "Download");
        buttonRow->Add(downloadButton, 0, wxALL, 5);
        buttonRow->Add(new wxButton(this, ID_DELETE, "Delete"), 0, wxALL, 5);
        buttonRow->Add(new wxButton(this, ID_RENAME, "Rename"), 0, wxALL, 5);
    }
    sizer->Add(buttonRow, 0, wxALL, 5);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { guarded([&] { repository.onClickNewProject(this); }); },
         PlatformTree::ID_NEW_PROJECT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { guarded([&] { repository.onClickNewFolder(this); }); },
         PlatformTree::ID_NEW_FOLDER);
    // All handlers are bound in both modes. An ID whose button was not created in this mode has no
    // button to send its event.
    Bind(wxEVT_BUTTON, &KovraClientDialog::onClickSave, this, ID_SAVE);
    Bind(wxEVT_BUTTON, &KovraClientDialog::onClickUpload, this, ID_UPLOAD);
    Bind(wxEVT_BUTTON, &KovraClientDialog::onClickDownload, this, ID_DOWNLOAD);
    Bind(wxEVT_BUTTON, &KovraClientDialog::onClickRename, this, ID_RENAME);
    Bind(wxEVT_BUTTON, &KovraClientDialog::onClickDelete, this, ID_DELETE);
    Bind(wxEVT_BUTTON, &KovraClientDialog::onClickConnect, this, ID_CONNECT);
    Bind(wxEVT_BUTTON, &KovraClientDialog::onClickDisconnect, this, ID_DISCONNECT);
    tree->Bind(wxEVT_TREELIST_SELECTION_CHANGED, &KovraClientDialog::onSelectionChanged, this);
    Bind(wxEVT_UPDATE_UI, &KovraClientDialog::onUpdateConnect, this, ID_CONNECT);
    Bind(wxEVT_UPDATE_UI, &KovraClientDialog::onUpdateDisconnect, this, ID_DISCONNECT);
    Bind(wxEVT_UPDATE_UI, &KovraClientDialog::onUpdateDownload, this, ID_DOWNLOAD);
    for (int id : {ID_UPLOAD, ID_RENAME, ID_DELETE})
        Bind(wxEVT_UPDATE_UI, &KovraClientDialog::onUpdateSelectionButtons, this, id);

    // A client that is still logged in from earlier fills the tree at once. guarded keeps a failed
    // reading from leaving the constructor, so the dialog still opens and the user sees the
    // reason.
    if (client->isConnected()) {
        guarded([&] { repository.refreshTree(); });
        updateUserLabel();
        // Follows the refresh, because it works on the rows that were just read.
        if (mode == MODE_SAVE)
            repository.selectByPlatformId();
    }
    SetSizer(sizer);
    // At least 600 x 600, and wide enough that no button of the row is cut.
    sizer->SetSizeHints(this);
    // SetSizeHints has fitted the dialog to its content and made that the minimum. A fit of 720 x
    // 450 becomes 720 x 600 here, since each side is raised on its own.
    SetSize(wxSize(std::max(600, GetSize().x), std::max(600, GetSize().y)));
    Layout();
    Centre(wxBOTH);
}

KovraClientDialog::~KovraClientDialog() = default;

void KovraClientDialog::updateUserLabel()
{
    // SetLabelText shows the name literally; with SetLabel an "&" in it would be taken as a
    // mnemonic mark.
    if (client->isConnected())
        userLabel->SetLabelText(wxString::FromUTF8(client->getLogginUser().name));
    else
        userLabel->SetLabelText("Not logged in");
}

// Login takes two steps: autorizationRequest supplies the address to open, and tokenRequest
// fetches the result once the user has confirmed in the browser. For a platform in a local folder
// the browser step is left out and tokenRequest follows directly.
void KovraClientDialog::onClickConnect(wxCommandEvent&)
{
    guarded([&] {
        std::string loginUrl;
        if (!client->autorizationRequest(baseUrl, "", loginUrl)) {
            showNotice(wxString::FromUTF8("Cannot connect to the platform: " + client->lastError()));
            return;
        }
        // A platform in a folder of this computer has no login to confirm.
        if (!kovraplatform::folderOfBase(baseUrl.empty() ? client->defaultBaseUrl() : baseUrl)) {
            launcher(loginUrl);
            // The modal message holds the command until the user reports the login as done; asking
            // for the token earlier would come before the confirmation. Cancel returns without a
            // token request, and label and tree stay as they are.
            wxMessageDialog question(this, "Please log in with your Kovra account in the web browser, then press OK.",
                                     "Log in", wxOK | wxCANCEL | wxICON_INFORMATION);
            if (question.ShowModal() != wxID_OK)
                return;
        }
        client->tokenRequest();
        // The connection state decides whether the login worked, not a result of tokenRequest. An
        // exception from it goes to guarded instead.
        if (!client->isConnected()) {
            showNotice(wxString::FromUTF8("Login failed: " + client->lastError()));
            return;
        }
        updateUserLabel();
        repository.refreshTree();
    });
}

void KovraClientDialog::onClickDisconnect(wxCommandEvent&)
{
    guarded([&] {
        // The logout comes first, so that both the label and the tree are renewed from the
        // client's new state.
        client->logout();
        updateUserLabel();
        repository.refreshTree();
    });
}

// Sets the label by the kind of the selected entry: a resource "plan.xsp" gives "Open Project",
// while "plan.ifc" or a folder gives "Download". The label is more than decoration, as
// onClickDownload reads it to choose between the two commands.
void KovraClientDialog::onSelectionChanged(wxTreeListEvent&)
{
    if (mode != MODE_BROWSE)
        return;
    const PlatformEntry entry = repository.selectedEntry();
    const bool project = entry.kind == "Resource" && isProjectFileName(entry.name);
    downloadButton->SetLabel(project ? "Open Project" : "Download");
    // The two labels differ in width, so the row has to be laid out again.
    Layout();
}

void KovraClientDialog::onClickUpload(wxCommandEvent&)
{
    guarded([&] {
        FileDialog dialog(this, FileKind::Upload, "Upload File", wxFileSelectorDefaultWildcardStr,
                          wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (!dialog.choose())
            return;
        if (!repository.selection().IsOk())
            return;
        // The target is where the file goes, which need not be the selected row itself: its
        // platformId receives the upload and its item becomes the parent of the new row.
        const PlatformEntry target = repository.selectedTarget();
        std::string id;
        {
            // If importFile throws, on a cancel too, the block is left before a row is added, so
            // the tree shows no file that was not stored.
            PlatformProgress progress(this, *client, "Uploading");
            id = client->importFile(dialog.chosenPath().utf8_string(), target.platformId);
        }
        // The row takes its name and date from the platform's record, not from the local path.
        const KovraClient::KovraResource resource = client->getResource(id);
        // As the tree reads it again: a date beneath a project, none in a folder.
        repository.addResourceRow(target.item, id, resource.name, "", target.kind == "Asset" ? resource.date : "");
    });
}

void KovraClientDialog::onClickDownload(wxCommandEvent&)
{
    const PlatformEntry entry = repository.selectedEntry();
    if (entry.kind == "Resource") {
        guarded([&] {
            // This text must stay the same as the one set in the constructor and in
            // onSelectionChanged; a changed or translated label would send every resource to
            // openProject.
            if (downloadButton->GetLabel() == "Download") {
                const DownloadChoice choice = downloadChoiceFor(entry.name);
                FileDialog dialog(this, FileKind::Download, wxString::FromUTF8(choice.title),
                                  wxString::FromUTF8(choice.wildcard), wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                                  wxString::FromUTF8(choice.fileName));
                if (!dialog.choose())
                    return;
                // Both results are declared outside the block because progress, which knows about
                // the cancel, no longer exists when the messages are shown.
                bool downloaded = false;
                bool cancelled = false;
                {
                    PlatformProgress progress(this, *client, "Downloading");
                    downloaded = client->downloadFile(entry.platformId, dialog.chosenPath().utf8_string(),
                                                      kovraplatform::limits::downloadBytes);
                    cancelled = progress.wasCancelled();
                }
                // There are three outcomes: success is confirmed, a failure shows the client's
                // reason, and a false result after a cancel stays silent because the user caused
                // it.
                if (downloaded)
                    showNotice("File downloaded");
                else if (!cancelled)
                    showNotice(wxString::FromUTF8(failureText(client->lastError())));
            } else {
                openProject(entry);
            }
        });
    }
    Close();
}

// Downloads the project into a staging folder and loads it from there, so the open project is
// replaced only after the transfer has succeeded. It runs inside the guarded call of
// onClickDownload, which reports what is not caught here.
void KovraClientDialog::openProject(const PlatformEntry& entry)
{
    if (getAppState().project) {
        wxMessageDialog question(this, "Discard current project without saving?", wxMessageBoxCaptionStr,
                                 wxYES_NO | wxCANCEL);
        // Only "Yes" gives up the open project; "No", "Cancel" and closing the question all keep
        // it.
        if (question.ShowModal() != wxID_YES)
            return;
    }
    // Declared for the whole function and not inside the progress block, since loadProject reads
    // the file after that block has ended.
    PrivateFolder staging;
    // A fixed file name keeps the entry's name, which is free text from the platform, out of the
    // local path.
    const std::string path = staging.file("download.xsp");
    bool downloaded = false;
    bool cancelled = false;
    {
        PlatformProgress progress(this, *client, "Opening the project");
        downloaded = client->downloadFile(entry.platformId, path, kovraplatform::limits::projectBytes);
        cancelled = progress.wasCancelled();
    }
    if (!downloaded) {
        // A cancel leaves everything as it was, and the user knows why.
        if (!cancelled)
            showNotice(wxString::FromUTF8(failureText(client->lastError())));
        return;
    }
    // Caught here and not left to guarded, so that the message can name the entry that was
    // rejected.
    try {
        // Throws, keeping the open project, for a file without a project.
        getAppState().loadProject(wxString::FromUTF8(path));
    } catch (const std::exception& error) {
        showNotice(wxString::FromUTF8("\"" + entry.name + "\" is not a Kovra project: " + error.what()));
        return;
    }
    // Set only after a successful load. Set earlier, a failed load would tie the project that is
    // still open to a foreign entry, and the next save would offer to overwrite that one.
    getAppState().platformResourceId = entry.platformId;
    postEvent(eventTarget, EVT_PROJECT_CHANGED);
    postEvent(GetParent(), EVT_PROJECT_LOADED);
}

void KovraClientDialog::onClickRename(wxCommandEvent&)
{
    guarded([&] {
        const wxTreeListItem item = repository.selection();
        if (!item.IsOk())
            return;
        const PlatformEntry entry = repository.findEntry(item);
        // The field is filled with the raw name, not with displayName, so that the user edits the
        // real name and no escape such as "<U+200B>" is sent back as part of it.
        wxTextEntryDialog dialog(this, "Rename", "New name", wxString::FromUTF8(entry.name), wxOK | wxCANCEL);
        if (dialog.ShowModal() != wxID_OK)
            return;
        const std::string name = dialog.GetValue().utf8_string();
        // The platform has a separate call for each kind. Whatever is neither "Asset" nor "Folder"
        // is handled as a resource.
        if (entry.kind == "Asset")
            client->renameAsset(entry.platformId, name);
        else if (entry.kind == "Folder")
            client->renameFolder(entry.platformId, name);
        else
            client->renameResource(entry.platformId, name);
        // Only a name the platform took is shown; the entry keeps the old one.
        tree->SetItemText(item, 0, wxString::FromUTF8(displayName(name)));
    });
}

void KovraClientDialog::onClickDelete(wxCommandEvent&)
{
    guarded([&] {
        const wxTreeListItem item = repository.selection();
        if (!item.IsOk())
            return;
        if (!askQuestion("Confirm delete?"))
            return;
        // The entry is looked up before the row is removed, as its kind and platformId are needed
        // for the call.
        const PlatformEntry entry = repository.findEntry(item);
        if (entry.kind == "Asset")
            client->deleteAsset(entry.platformId);
        else if (entry.kind == "Folder")
            client->deleteFolder(entry.platformId);
        else
            client->deleteResource(entry.platformId);
        // Reached only if the platform's call did not throw; after a failed delete the row stays.
        repository.removeRow(item);
    });
}

// wxWidgets sends these update events by itself while the program is idle, so the buttons follow
// the login and the selection without a call from the commands.
void KovraClientDialog::onUpdateConnect(wxUpdateUIEvent& event)
{
    event.Enable(mode == MODE_BROWSE && !client->isConnected());
}

void KovraClientDialog::onUpdateDisconnect(wxUpdateUIEvent& event)
{
    event.Enable(mode == MODE_BROWSE && client->isConnected());
}

void KovraClientDialog::onUpdateDownload(wxUpdateUIEvent& event)
{
    // The same condition as in onClickDownload, which transfers nothing for an entry of another
    // kind.
    event.Enable(repository.selectedEntry().kind == "Resource");
}

void KovraClientDialog::onUpdateSelectionButtons(wxUpdateUIEvent& event)
{
    event.Enable(repository.selection().IsOk());
}

void KovraClientDialog::onClickSave(wxCommandEvent&)
{
    guarded([&] { saveProject(); });
}

// Works in a fixed order: settle name and replaced copy with the user, write the model to the
// staging folder, then upload the project and last the model. Every question and the model export
// come before the first upload, so leaving at one of them changes nothing on the platform.
void KovraClientDialog::saveProject()
{
    const wxTreeListItem selected = repository.selection();
    // The shared pointer keeps the project alive through the dialogs and uploads below, whatever
    // happens to the application state meanwhile.
    const std::shared_ptr<bg::Project> project = getAppState().project;
    if (!project) {
        askQuestion("No project to save");
        return;
    }
    // Stays true for a project that was never stored. Then oldId is empty, so nothing is replaced,
    // and the file simply takes the project's own name.
    bool overwrite = true;
    std::string newName;
    const std::string oldId = getAppState().platformResourceId;
    wxTreeListItem oldRow;
    if (!oldId.empty()) {
        wxMessageDialog question(this, "Overwrite current project or save with a new name?", wxMessageBoxCaptionStr,
                                 wxYES_NO | wxCANCEL);
        // Only the texts change, not the return codes: "Overwrite" comes back as wxID_YES and
        // "Rename" as wxID_NO.
        question.SetYesNoCancelLabels("Overwrite", "Rename", "Cancel");
        const int answer = question.ShowModal();
        if (answer != wxID_YES && answer != wxID_NO)
            return;
        if (answer == wxID_NO) {
            wxTextEntryDialog dialog(this, "Enter new name for file", wxEmptyString, "New name?", wxOK | wxCANCEL);
            if (dialog.ShowModal() != wxID_OK)
                return;
            newName = dialog.GetValue().utf8_string();
            overwrite = false;
        }
        // Remembers the row of the old copy, so that it can be taken out of the tree once the new
        // copy has replaced it.
        for (const auto& entry : repository.getResources()) {
            if (entry.platformId == oldId)
                oldRow = entry.item;
        }
    }
    // An empty replaceId means that a new file is stored. With oldId "r7", "Overwrite" gives "r7",
    // while "Rename" gives an empty id and leaves r7 alone.
    std::string replaceId = overwrite ? oldId : std::string();
    if (!replaceId.empty()) {
        // Only the copy that was opened is overwritten: one that someone else
        // has saved or changed since is kept, or nothing is saved.
        std::string change;
        try {
            change = client->heldCopyChange(replaceId);
        } catch (const std::exception&) {
            // The id is of an earlier login: nothing says which copy is there.
            change = "The project's copy on the platform is not known to this login";
        }
        if (!change.empty()) {
            wxMessageDialog question(this, wxString::FromUTF8(changedCopyQuestion(change)), wxMessageBoxCaptionStr,
                                     wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
            // "Save as New Copy" is wxID_YES. wxNO_DEFAULT puts the default on "Cancel", so a
            // hasty Enter saves nothing.
            question.SetYesNoLabels("Save as New Copy", "Cancel");
            if (question.ShowModal() != wxID_YES)
                return;
            // Only the id is cleared. overwrite stays true, so chosenName below is still the
            // project's own name and the new copy stands beside the other one under it.
            replaceId.clear();
        }
    }
    // The boxes are found by their text, which must match the items given in the constructor.
    const bool projectFile = fileTypes->IsChecked(static_cast<unsigned>(fileTypes->FindString("Project File")));
    const bool ifcFile = fileTypes->IsChecked(static_cast<unsigned>(fileTypes->FindString("IFC File")));
    if (!selected.IsOk()) {
        askQuestion("Please select a location in the repository list above to save your file.");
        return;
    }
    const PlatformEntry target = repository.selectedTarget();
    const std::string chosenName = overwrite ? project->name : newName;
    PrivateFolder staging;

    // The model is written before anything is stored: a model that cannot
    // be written leaves the platform as it was, and the user hears why.
    const std::shared_ptr<bg::Proposal> modelProposal =
        ifcFile && !project->proposals.empty() ? project->proposals.front() : nullptr;
    const std::string modelPath = staging.file("model.ifc");
    if (modelProposal && modelProposal->getBuilding()) {
        const std::vector<KovraClient::KovraUser> users = client->getUsers();
        const std::string author = users.empty() ? std::string() : users.front().name;
        // A failed export ends the whole save here, with its own hint to untick the IFC file.
        try {
            bgexport::exportProposal(project, modelProposal, modelPath, bgexport::schemaIfc4,
                                     *bgexport::getExportSettings(), author);
        } catch (const std::exception& error) {
            showNotice(wxString::FromUTF8("Nothing was saved: the IFC model cannot be written. " +
                                          std::string(error.what()) +
                                          "\nUntick \"IFC File\" to save the project alone."));
            return;
        }
        // Outside the try block, so an exception from this check goes to guarded and not to the
        // export message.
        checkStagedFile(modelPath);
    }

    if (projectFile) {
        const std::string fileName = chosenName + ".xsp";
        // Staged under a fixed name: the project's name is free text. Written
        // straight to the file: a large project is not held twice in memory.
        const std::string path = staging.file("project.xsp");
        project->saveToFile(path);
        checkStagedFile(path);
        // The old copy goes only once the new one is stored.
        Upload stored;
        {
            // An exception from upload skips everything below, so the old row and the old
            // platformResourceId stay.
            PlatformProgress progress(this, *client, "Saving the project");
            stored = upload(*client, path, fileName, target.platformId, replaceId);
        }
        if (stored.replaced)
            repository.removeRow(oldRow);
        // From now on the open project belongs to the new copy, and the next save offers to
        // overwrite that one.
        getAppState().platformResourceId = stored.resource.id;
        if (stored.listed)
            repository.addResourceRow(target.item, stored.resource.id, stored.resource.name, "",
                                      stored.resource.date);
        if (!stored.notice.empty())
            showNotice(wxString::FromUTF8(stored.notice));
    }

    // Comes after the project: if this upload throws, the project is already stored and linked.
    if (modelProposal) {
        if (!modelProposal->getBuilding()) {
            showNotice("The first proposal has no building, so no IFC file was saved.");
        } else {
            const std::string fileName = chosenName + ".ifc";
            Upload stored;
            {
                PlatformProgress progress(this, *client, "Saving the IFC model");
                // The empty id means that an earlier model is not replaced; each save stores the
                // model as a new file.
                stored = upload(*client, modelPath, fileName, target.platformId, std::string());
            }
            if (stored.listed)
                repository.addResourceRow(target.item, stored.resource.id, stored.resource.name, "",
                                          stored.resource.date);
            if (!stored.notice.empty())
                showNotice(wxString::FromUTF8(stored.notice));
        }
    }
    // Early returns and exceptions do not get here, so the dialog stays open for another attempt.
    Close();
}
