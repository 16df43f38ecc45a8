/*
 * Builds the dialog that pairs a building with a requirement set under a name. Filling a choice
 * also preselects its first entry and stores the matching object, so the results agree with what
 * is shown before the user touches anything. Later choice events replace the stored object. The
 * two choices find their object differently: buildings by position in the project's list,
 * requirement sets by a pointer kept with the entry.
 */
#include "ProposalDialog.h"

#include "app/AppState.h"

#include "model/Building.h"
#include "model/Project.h"
#include "model/Requirement.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <iterator>

ProposalDialog::ProposalDialog(wxWindow* parent, const wxString& initialName) : name(initialName)
{
    Create(parent, ID_PROPOSAL_DIALOG, "New Proposal", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    SetWindowStyle(wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    SetSize(500, 300);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->SetMinSize(800, 600);
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    grid->AddGrowableCol(1);
    auto addRow = [&](const char* label, wxWindow* control) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        grid->Add(control, 0, wxEXPAND | wxALL, 5);
    };
    // The validator copies name into the field when the dialog is shown and back when it is
    // confirmed; an empty field keeps the dialog open.
    addRow("Name", new wxTextCtrl(this, ID_NAME, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                  wxTextValidator(wxFILTER_EMPTY, &name)));
    buildingChoice = new wxChoice(this, ID_BUILDING);
    addRow("Building", buildingChoice);
    requirementSetChoice = new wxChoice(this, ID_REQUIREMENT_SET);
    requirementSetChoice->SetMinSize(wxSize(300, -1));
    addRow("Requirement set", requirementSetChoice);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 5);

    auto* buttons = new wxStdDialogButtonSizer;
    auto* confirm = new wxButton(this, wxID_OK, "Confirm");
    confirm->SetDefault(); // Enter confirms, Escape cancels
    buttons->AddButton(confirm);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
    buttons->Realize();
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);

    Bind(wxEVT_CHOICE, &ProposalDialog::onBuildingChosen, this, ID_BUILDING);
    Bind(wxEVT_CHOICE, &ProposalDialog::onRequirementSetChosen, this, ID_REQUIREMENT_SET);
    fillRequirementSets();
    fillBuildings();

    SetSizer(sizer);
    Centre(wxBOTH);
    Layout();
}

ProposalDialog::~ProposalDialog() = default;

void ProposalDialog::fillRequirementSets()
{
    requirementSetChoice->Clear();
    // Reset before the early return, so a refill without a project or without sets leaves no
    // object of an earlier fill behind.
    requirementSet.reset();
    const auto& project = getAppState().project;
    if (!project || project->requirementSets.empty())
        return;
    // The entry carries a raw pointer that owns nothing; the project's list keeps the set alive.
    for (const auto& set : project->requirementSets)
        requirementSetChoice->Append(wxString::FromUTF8(set->name), set.get());
    // SetSelection sends no choice event, so the result has to be set here as well as the
    // selection.
    requirementSet = project->requirementSets.front();
    requirementSetChoice->SetSelection(0);
}

void ProposalDialog::fillBuildings()
{
    buildingChoice->Clear();
    building.reset();
    const auto& project = getAppState().project;
    if (!project || project->buildings.empty())
        return;
    // Entries are appended in list order without client data; onBuildingChosen relies on entry n
    // being building n.
    for (const auto& each : project->buildings)
        buildingChoice->Append(wxString::FromUTF8(each->name));
    building = project->buildings.front();
    buildingChoice->SetSelection(0);
}

void ProposalDialog::onBuildingChosen(wxCommandEvent& event)
{
    const int n = event.GetInt();
    const auto& project = getAppState().project;
    if (n < 0)
        return;
    // The list is read again at the time of the event. An index past its end, or a closed project,
    // clears the result.
    if (project && static_cast<std::size_t>(n) < project->buildings.size())
        building = *std::next(project->buildings.begin(), n);
    else
        building.reset();
}

void ProposalDialog::onRequirementSetChosen(wxCommandEvent& event)
{
    const int n = event.GetInt();
    if (n < 0 || static_cast<unsigned>(n) >= requirementSetChoice->GetCount())
        return;
    auto* set = static_cast<bg::RequirementSet*>(requirementSetChoice->GetClientData(static_cast<unsigned>(n)));
    // Turns the raw pointer back into shared ownership, which requires that the set is already
    // held by a shared_ptr, as those in the project's list are.
    requirementSet = set ? set->shared_from_this() : nullptr;
}
