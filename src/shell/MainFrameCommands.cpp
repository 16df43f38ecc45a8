// The main window's project commands: new, load and save project, the
// platform, the creating commands and the import, and "About".

#include "MainFrame.h"

#include "AboutDialog.h"
#include "app/AppState.h"
#include "app/CommandGuard.h"
#include "CommandRules.h"
#include "app/Events.h"
#include "app/FileDialog.h"
#include "platformui/KovraClientDialog.h"
#include "ProjectPane.h"
#include "ProposalDialog.h"
#include "platformui/RequirementPlatformDialog.h"
#include "app/RibbonTable.h"
#include "site/SitePane.h"

#include "model/Building.h"
#include "model/Project.h"
#include "model/Proposal.h"
#include "model/Requirement.h"
#include "model/RequirementFile.h"
#include "model/Site.h"
#include "platform/KovraClient.h"

#include <wx/aui/auibook.h>
#include <wx/busyinfo.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/ribbon/bar.h>
#include <wx/textdlg.h>

#include <stdexcept>

namespace {

// Asks for a new object's name; false when the user cancelled. An empty name
// is refused by the dialog itself when allowEmpty is false.
bool askName(wxWindow* parent, const char* caption, const char* message, bool allowEmpty, std::string& name)
{
    // The text field starts empty, so pressing OK at once gives an empty name when allowEmpty is
    // true.
    wxTextEntryDialog dialog(parent, message, caption, wxEmptyString, wxOK | wxCANCEL | wxCENTRE);
    // The filter tests only for text of length zero; a name made of blanks passes it.
    if (!allowEmpty)
        dialog.SetTextValidator(wxFILTER_EMPTY);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The caller's string is written only on OK, so after a cancel it still holds what it held
    // before. The UTF-8 form keeps the model's names independent of the locale.
    name = dialog.GetValue().utf8_string();
    return true;
}

// Replacing the open project discards what was not saved: only Yes goes on.
bool confirmReplacingProject()
{
    // With no project open there is nothing to discard, so the command goes on without a question.
    if (!getAppState().project)
        return true;
    // No is the default button, so pressing Enter out of habit keeps the open project.
    return wxMessageBox("Please ensure you have saved the current opened project.", wxMessageBoxCaptionStr,
                        wxYES_NO | wxNO_DEFAULT | wxICON_INFORMATION, nullptr)
           == wxYES;
}

// The open project, for a command that adds to it; throws when none is open
// (the tree's menu reaches the commands without the ribbon's rules).
bg::Project& openProject()
{
    if (!getAppState().project)
        throw std::runtime_error("Open or create a project first.");
    // The reference is borrowed from the shared pointer in the application state. It holds only as
    // long as that project stays there, so a command using it must not replace the project
    // halfway.
    return *getAppState().project;
}

void tellUser(wxWindow* parent, const wxString& text)
{
    wxMessageBox(text, wxMessageBoxCaptionStr, wxOK | wxCENTRE, parent);
}

} // namespace

void MainFrame::onClickAbout(wxCommandEvent&)
{
    runCommand(this, [&] {
        AboutDialog dialog(this);
        dialog.ShowModal();
    });
}

// Both questions come before the state is touched, so a cancel at either one leaves the project,
// its tree and its pages alone.
void MainFrame::onClickNewProject(wxCommandEvent&)
{
    runCommand(this, [&] {
        if (!confirmReplacingProject())
            return;
        std::string name;
        if (!askName(this, "New project", "Project name", true, name))
            return;
        getAppState().project = std::make_shared<bg::Project>(name);
        // A new project has no copy on the platform: an id left from the
        // project opened before would make "Overwrite" delete that file.
        getAppState().platformResourceId.clear();
        // The pane rebuilds its tree from the application state when it handles this event, so the
        // new project has to be in place before the event is posted.
        postEvent(projectPane, EVT_PROJECT_CHANGED);
        // The pages still show objects of the project just replaced; left open, they would edit
        // objects that no longer belong to the open project.
        notebook->DeleteAllPages();
    });
}

void MainFrame::onClickLoadProject(wxCommandEvent&)
{
    runCommand(this, [&] { loadProject(); });
    // loadProject returns normally after a success, a cancel and a file that failed to load, so
    // the project ribbon page comes to the front in each of these cases.
    ribbonBar->SetActivePage(static_cast<size_t>(RIBBON_PAGE_PROJECT));
}

void MainFrame::loadProject()
{
    if (!confirmReplacingProject())
        return;
    FileDialog dialog(this, FileKind::Project, "Open project", "Project files (*.xsp)|*.xsp",
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (!dialog.choose())
        return;
    // Declared outside the try block because the warnings are shown only at the end, after the
    // tree and the pages have been dealt with.
    std::vector<std::string> warnings;
    try {
        warnings = getAppState().loadProject(dialog.chosenPath());
    } catch (const std::exception& error) {
        // The open project, its tree and its pages stay as they were.
        tellUser(nullptr, wxString::FromUTF8(error.what()));
        // Returning here skips the clearing of the platform id, the tree's rebuild and the closing
        // of the pages, which must happen only for a project that really was loaded.
        return;
    }
    // The id belongs to the project that was open before. It is cleared only once the load has
    // succeeded, because after a failure that project is still open and still needs it.
    getAppState().platformResourceId.clear();
    postEvent(projectPane, EVT_PROJECT_CHANGED);
    notebook->DeleteAllPages();
    // Warnings do not undo the load: the project is already open by now. Two warnings give the
    // headline followed by two lines, each starting with "- ".
    if (!warnings.empty()) {
        wxString text = "The project was opened. Some of its file was damaged and mended:";
        for (const auto& warning : warnings)
            text += "\n- " + wxString::FromUTF8(warning);
        tellUser(this, text);
    }
}

void MainFrame::onClickSaveProject(wxCommandEvent&)
{
    runCommand(this, [&] { saveProject(); });
}

void MainFrame::saveProject()
{
    // Tested before the file dialog, so the user is not asked for a file name when there is
    // nothing to write.
    if (!getAppState().project) {
        tellUser(this, "There is no open project to save.");
        return;
    }
    // The overwrite flag makes the dialog itself ask about an existing file, so no second question
    // is needed before writing.
    FileDialog dialog(this, FileKind::Project, "Save project", "Project files (*.xsp)|*.xsp",
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (!dialog.choose())
        return;
    try {
        getAppState().saveProject(dialog.chosenPath());
    } catch (const std::exception& error) {
        tellUser(nullptr, wxString::FromUTF8(error.what()));
    }
}

void MainFrame::onClickPlatform(wxCommandEvent&)
{
    runCommand(this, [&] {
        // The dialog borrows the client as a raw pointer; the frame keeps ownership, and the modal
        // dialog is gone before this handler ends.
        KovraClientDialog dialog(this, client.get(), projectPane, KovraClientDialog::MODE_BROWSE);
        dialog.ShowModal();
    });
}

void MainFrame::onClickPlatformSaveProject(wxCommandEvent&)
{
    runCommand(this, [&] {
        // The same dialog and the same client as for browsing; only the mode differs.
        KovraClientDialog dialog(this, client.get(), projectPane, KovraClientDialog::MODE_SAVE);
        dialog.ShowModal();
    });
}

void MainFrame::onClickNewBuilding(wxCommandEvent&)
{
    runCommand(this, [&] {
        // Called before the name is asked for, so without an open project the command fails at
        // once and not after the user has typed.
        bg::Project& project = openProject();
        std::string name;
        if (!askName(this, "New building", "New building", false, name))
            return;
        auto building = std::make_shared<bg::Building>(name);
        // The project takes the building first, then the page opens, then the tree is told. If
        // adding it threw, neither the page nor the tree would show a building the project does
        // not hold.
        project.addBuilding(building);
        openBuildingPage(building);
        postObjectEvent(projectPane, EVT_BUILDING_ADDED, building);
    });
}

void MainFrame::onClickNewRequirementSet(wxCommandEvent&)
{
    runCommand(this, [&] {
        bg::Project& project = openProject();
        std::string name;
        // A requirement set, like a building, must have a name; a project or a site may be left
        // without one.
        if (!askName(this, "New requirement set", "New requirement set", false, name))
            return;
        auto requirementSet = std::make_shared<bg::RequirementSet>(name);
        project.addRequirementSet(requirementSet);
        openRequirementSetPage(requirementSet);
        postObjectEvent(projectPane, EVT_REQUIREMENT_SET_ADDED, requirementSet);
    });
}

void MainFrame::onClickImportRequirementSet(wxCommandEvent&)
{
    runCommand(this, [&] {
        // The result is not used: the call is made for its exception, which ends the command
        // before any question when no project is open.
        openProject();
        // The choice of source is offered only while the client is connected; otherwise the
        // command goes straight to the file dialog.
        if (client->isConnected()) {
            wxMessageDialog question(this, "Do you want to import from Kovra Platform or from this PC?", "Import",
                                     wxYES_NO | wxCANCEL);
            // Only the labels change, not the ids: wxID_YES stands for the platform, and wxID_NO
            // falls through to the file dialog below.
            question.SetYesNoCancelLabels("From Kovra Platform", "From this PC", "Cancel");
            const int answer = question.ShowModal();
            if (answer == wxID_CANCEL)
                return;
            if (answer == wxID_YES) {
                importRequirementSetFromPlatform();
                return;
            }
        }
        FileDialog dialog(this, FileKind::Requirements, "Import CSV file", "CSV files (*.csv)|*.csv",
                          wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (!dialog.choose())
            return;
        importRequirementSet(dialog.chosenPath());
    });
}

void MainFrame::importRequirementSetFromPlatform()
{
    bg::Project& project = openProject();
    // The set stays outside the project while the dialog runs, so on a cancel it is simply dropped
    // with this last reference.
    auto requirementSet = std::make_shared<bg::RequirementSet>();
    RequirementPlatformDialog dialog(this, client.get(), projectPane, requirementSet,
                                     RequirementPlatformDialog::MODE_IMPORT);
    // The dialog fills the set only from a file read completely.
    if (dialog.ShowModal() != wxID_OK)
        return;
    project.addRequirementSet(requirementSet);
    openRequirementSetPage(requirementSet);
    postObjectEvent(projectPane, EVT_REQUIREMENT_SET_ADDED, requirementSet);
}

void MainFrame::importRequirementSet(const wxString& path)
{
    bg::Project& project = openProject();
    auto requirementSet = std::make_shared<bg::RequirementSet>(requirementSetNameFor(path.utf8_string()));
    std::vector<std::string> problems;
    {
        // The busy box stays on top of every window: it goes before any
        // message is shown, the list of problems or an error.
        wxBusyInfo busy("Importing...");
        // Read completely before anything is added.
        std::vector<int> lines;
        // If the import throws, the set has not been added yet and unwinding removes the busy box,
        // so the project stays unchanged. The lines filled in here go on to the check below
        // together with the requirements.
        requirementSet->requirements = bg::importRequirementsCsv(std::string(path.fn_str()), &lines);
        // What "Start" would refuse is said now, while the file is at hand;
        // the levels are those of the project's buildings, when it has any.
        std::vector<int> levels;
        // Levels are gathered over all buildings and repeated ones are kept: floors -1, 0, 1 in
        // one building and 0, 1 in another give -1, 0, 1, 0, 1.
        for (const auto& building : project.buildings)
            for (const auto& floor : building->floors)
                levels.push_back(floor->level);
        // Null and an empty list are different inputs: null is passed when the project has no
        // buildings, an empty list when it has buildings but none of them has a floor.
        problems = bg::requirementFileProblems(requirementSet->requirements, lines,
                                               project.buildings.empty() ? nullptr : &levels);
    }
    // Problems found by the check do not stop the import; the set is added with them and the user
    // is told afterwards.
    project.addRequirementSet(requirementSet);
    openRequirementSetPage(requirementSet);
    postObjectEvent(projectPane, EVT_REQUIREMENT_SET_ADDED, requirementSet);
    if (!problems.empty()) {
        std::string text = "The requirement set was imported, but \"Start\" will refuse it until these are mended:";
        for (const std::string& problem : problems)
            text += "\n" + problem;
        tellUser(this, wxString::FromUTF8(text));
    }
}

void MainFrame::onClickNewSite(wxCommandEvent&)
{
    runCommand(this, [&] {
        bg::Project& project = openProject();
        std::string name;
        if (!askName(this, "New site", "Site name", true, name))
            return;
        auto site = std::make_shared<bg::Site>();
        site->name = name;
        project.sites.push_back(site);
        openSitePage(site);
        postObjectEvent(projectPane, EVT_SITE_ADDED, site);
    });
}

void MainFrame::onClickNewProposal(wxCommandEvent&)
{
    runCommand(this, [&] {
        bg::Project& project = openProject();
        // A proposal joins one building and one requirement set, so the dialog is not opened while
        // the project has none of either to choose from.
        if (project.buildings.empty() || project.requirementSets.empty()) {
            tellUser(this, "A proposal needs a building and a requirement set: make both first.");
            return;
        }
        ProposalDialog dialog(this, wxEmptyString);
        if (dialog.ShowModal() != wxID_OK)
            return;
        // OK alone does not prove that both were chosen, so each pointer is tested before the
        // proposal is created from them.
        if (!dialog.building || !dialog.requirementSet) {
            tellUser(this, "A proposal needs a building and a requirement set: choose both.");
            return;
        }
        auto proposal = bg::Proposal::create(dialog.name.utf8_string(), dialog.building, dialog.requirementSet);
        project.proposals.push_back(proposal);
        openProposalPage(proposal);
        postObjectEvent(projectPane, EVT_PROPOSAL_ADDED, proposal);
    });
}
