/*
 * Runs the page of one proposal: it shows the plan, the topology diagram and three tables, drives
 * the layout optimiser and exports the result. A run passes from start through bringRoomsInLine,
 * checkSpace and prepareModel to runDialog, and its end is handled in onOptimizerFinished,
 * possibly while the dialog is still up. started, canContinue and rebuildModel carry the state
 * between runs: they decide which command is open to the user and whether the next start makes a
 * new Layouter. Table and diagram fills collect their data under the proposal's room lock and let
 * go of it before they touch the controls.
 */
#include "ProposalPane.h"

#include "app/AppSettings.h"
#include "app/AppState.h"
#include "app/TableColumns.h"
#include "requirements/DiagramCtrl.h"
#include "app/Events.h"
#include "ExportSettingsDialog.h"
#include "app/FileDialog.h"
#include "FloorPlanCtrl.h"
#include "LayoutOptimizer.h"
#include "ProgressDialog.h"
#include "ProposalInStep.h"
#include "ProposalRules.h"

#include "export/ExportSettings.h"
#include "export/IfcExporter.h"
#include "layouter/Validation.h"
#include "model/Building.h"
#include "model/BuildingParameters.h"
#include "model/Proposal.h"
#include "model/Requirement.h"

#include <wx/arrstr.h>
#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dataview.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/sizer.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <scip/scip.h>

#include <algorithm>
#include <exception>
#include <numeric>
#include <stdexcept>

namespace {

void notify(const std::string& text)
{
    wxMessageBox(wxString::FromUTF8(text), wxMessageBoxCaptionStr, wxOK | wxICON_INFORMATION);
}

// A table of the columns (title, width asked for) whose columns share out
// the table's width whenever it changes (fitTableColumns), so that every
// column stays in view, each keeping its title and, up to the width asked
// for, its cells whole where there is room; `widths` gets the widths asked
// for and the least that show the titles whole.
wxDataViewListCtrl* makeTable(wxWindow* parent, int id, const std::vector<std::pair<const char*, int>>& columns,
                              ProposalPane::SideTable& widths)
{
    auto* table = new wxDataViewListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxDV_ROW_LINES);
    std::vector<int> asked, least;
    for (const auto& [title, width] : columns) {
        asked.push_back(titledColumnWidth(table, title, width));
        least.push_back(leastTitledColumnWidth(table, title, asked.back()));
        table->AppendTextColumn(title, wxDATAVIEW_CELL_INERT, asked.back(), wxALIGN_LEFT,
                                wxDATAVIEW_COL_RESIZABLE | wxDATAVIEW_COL_SORTABLE);
    }
    widths = {table, asked, least};
    // The handler outlives this call, so it keeps its own copies of the widths. Skip passes the
    // event on to the table's own size handling.
    table->Bind(wxEVT_SIZE, [table, asked, least](wxSizeEvent& event) {
        fitTableColumns(table, asked, leastCellColumnWidths(table, asked, least), least);
        event.Skip();
    });
    return table;
}

// N must equal the number of columns the table was made with, since AppendItem takes one value for
// each column. Clearing and refilling can raise selection events, which is why the callers set
// `filling` around this call.
template <std::size_t N>
void fillTable(wxDataViewListCtrl* table, const std::vector<std::array<std::string, N>>& rows)
{
    table->DeleteAllItems();
    for (const auto& row : rows) {
        wxVector<wxVariant> cells;
        for (const std::string& cell : row)
            cells.push_back(wxVariant(wxString::FromUTF8(cell)));
        table->AppendItem(cells);
    }
    // Its size handler fits the columns to the cells they now hold.
    table->SendSizeEvent();
}

const char* const noBuildingText = "This proposal has no building: there is nothing to lay out.";

} // namespace

ProposalPane::ProposalPane(wxWindow* parent, wxRibbonBar* ribbonBar, wxEvtHandler* projectPane_,
                           const std::shared_ptr<bg::Proposal>& proposal_)
    : KovraPage(parent, RIBBON_PAGE_PROPOSAL, ID_PROPOSAL_PANE), proposal(proposal_), projectPane(projectPane_)
{
    // Both must be set before buildWindow, which hands them to the plan and fills the tables from
    // them.
    building = proposal->getBuilding();
    if (building)
        currentFloor = building->root;
    buildWindow();
    Bind(EVT_OPTIMIZER_SLICE_DONE, &ProposalPane::onSliceDone, this);
    Bind(EVT_OPTIMIZER_FINISHED, &ProposalPane::onOptimizerFinished, this);
    Bind(EVT_OPTIMIZER_STOP, &ProposalPane::onOptimizerStop, this);
    buildTopology();
    bindRibbonEvents(ribbonBar);
    Layout();
    // Registered last: a constructor that throws leaves no entry behind
    // pointing at the freed page.
    getAppState().registerPage(proposal, this);
}

ProposalPane::~ProposalPane()
{
    // Takes the page out of the registry, so that nobody finds a pointer to a destroyed window
    // there.
    getAppState().registerPage(proposal, nullptr);
}

void ProposalPane::buildWindow()
{
    SetSize(500, 300);
    SetWindowStyle(wxTAB_TRAVERSAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    top->Add(left, 3, wxEXPAND | wxALL, 5);
    top->Add(right, 1, wxEXPAND | wxALL, 5);
    // The page owns its sizers from the start, so that a table fill that
    // throws below leaves none behind.
    SetSizer(top);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* planButton = new wxButton(this, ID_FLOOR_PLAN_VIEW_BUTTON, "Floor plan view");
    auto* topologyButton = new wxButton(this, ID_TOPOLOGY_VIEW_BUTTON, "Topology view");
    drawInnerWall = new wxCheckBox(this, ID_DRAW_INNER_WALL, "Draw inner wall");
    drawInnerWall->SetValue(false);
    buttons->Add(planButton, 0, wxLEFT, 5);
    buttons->Add(topologyButton, 0, wxLEFT, 5);
    buttons->Add(drawInnerWall, 0, wxLEFT, 10);
    left->Add(buttons, 0, wxTOP, 5);
    outOfStepNote = new wxStaticText(this, wxID_ANY, "");
    outOfStepNote->SetForegroundColour(wxColour(160, 0, 0));
    outOfStepNote->Hide();
    left->Add(outOfStepNote, 0, wxEXPAND | wxALL, 5);

    if (!building) {
        noBuildingNote = new wxStaticText(this, wxID_ANY,
                                          "This proposal names no building, so there is no floor plan to show.");
        left->Add(noBuildingNote, 0, wxALL, 10);
    }
    // Made even without a building, beneath the note: refresh, catchUp and the view handlers use
    // the plan without testing for it.
    floorPlan = new FloorPlanCtrl(this);
    floorPlan->building = building;
    floorPlan->floor = currentFloor;
    floorPlan->proposal = proposal;
    left->Add(floorPlan, 1, wxEXPAND | wxALL, 5);
    topology = new DiagramCtrl(this);
    topology->Hide();
    left->Add(topology, 1, wxEXPAND | wxALL, 5);

    // Needed before the first fill: fillLevelsTable below ends in refitSideColumn, which reads
    // this sizer.
    sideColumn = right;
    // Sized once, ahead of the tables, so that makeTable can fill each entry in place.
    // fitSideColumn already runs while the later entries are still empty, and passes over those
    // without a table.
    sideTables.resize(3);
    solutionsTable = makeTable(this, ID_SOLUTIONS_TABLE,
                               {{"Index", 80}, {"Objective Value (area bias of all rooms)", 120}}, sideTables[0]);
    right->Add(solutionsTable, 1, wxEXPAND | wxALL, 0);
    currentSolutionLabel = new wxStaticText(this, wxID_ANY, currentSolutionText(-1));
    right->Add(currentSolutionLabel, 0, wxEXPAND | wxALL, 5);
    keptLayoutLabel = new wxStaticText(this, wxID_ANY, "");
    right->Add(keptLayoutLabel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    levelsTable = makeTable(this, ID_LEVELS_TABLE,
                            {{"Level", 80}, {"Rooms number", 80}, {"Buildable Area", 80}, {"Used Area", 80},
                             {"Unused Area", 80}},
                            sideTables[1]);
    right->Add(levelsTable, 1, wxEXPAND, 0);
    fillLevelsTable();
    currentLevelLabel = new wxStaticText(this, wxID_ANY, "Current level: 0");
    right->Add(currentLevelLabel, 0, wxALL, 5);
    roomsTable = makeTable(this, ID_ROOMS_TABLE,
                           {{"Index", 60}, {"Name", 100}, {"Type", 155}, {"Level", 60}, {"Area", 60},
                            {"Expected Area", 60}, {"Difference", 60}},
                           sideTables[2]);
    right->Add(roomsTable, 1, wxEXPAND, 0);
    fillRoomsTable();

    // The side column's width follows the page's (and the cells the tables
    // hold, fitSideColumn).
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // The width is set first; Skip then lets the default size handling go on with the new
        // minimum in place.
        fitSideColumn(event.GetSize().x);
        event.Skip();
    });

    planButton->Bind(wxEVT_BUTTON, &ProposalPane::onFloorPlanViewButton, this);
    topologyButton->Bind(wxEVT_BUTTON, &ProposalPane::onTopologyViewButton, this);
    Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &ProposalPane::onLevelSelected, this, ID_LEVELS_TABLE);
    Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &ProposalPane::onSolutionSelected, this, ID_SOLUTIONS_TABLE);
    Bind(wxEVT_CHECKBOX, &ProposalPane::onDrawInnerWallChanged, this, ID_DRAW_INNER_WALL);
}

// The update handlers derive the state of Start, Continue and Fill all from started, canContinue
// and fillAll, so code that changes these fields has no need to touch the buttons.
void ProposalPane::bindRibbonEvents(wxRibbonBar* ribbonBar)
{
    bindRibbon(ribbonBar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_FILL_ALL, &ProposalPane::onClickFillAll);
    bindRibbon(ribbonBar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_EXPORT_PROPOSAL, &ProposalPane::onClickExportProposal);
    bindRibbon(ribbonBar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_PROPOSAL_VIEW_ALL, &ProposalPane::onClickViewAll);
    bindRibbon(ribbonBar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_PROPOSAL_VIEW_ONE, &ProposalPane::onClickViewOne);
    bindRibbon(ribbonBar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_LAYOUT_START, &ProposalPane::onClickStart);
    bindRibbon(ribbonBar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_LAYOUT_CONTINUE, &ProposalPane::onClickContinue);
    bindRibbon(ribbonBar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_LAYOUT_RESET, &ProposalPane::onClickReset);
    bindRibbon(ribbonBar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_EXPORT_SETTINGS, &ProposalPane::onClickExportSettings);
    bindRibbon(ribbonBar, wxEVT_UPDATE_UI, ID_LAYOUT_START, &ProposalPane::onUpdateStart);
    bindRibbon(ribbonBar, wxEVT_UPDATE_UI, ID_LAYOUT_RESET, &ProposalPane::onUpdateReset);
    bindRibbon(ribbonBar, wxEVT_UPDATE_UI, ID_LAYOUT_CONTINUE, &ProposalPane::onUpdateContinue);
    bindRibbon(ribbonBar, wxEVT_UPDATE_UI, ID_FILL_ALL, &ProposalPane::onUpdateFillAll);
    // Called whenever the page becomes the current one: its building or set
    // may have been edited on their pages meanwhile.
    guarded("The page could not show the proposal", [this] { catchUp(); });
}

// Unlike refresh, this leaves the zoom, the choice of columns and the solutions table as they are:
// edits on other pages do not change the solutions found.
void ProposalPane::catchUp()
{
    floorPlan->Refresh(true);
    buildTopology();
    topology->update();
    fillLevelsTable();
    fillRoomsTable();
    showOutOfStep();
}

void ProposalPane::showOutOfStep()
{
    std::vector<std::string> floors, set;
    {
        // One lock covers both lists, so they describe the same state; it ends before the label
        // and the page layout are touched.
        auto lock = proposal->lockRooms();
        floors = floorChanges(*proposal);
        set = setChanges(*proposal);
    }
    // Names the command that can be used now. After a run that ended infeasible, started is still
    // true and canContinue false, so the notice points to "Reset".
    const std::string command = !started ? "Start" : canContinue ? "Continue" : "Reset";
    const wxString text = wxString::FromUTF8(outOfStepNotice(floors, set, command));
    // This runs after every refresh; laying the page out again is spared when neither the text nor
    // its visibility changes.
    if (text == outOfStepNote->GetLabel() && outOfStepNote->IsShown() == !text.empty())
        return;
    outOfStepNote->SetLabel(text);
    outOfStepNote->Show(!text.empty());
    Layout();
}

// Event handlers pass their work through here so that an exception becomes a message instead of
// escaping into the toolkit's event loop. `what` opens that message. Work done before the throw is
// not undone.
template <typename Work>
void ProposalPane::guarded(const char* what, Work&& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        notify(std::string(what) + ": " + error.what());
    } catch (...) {
        notify(std::string(what) + ": an unknown error occurred.");
    }
}

// ---- the run --------------------------------------------------------------

bool ProposalPane::checkSpace()
{
    // The leading :: picks the free function; the plain name would find this member. The set is
    // dereferenced here, so start tests for one beforehand.
    const SpaceCheck check = ::checkSpace(building, *proposal->requirementSet);
    if (!check.passed)
        notify(check.message);
    return check.passed;
}

// Makes a new Layouter for the proposal and returns false, after telling the user, when the set
// has problems or the Layouter cannot be made. In both cases the old Layouter, lastLayout and
// rebuildModel stay as they were, so a later start tries again.
bool ProposalPane::prepareModel()
{
    const std::vector<std::string> problems = validateProposal(proposal);
    if (!problems.empty()) {
        std::string text = "The requirement set cannot be laid out:";
        for (const std::string& problem : problems)
            text += "\n" + problem;
        notify(text);
        return false;
    }
    std::unique_ptr<Layouter> made;
    try {
        made = std::make_unique<Layouter>(proposal, fillAll ? 0 : 1);
    } catch (const std::exception& error) {
        notify(std::string("The layout optimizer could not be prepared: ") + error.what());
        return false;
    }
    // The Layouter works on the page's own list through this pointer, so the list must live as
    // long as the Layouter does.
    made->solutions = &solutions;
    made->mode = layouterModeFor(*proposal->requirementSet);
    made->diagnosisSecondsFactor = diagnosisSecondsFactor;
    // These are the values reset kept from the latest solution. They are handed over once: the
    // clear makes sure that the next model does not get them again.
    made->startValues = std::move(lastLayout);
    lastLayout.clear();
    // The optimiser's worker builds the model, with the progress dialog up.
    layouter = std::move(made);
    rebuildModel = false;
    return true;
}

void ProposalPane::runDialog()
{
    // Cleared before the dialog opens, because the stop and finish events may be handled while it
    // is still up and set these fields again.
    runFailure.clear();
    runStopped = false;
    ProgressDialog dialog(this, proposal, layouter.get());
    dialog.Centre(wxBOTH);
    dialog.ShowModal();
    // onOptimizerFinished sets the same text from its event; taking it here too makes it available
    // whichever comes first.
    runFailure = dialog.failure;
}

void ProposalPane::start()
{
    if (!building) {
        notify(noBuildingText);
        return;
    }
    if (!proposal->requirementSet) {
        notify("This proposal has no requirement set: there is nothing to lay out.");
        return;
    }
    // Comes before prepareModel because it drops the Layouter when it rebuilds the rooms, which
    // makes the test below ask for a new one. A "No" from the user ends the start with nothing
    // changed.
    if (!bringRoomsInLine())
        return;
    if (!checkSpace())
        return;
    // A Layouter already there is used again unless a rebuild was asked for.
    if ((!layouter || rebuildModel) && !prepareModel())
        return;
    // Both flags are set before the modal dialog, not after it: onOptimizerFinished may run inside
    // runDialog and clear them, and setting them later would offer Continue for a search that has
    // ended.
    started = true;
    canContinue = true;
    runDialog();
    refresh();
}

// Takes the room lock itself, so callers call it without holding the lock.
bool ProposalPane::inStep()
{
    auto lock = proposal->lockRooms();
    return roomsMatchSet(*proposal) && floorChanges(*proposal).empty();
}

// Returns true when the rooms fit the set and the building, be it from the outset or after a
// rebuild, and false when the user declines.
bool ProposalPane::bringRoomsInLine()
{
    if (inStep())
        return true;
    std::vector<std::string> floors, set;
    {
        // The lock ends with this block, so it is not held while the question waits for an answer.
        auto lock = proposal->lockRooms();
        floors = floorChanges(*proposal);
        set = setChanges(*proposal);
    }
    const wxString question = wxString::FromUTF8(bringInLineQuestion(floors, set, !solutions.empty()));
    if (wxMessageBox(question, wxMessageBoxCaptionStr, wxYES_NO | wxYES_DEFAULT | wxICON_QUESTION) != wxYES)
        return false;
    {
        auto lock = proposal->lockRooms();
        // The order matters: the placements to clear are those of the newly made rooms.
        proposal->rebuildLayoutsAndRooms();
        proposal->resetPlacements();
    }
    // The model and the solutions were made for the old rooms.
    layouter.reset();
    rebuildModel = true;
    solutions.clear();
    // start may still give up after this, for instance when checkSpace fails. With started false
    // the page then offers Start again.
    started = false;
    canContinue = false;
    currentSolutionLabel->SetLabel(currentSolutionText(-1));
    keptLayoutLabel->SetLabel("");
    refresh();
    return true;
}

void ProposalPane::onClickStart(wxRibbonButtonBarEvent&)
{
    guarded("The layout optimization could not start", [this] { start(); });
}

void ProposalPane::onClickContinue(wxRibbonButtonBarEvent&)
{
    guarded("The layout optimization could not continue", [this] {
        // Continue needs a Layouter whose search is unfinished; otherwise the click does nothing.
        if (!layouter || !canContinue)
            return;
        // Continuing the model of rooms the set no longer has, or of outlines
        // the building no longer has, would lay them out again: with rooms
        // brought in line the run starts afresh.
        if (!inStep()) {
            start();
            return;
        }
        // Goes on with the Layouter of the previous run; the solutions recorded so far stay in the
        // list.
        runDialog();
        refresh();
    });
}

void ProposalPane::reset()
{
    if (!building) {
        notify(noBuildingText);
        return;
    }
    // "No" is the preset answer here, whereas the question in bringRoomsInLine presets "Yes".
    if (wxMessageBox("Discard current solutions and apply the latest changes of the requirement set?",
                     wxMessageBoxCaptionStr, wxYES_NO | wxNO_DEFAULT | wxICON_INFORMATION) != wxYES)
        return;
    // Checked before anything is discarded, so a set that cannot be laid out leaves the solutions
    // and the placements as they are.
    const std::vector<std::string> problems = validateProposal(proposal);
    if (!problems.empty()) {
        std::string text = "The requirement set cannot be laid out:";
        for (const std::string& problem : problems)
            text += "\n" + problem;
        notify(text);
        return;
    }
    // There is no Layouter before the first start or after bringRoomsInLine has dropped it, yet
    // resetRooms below needs one. prepareModel replaces it at the next start, as rebuildModel is
    // set.
    if (!layouter) {
        try {
            layouter = std::make_unique<Layouter>(proposal, fillAll ? 0 : 1);
        } catch (const std::exception& error) {
            notify(std::string("The layout optimizer could not be prepared: ") + error.what());
            return;
        }
        layouter->solutions = &solutions;
        layouter->diagnosisSecondsFactor = diagnosisSecondsFactor;
    }
    layouter->mode = layouterModeFor(*proposal->requirementSet);
    rebuildModel = true;
    // The values must be taken before solutions.clear() below. prepareModel passes them to the
    // next Layouter as start values; without a recorded solution lastLayout stays empty.
    Solution shown;
    lastLayout.clear();
    if (solutions.latest(shown))
        lastLayout = std::move(shown.values);
    // The next Start builds the model anew, on the optimiser's worker: its
    // starts take seconds on large programmes, and the window stays live.
    layouter->resetRooms();
    {
        auto lock = proposal->lockRooms();
        proposal->resetPlacements();
    }
    solutions.clear();
    currentSolutionLabel->SetLabel(currentSolutionText(-1));
    keptLayoutLabel->SetLabel("");
    refresh();
    started = false;
    canContinue = false;
}

void ProposalPane::onClickReset(wxRibbonButtonBarEvent&)
{
    guarded("The proposal could not be reset", [this] { reset(); });
}

void ProposalPane::onClickFillAll(wxRibbonButtonBarEvent& event)
{
    // Takes effect when the next Layouter is made, since the choice is passed to its constructor;
    // one that already exists keeps the setting it was made with.
    fillAll = event.GetInt() != 0;
}

void ProposalPane::onUpdateStart(wxUpdateUIEvent& event)
{
    event.Enable(!started);
}

// Leaves the button as it is, whatever the state of the run; reset itself refuses when there is no
// building.
void ProposalPane::onUpdateReset(wxUpdateUIEvent&) {}

void ProposalPane::onUpdateContinue(wxUpdateUIEvent& event)
{
    event.Enable(canContinue);
}

void ProposalPane::onUpdateFillAll(wxUpdateUIEvent& event)
{
    event.Check(fillAll);
}

void ProposalPane::onSliceDone(wxCommandEvent&)
{
    guarded("The page could not show the latest layout", [this] { refresh(); });
}

void ProposalPane::onOptimizerStop(wxCommandEvent&)
{
    // Just noted here, for the wording of runEndNotice at the end of the run.
    runStopped = true;
}

void ProposalPane::onOptimizerFinished(wxCommandEvent& event)
{
    // The event may come before the progress dialog's modal loop returns:
    // what the worker left comes with it (ProgressDialog::onThreadDone).
    runCauses.clear();
    // Cleared so that a failure from an earlier run is not reported again.
    buildFailure.reset();
    // The event's number tells what it carries: 2 means the model was not built, with the solver's
    // code in the extra long; 1 means an error, with its text in the string; otherwise the string
    // holds the causes of infeasibility, one on each line.
    if (event.GetInt() == 2) {
        buildFailure = static_cast<int>(event.GetExtraLong());
    } else if (event.GetInt() == 1) {
        runFailure = event.GetString().utf8_string();
    } else {
        // The '\0' switches off wxSplit's escape character, so a backslash in a cause is kept as
        // it is.
        for (const wxString& cause : wxSplit(event.GetString(), '\n', '\0'))
            if (!cause.empty())
                runCauses.push_back(cause.utf8_string());
    }
    guarded("The end of the optimization could not be shown", [this] {
        if (!layouter)
            return;
        // The worker could not build the model: nothing ran. Start builds
        // it anew.
        if (buildFailure) {
            // Unlike the failures below, this one leads back to Start rather than to Reset, since
            // no search took place.
            started = false;
            canContinue = false;
            rebuildModel = true;
            notify("The layout model could not be built (solver error " + std::to_string(*buildFailure) + ").");
            return;
        }
        const std::string found = std::to_string(solutions.size()) + " solutions are found.";
        // A run that ended on an error is no finished search: say what
        // happened, and let Reset be the way on, for the solver would only
        // fail again.
        if (!runFailure.empty()) {
            canContinue = false;
            notify("The optimization stopped on an error: " + runFailure + " " + found);
            return;
        }
        // Must come before SCIPgetStatus, which needs an existing SCIP instance.
        if (layouter->solveFailure != SCIP_OKAY || !layouter->scip) {
            canContinue = false;
            notify("The optimization stopped on a solver error (code " +
                   std::to_string(static_cast<int>(layouter->solveFailure)) + "). " + found);
            return;
        }
        const SCIP_STATUS status = SCIPgetStatus(layouter->scip);
        // SCIP gives INFORUNBD when it has established that a problem is infeasible or unbounded
        // but not which; the page treats it as infeasible.
        if (status == SCIP_STATUS_INFEASIBLE || status == SCIP_STATUS_INFORUNBD) {
            canContinue = false;
            // What the sums show at once, then what the solves without each
            // family of rows found.
            std::vector<std::string> reasons;
            // Both objects are dereferenced here, and without them the message rests on the
            // worker's causes alone.
            if (building && proposal->requirementSet)
                reasons = infeasibilityReasons(*building, *proposal->requirementSet, layouter->allowFreeSpace == 0);
            notify(infeasibleText(reasons, runCauses));
            return;
        }
        const SearchProgress progress = readSearchProgress(*layouter);
        keptLayoutLabel->SetLabel(wxString::FromUTF8(keptLayoutText(progress)));
        notify(runEndNotice(progress, runStopped));
        layouter->stage = SCIPgetStage(layouter->scip);
        // A solved problem has nothing left to search. At any other stage canContinue keeps the
        // value start gave it, so a stopped run can go on.
        if (layouter->stage == SCIP_STAGE_SOLVED)
            canContinue = false;
    });
}

// ---- views and tables -----------------------------------------------------

void ProposalPane::refresh()
{
    // In the one-level view the plan's settings are put back to one level; otherwise the plan
    // chooses its columns anew. Either way this comes before fitToView, which has to fit the
    // arrangement just set.
    if (viewMode == 1) {
        floorPlan->oneLevel = 1;
        floorPlan->columns = 0;
    } else {
        floorPlan->chooseColumns();
    }
    floorPlan->fitToView();
    floorPlan->Refresh(true);
    buildTopology();
    topology->update();
    fillSolutionsTable();
    fillLevelsTable();
    fillRoomsTable();
    showOutOfStep();
}

void ProposalPane::fitSideColumn(int pageWidth)
{
    // On a wide page the side column takes the width its tables' columns
    // ask for, so that they show whole without scrolling sideways. Where
    // even their least widths (each title whole, and the cells they hold
    // whole up to the width asked for) need more than the usual share, it
    // takes a little more of the page, so that no column is cut.
    // (The toolkit tells a column's width only once it is drawn: the sums
    // are of the widths the columns were made with.)
    int asked = 0;
    int least = 0;
    for (const SideTable& side : sideTables) {
        if (!side.table)
            continue;
        // The tables stand one above the other, so the widest decides, not their total. With the
        // widths given in buildWindow, and titles that need no more, the sums are 200, 400 and
        // 555, and asked becomes 555.
        asked = std::max(asked, std::accumulate(side.asked.begin(), side.asked.end(), 0));
        const std::vector<int> cells = leastCellColumnWidths(side.table, side.asked, side.titleLeast);
        least = std::max(least, std::accumulate(cells.begin(), cells.end(), 0));
    }
    // Room for a vertical scroll bar and a small margin, added to both sums, so that a long
    // table's bar does not take width from its columns.
    const int besides = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) + 4;
    sideColumn->SetMinSize(wxSize(sideColumnWidthForTitles(pageWidth, asked + besides, least + besides), -1));
}

void ProposalPane::refitSideColumn()
{
    const int before = sideColumn->GetMinSize().x;
    fitSideColumn(GetSize().x);
    // Fills happen often, and the page is laid out again only when the column's width has really
    // changed.
    if (sideColumn->GetMinSize().x != before)
        Layout();
}

void ProposalPane::fillSolutionsTable()
{
    // A copy of the list, so that the rows and the count used for the label below agree.
    const std::vector<Solution> recorded = solutions.snapshot();
    // While this is set, the selection handlers return at once; otherwise refilling a table could
    // select a solution or a level by itself.
    filling = true;
    fillTable(solutionsTable, solutionRows(recorded));
    filling = false;
    refitSideColumn();
    // The newest solution becomes the current one: three solutions give position 2. An empty list
    // gives -1, the value also used for the label when the page is built and after a reset.
    currentSolutionLabel->SetLabel(currentSolutionText(static_cast<long>(recorded.size()) - 1));
}

void ProposalPane::fillLevelsTable()
{
    std::vector<LevelRow> rows;
    {
        auto lock = proposal->lockRooms();
        rows = levelRows(*proposal, getBuildingParameters().innerWallStrength);
    }
    filling = true;
    fillTable(levelsTable, rows);
    filling = false;
    refitSideColumn();
}

void ProposalPane::fillRoomsTable()
{
    std::vector<RoomRow> rows;
    {
        // The lock covers a write as well as the reading, as the inner contours are stored in the
        // rooms themselves.
        auto lock = proposal->lockRooms();
        // Inner contours are derived, never recorded: take them from the
        // rectangles the rooms hold now.
        for (const std::shared_ptr<bg::Room>& room : proposal->rooms)
            room->updateInnerContour();
        rows = roomRows(*proposal);
    }
    filling = true;
    fillTable(roomsTable, rows);
    filling = false;
    refitSideColumn();
}

void ProposalPane::buildTopology()
{
    auto factory = diagram::createWidgetFactory();
    // Emptied first, so a proposal without a requirement set ends up with an empty diagram.
    topology->graph.nodes.clear();
    topology->graph.edges.clear();
    TopologyGraph shown;
    if (proposal->requirementSet) {
        // roomsOfSet expects the caller to hold this lock. The graph is a separate value, so the
        // rest of the method works without it.
        auto lock = proposal->lockRooms();
        shown = topologyGraph(*proposal->requirementSet, roomsOfSet(*proposal), viewMode,
                              currentFloor ? currentFloor->getLevel() : 0);
    }
    for (std::size_t p = 0; p < shown.nodes.size(); ++p) {
        diagram::Node node;
        node.id = static_cast<std::int64_t>(p);
        node.fill = shown.nodes[p].fill;
        // A starting place on a diagonal, node 3 at (3, 3), so that no two nodes coincide before
        // arrange() runs.
        node.position = {static_cast<double>(p), static_cast<double>(p)};
        node.size = {40.0, 40.0};
        node.labels.push_back(factory->createLabel(shown.nodes[p].name, 12));
        node.labels.push_back(factory->createLabel(std::to_string(shown.nodes[p].requirementIndex), 12));
        topology->graph.nodes.push_back(std::move(node));
    }
    for (const auto& [from, to] : shown.edges) {
        diagram::Edge edge;
        edge.width = 4.0;
        edge.from = from;
        edge.to = to;
        topology->graph.edges.push_back(edge);
    }
    // The graph was replaced behind the controller's back, so it is told of that before it
    // arranges the nodes.
    topology->controller->graphChanged();
    topology->controller->arrange();
    topology->Refresh(true);
}

void ProposalPane::onLevelSelected(wxDataViewEvent&)
{
    if (filling)
        return;
    guarded("The level could not be shown", [this] {
        // The row is the place in the order of filling, even when the user has sorted the table by
        // a column, so it can index the levels directly. It is -1 without a selection, which the
        // range test below turns away.
        const int row = levelsTable->GetSelectedRow();
        const std::vector<int> levels = levelsTableLevels(*proposal);
        if (building && row >= 0 && row < static_cast<int>(levels.size())) {
            for (const std::shared_ptr<bg::Floor>& floor : building->getFloors()) {
                if (floor->getLevel() == levels[row]) {
                    currentFloor = floor;
                    floorPlan->floor = floor;
                    floorPlan->Refresh(false);
                    floorPlan->fitToView();
                    break;
                }
            }
        }
        // The refill below empties the table and with it the selection, so this label goes on
        // telling which level is shown.
        if (currentFloor)
            currentLevelLabel->SetLabel("Current level: " + std::to_string(currentFloor->getLevel()));
        buildTopology();
        topology->update();
        fillLevelsTable();
        fillRoomsTable();
    });
}

// Shows one recorded solution in the plan, the diagram and the tables. A position out of range,
// such as the -1 of an empty selection, or a missing Layouter leaves the page as it is.
void ProposalPane::showSolution(long position)
{
    if (!layouter || position < 0 || position >= static_cast<long>(solutions.size()))
        return;
    layouter->applySolution(solutions.at(static_cast<std::size_t>(position)));
    floorPlan->fitToView();
    floorPlan->Refresh(true);
    buildTopology();
    topology->update();
    // The solutions table is left out on purpose: filling it would drop the user's selection and
    // set the label back to the newest solution.
    fillLevelsTable();
    fillRoomsTable();
    currentSolutionLabel->SetLabel(currentSolutionText(position));
}

void ProposalPane::onSolutionSelected(wxDataViewEvent&)
{
    if (filling)
        return;
    guarded("The solution could not be shown", [this] { showSolution(solutionsTable->GetSelectedRow()); });
}

void ProposalPane::onClickViewAll(wxRibbonButtonBarEvent&)
{
    guarded("The levels could not be shown", [this] {
        viewMode = 0;
        buildTopology();
        topology->update();
        floorPlan->chooseColumns();
    });
}

void ProposalPane::onClickViewOne(wxRibbonButtonBarEvent&)
{
    guarded("The level could not be shown", [this] {
        viewMode = 1;
        buildTopology();
        topology->update();
        // The same settings refresh uses for this view, so a later refresh does not alter it.
        floorPlan->columns = 0;
        floorPlan->oneLevel = 1;
        floorPlan->Refresh(true);
        floorPlan->fitToView();
    });
}

void ProposalPane::onFloorPlanViewButton(wxCommandEvent&)
{
    // The two buttons never hide both views.
    if (!topology->IsShown())
        return;
    floorPlan->Show(!floorPlan->IsShown());
    Layout();
    // Fitting waits for Layout(), which gives the plan its new size.
    floorPlan->fitToView();
    floorPlan->Refresh(true);
}

void ProposalPane::onTopologyViewButton(wxCommandEvent&)
{
    if (!floorPlan->IsShown())
        return;
    topology->Show(!topology->IsShown());
    Layout();
    topology->update();
}

void ProposalPane::onDrawInnerWallChanged(wxCommandEvent&)
{
    floorPlan->drawInnerWalls = drawInnerWall->GetValue();
    floorPlan->Refresh(true);
}

// ---- export ---------------------------------------------------------------

std::vector<std::string> ProposalPane::exportTo(const std::string& path, int schema)
{
    // Throws instead of showing a message; exportChosen catches this and logs it.
    if (!building)
        throw std::runtime_error("The proposal has no building, so there is nothing to export.");
    // The file holds the rooms the plan and the tables show.
    std::shared_ptr<bg::Proposal> shown;
    {
        // The lock is held while the rooms are gathered, not while the file is written. With a
        // requirement set the gathered rooms are copies, so later changes to the proposal's rooms
        // do not reach the file.
        auto lock = proposal->lockRooms();
        shown = proposalOfSet(*proposal);
    }
    return bgexport::exportProposal(getAppState().project, shown, path, schema, *bgexport::getExportSettings(),
                                    std::string(wxGetUserName().mb_str()));
}

void ProposalPane::exportChosen(const wxString& path, int filterIndex)
{
    try {
        // The chosen filter decides the format, not the ending of the file name.
        const int schema = exportSchemaForFilter(filterIndex);
        if (schema == noExportSchema)
            return;
        std::vector<std::string> warnings;
        bool laidOut = false;
        {
            auto lock = proposal->lockRooms();
            // Asks the same reduced proposal that exportTo writes, so a placed room that has left
            // the set does not make the file count as laid out.
            laidOut = hasLayout(*proposalOfSet(*proposal));
        }
        {
            // The busy window lasts as long as this block, so it is gone before the result is
            // shown.
            wxBusyInfo busy("Exporting as IFC...");
            warnings = exportWarnings(laidOut, exportTo(std::string(path.mb_str(wxConvLibc)), schema));
        }
        // A written file is a success, told as one, with what it leaves out
        // listed whole; the log keeps the same lines without a box of its own.
        const std::string done = exportedText(wxFileName(path).GetFullName().utf8_string(), schema);
        wxLogInfo("%s", wxString::FromUTF8(done));
        for (const std::string& warning : warnings)
            wxLogInfo("%s", wxString::FromUTF8(warning));
        wxMessageDialog box(this, wxString::FromUTF8(done), "Export proposal", wxOK | wxICON_INFORMATION);
        if (!warnings.empty())
            box.SetExtendedMessage(wxString::FromUTF8(exportReportText(warnings)));
        box.ShowModal();
    } catch (const std::exception& error) {
        // Logged as the export command's failure, whichever step raised it.
        wxLogger(wxLOG_Error, __FILE__, __LINE__, "ProposalPane::onClickExportProposal", wxLOG_COMPONENT)
            .Log("%s", wxString::FromUTF8(error.what()));
    }
}

void ProposalPane::onClickExportProposal(wxRibbonButtonBarEvent&)
{
    try {
        if (!building) {
            notify("This proposal has no building: there is nothing to export.");
            return;
        }
        // A layout out of step can still be exported, but only after a "Yes", and "No" is preset.
        if (!inStep()) {
            std::vector<std::string> floors, set;
            {
                auto lock = proposal->lockRooms();
                floors = floorChanges(*proposal);
                set = setChanges(*proposal);
            }
            if (wxMessageBox(wxString::FromUTF8(exportOutOfStepQuestion(floors, set)), "Export proposal",
                             wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) != wxYES)
                return;
        }
        // The order of the filters must agree with exportSchemaForFilter, which gets just the
        // index: 0 for IFC4, 1 for IFC2X3, 2 for GML.
        FileDialog dialog(this, FileKind::Export, "Export proposal",
                          "IFC4 files (*.ifc)|*.ifc|IFC2X3 files (*.ifc)|*.ifc|GML files (*.gml)|*.gml",
                          wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                          "Layout-" + wxString::FromUTF8(proposal->name) + ".ifc");
        if (!dialog.choose())
            return;
        exportChosen(dialog.chosenPath(), dialog.GetFilterIndex());
    } catch (const std::exception& error) {
        notify(std::string("The proposal could not be exported: ") + error.what());
    }
}

void ProposalPane::onClickExportSettings(wxRibbonButtonBarEvent&)
{
    try {
        // The dialog is given the settings from the same source that exportTo reads for each
        // export.
        ExportSettingsDialog dialog(this, bgexport::getExportSettings());
        dialog.Centre(wxBOTH);
        dialog.ShowModal();
    } catch (const std::exception& error) {
        notify(std::string("The export settings could not be shown: ") + error.what());
    }
}
