/*
 * Shows one requirement set as a table and as a room graph, and lets the user add, edit, remove
 * and save its rooms. The set is the only source of both views: after a change fillTable and
 * fillDiagram rebuild them from it instead of patching rows or nodes. The two views refer to a
 * room by its requirement index, which is the text of a row's first cell and is also used as the
 * node number. Selecting in one view uses that index to find the room in the other. Table, diagram
 * and ribbon handlers do their work through guarded.
 */
#include "RequirementSetPane.h"

#include "app/AppState.h"
#include "app/TableColumns.h"
#include "DiagramCtrl.h"
#include "app/Events.h"
#include "app/FileDialog.h"
#include "platformui/RequirementPlatformDialog.h"
#include "RequirementTable.h"
#include "app/RibbonTable.h"
#include "RoomDialog.h"

#include "model/Requirement.h"
#include "model/RequirementFile.h"

#include <wx/dataview.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/sizer.h>

#include <exception>

RequirementSetPane::RequirementSetPane(wxWindow* parent, wxRibbonBar* ribbonBar,
                                       const std::shared_ptr<bg::RequirementSet>& requirementSet,
                                       const std::shared_ptr<bg::Building>& building)
    : KovraPage(parent, RIBBON_PAGE_REQUIREMENTS, ID_REQUIREMENT_SET_PANE),
      requirementSet(requirementSet),
      building(building)
{
    SetSize(540, 300);
    SetWindowStyle(wxTAB_TRAVERSAL);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    table = new wxDataViewListCtrl(this, ID_REQUIREMENT_TABLE, wxDefaultPosition, wxDefaultSize, wxDV_ROW_LINES);
    // The cells are inert, so a room is edited through the dialog that opens when its row is
    // activated, not inside the table.
    for (const RequirementColumn& column : requirementColumns())
        table->AppendTextColumn(wxString::FromUTF8(column.title), wxDATAVIEW_CELL_INERT,
                                titledColumnWidth(table, wxString::FromUTF8(column.title), column.width),
                                wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE | wxDATAVIEW_COL_SORTABLE);
    // The proportions 3 here and 2 for the diagram share the height left after the borders: of 500
    // pixels the table gets 300 and the diagram 200.
    sizer->Add(table, 3, wxEXPAND | wxALL, 5);
    diagram = new DiagramCtrl(this);
    sizer->Add(diagram, 2, wxEXPAND | wxALL, 5);

    Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &RequirementSetPane::onTableItemActivated, this, ID_REQUIREMENT_TABLE);
    Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &RequirementSetPane::onTableSelectionChanged, this, ID_REQUIREMENT_TABLE);
    // The diagram sends its node events to the parent it was created with, which is this page, so
    // they are bound here without an id.
    Bind(EVT_DIAGRAM_NODE_ACTIVATED, &RequirementSetPane::onDiagramNodeActivated, this);
    Bind(EVT_DIAGRAM_NODE_SELECTED, &RequirementSetPane::onDiagramNodeSelected, this);
    bindRibbonEvents(ribbonBar);

    fillTable();
    fillDiagram();
    SetSizer(sizer);
    Layout();
    // Registered last: a constructor that throws leaves no entry behind
    // pointing at the freed page.
    getAppState().registerPage(requirementSet, this);
}

RequirementSetPane::~RequirementSetPane()
{
    // Replaces the constructor's registration with null, so that the application state does not go
    // on pointing at a destroyed page.
    getAppState().registerPage(requirementSet, nullptr);
}

void RequirementSetPane::bindRibbonEvents(wxRibbonBar* ribbonBar)
{
    bindRibbon(ribbonBar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_ADD_ROOM, &RequirementSetPane::onClickAddRoom);
    bindRibbon(ribbonBar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_REMOVE_ROOM, &RequirementSetPane::onClickRemoveRoom);
    bindRibbon(ribbonBar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_SAVE_REQUIREMENTS,
               &RequirementSetPane::onClickSaveRequirements);
}

// Rebuilds all rows in the order of the set. The list control expects one value per column, so
// requirementRow has to give as many cells as requirementColumns gives columns, and in the same
// order.
void RequirementSetPane::fillTable()
{
    table->DeleteAllItems();
    for (const auto& requirement : requirementSet->requirements) {
        wxVector<wxVariant> cells;
        for (const std::string& cell : requirementRow(*requirement))
            cells.push_back(wxVariant(wxString::FromUTF8(cell)));
        table->AppendItem(cells);
    }
}

// The controller refers to this very graph object, so its contents are replaced in place. It must
// learn of the new contents through graphChanged before arrange works on them.
void RequirementSetPane::fillDiagram()
{
    fillRequirementGraph(diagram->graph, *requirementSet);
    diagram->controller->graphChanged();
    diagram->controller->arrange();
    diagram->Refresh(true);
}

// Opens the room dialog for the requirement that carries this index, or for a new room when the
// index is negative. The search compares the stored index, not the position in the list; if two
// requirements shared an index, the later one would be taken. An index that no requirement carries
// ends the call without a dialog.
void RequirementSetPane::editRoom(int index)
{
    std::shared_ptr<bg::Requirement> requirement;
    if (index >= 0) {
        for (const auto& candidate : requirementSet->requirements)
            if (candidate->index == index)
                requirement = candidate;
        if (!requirement)
            return;
    }
    // A new room starts on the level of the room last confirmed in this page's dialog, so that
    // several rooms of one floor can be entered in a row.
    int level = requirement ? requirement->level : lastLevel;
    const wxString title = requirement ? wxString::FromUTF8(requirement->name) : wxString("New Room");
    RoomDialog dialog(this, building, requirementSet, requirement, level, title);
    // Anything but OK leaves both views and lastLevel as they are.
    if (dialog.ShowModal() != wxID_OK)
        return;
    fillTable();
    fillDiagram();
    // The dialog may end with OK and hold no requirement; the remembered level is then kept.
    if (dialog.requirement)
        lastLevel = dialog.requirement->level;
}

void RequirementSetPane::addRoom()
{
    editRoom(-1);
}

// Gives the requirement index of the selected row, not the row number: a selected first row whose
// first cell reads "7" gives 7. Without a selection, or when the cell is not a number, the result
// is -1, which callers take as "no room".
int RequirementSetPane::selectedIndex() const
{
    const int row = table->GetSelectedRow();
    if (row == wxNOT_FOUND)
        return -1;
    long index = -1;
    if (!table->GetTextValue(static_cast<unsigned>(row), 0).ToLong(&index))
        return -1;
    return static_cast<int>(index);
}

// The reverse of selectedIndex: finds the row whose first cell reads as this index, compared as
// text. The result is wxNOT_FOUND when no row does.
int RequirementSetPane::rowOfIndex(int index) const
{
    // Sorting reorders the rows shown; the first cell still names the room.
    for (int row = 0; row < table->GetItemCount(); ++row)
        if (table->GetTextValue(static_cast<unsigned>(row), 0) == wxString::Format("%d", index))
            return row;
    return wxNOT_FOUND;
}

void RequirementSetPane::removeSelectedRoom()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    // "No" is the default button, so pressing Enter by reflex keeps the room.
    if (wxMessageBox("Confirm delete?", wxMessageBoxCaptionStr, wxYES_NO | wxNO_DEFAULT | wxICON_INFORMATION,
                     this) != wxYES)
        return;
    removeRequirementByIndex(*requirementSet, index);
    fillTable();
    fillDiagram();
}

// Asks for the target first: "Yes" stands for the platform, "No" for a file on this PC, and any
// other answer saves nothing. The new labels change only the button texts, not the codes that
// ShowModal returns.
void RequirementSetPane::saveRequirements()
{
    wxMessageDialog question(this, "Do you want to save on Kovra Platform or on this PC?", "Save",
                             wxYES_NO | wxCANCEL);
    question.SetYesNoCancelLabels("On Kovra Platform", "On this PC", "Cancel");
    const int answer = question.ShowModal();
    if (answer == wxID_YES) {
        // The platform client and the project tree belong to the main window,
        // which hands them to the page it opens.
        if (!client) {
            wxMessageBox("The Kovra Platform is not available here.", wxMessageBoxCaptionStr,
                         wxOK | wxICON_INFORMATION, this);
            return;
        }
        // The dialog's "Import" replaces the set's rooms and its name as well:
        // the page, its tab and the project tree follow.
        if (saveRequirementSetOnPlatform(this, client, projectPane, requirementSet)) {
            fillTable();
            fillDiagram();
            if (projectPane) {
                // The tree lists the set's new name at once.
                wxCommandEvent changed(EVT_PROJECT_CHANGED);
                // ProcessEvent runs the pane's handlers before it returns, so they see the set's
                // new name before the name change is announced to the top level window below.
                projectPane->ProcessEvent(changed);
            }
            postObjectEvent(wxGetTopLevelParent(this), EVT_REQUIREMENT_SET_NAME_CHANGED, requirementSet);
        }
        return;
    }
    if (answer != wxID_NO)
        return;
    FileDialog files(this, FileKind::Requirements, "Save Requirement Set", "Requirement Set (*.csv)|*.csv",
                     wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (!files.choose())
        return;
    const wxString path = files.chosenPath();
    // A failed export is caught here so that the user sees it in a message box over the page; left
    // to guarded, it would only be logged as an error.
    try {
        bg::exportRequirementsCsv(requirementSet, path.utf8_string());
    } catch (const std::exception& error) {
        wxMessageBox(wxString::FromUTF8(error.what()), wxMessageBoxCaptionStr, wxOK | wxCENTRE, this);
    }
}

// Runs a handler's work and logs whatever it throws, including exceptions not derived from
// std::exception, so that none travels on into the wxWidgets event loop.
template <typename Work>
void RequirementSetPane::guarded(Work&& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        wxLogError("%s", wxString::FromUTF8(error.what()));
    } catch (...) {
        wxLogError("Unexpected error in the requirement page.");
    }
}

void RequirementSetPane::onTableItemActivated(wxDataViewEvent&)
{
    guarded([this] {
        const int index = selectedIndex();
        if (index >= 0)
            editRoom(index);
    });
}

void RequirementSetPane::onTableSelectionChanged(wxDataViewEvent&)
{
    guarded([this] {
        const int index = selectedIndex();
        // Runs for an empty selection too; selectNode follows only when the selected row gives an
        // index.
        diagram->controller->cancel();
        if (index != -1)
            diagram->controller->selectNode(index);
        diagram->Refresh(false);
    });
}

void RequirementSetPane::onDiagramNodeActivated(wxCommandEvent&)
{
    guarded([this] {
        const int node = diagram->selectedNode;
        if (node == -1)
            return;
        // In an empty set no node can stand for a requirement, so activating one starts a new room
        // instead of a search that would find nothing.
        if (requirementSet->requirements.empty())
            addRoom();
        else
            editRoom(node);
    });
}

void RequirementSetPane::onDiagramNodeSelected(wxCommandEvent&)
{
    guarded([this] {
        if (requirementSet->requirements.empty())
            return;
        const int node = diagram->selectedNode;
        const int row = node == -1 ? wxNOT_FOUND : rowOfIndex(node);
        // A click beside the nodes, or on a node without a row, clears the table's selection, so
        // no row stays marked for a room that is not selected in the diagram.
        if (row == wxNOT_FOUND)
            table->UnselectAll();
        else
            table->SelectRow(static_cast<unsigned>(row));
    });
}

void RequirementSetPane::onClickAddRoom(wxRibbonButtonBarEvent&)
{
    guarded([this] { addRoom(); });
}

void RequirementSetPane::onClickRemoveRoom(wxRibbonButtonBarEvent&)
{
    guarded([this] { removeSelectedRoom(); });
}

void RequirementSetPane::onClickSaveRequirements(wxRibbonButtonBarEvent&)
{
    guarded([this] { saveRequirements(); });
}
