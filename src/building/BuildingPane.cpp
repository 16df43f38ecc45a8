/*
 * Runs the building page: a floor table, fields for the current floor, the building's parameters
 * and the outline drawing. Commands read the fields as text, have free functions turn them into
 * values or outlines, change the shared building and then refresh the table, the fields and the
 * drawing from it. currentFloor is the floor that the commands act on, and tableFloors ties the
 * table's rows to floors. The command handlers catch standard exceptions and show their text, so
 * new values are worked out and checked before the building is changed.
 */
#include "BuildingPane.h"

#include "app/AppState.h"
#include "app/TableColumns.h"
#include "BuildingEditorCtrl.h"
#include "BuildingRules.h"

#include "model/Building.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/msgdlg.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace {

std::string textOf(const wxTextCtrl* field)
{
    // Text is exchanged with the rule functions as UTF-8, and it comes back to the controls
    // through FromUTF8.
    return field->GetValue().ToStdString(wxConvUTF8);
}

wxTextCtrl* numericField(wxWindow* parent, wxWindowID id, const wxString& text)
{
    // The validator only filters what is typed. Whether the text makes a usable number is settled
    // when it is read, by readFloorFields or applyParameterTexts.
    return new wxTextCtrl(parent, id, text, wxDefaultPosition, wxDefaultSize, 0, wxTextValidator(wxFILTER_NUMERIC));
}

} // namespace

BuildingPane::BuildingPane(wxWindow* parent, wxEvtHandler* projectPane, wxRibbonBar* ribbonBar,
                           const std::shared_ptr<bg::Building>& building)
    : KovraPage(parent, RIBBON_PAGE_BUILDING, ID_BUILDING_PANE), building(building), projectPane(projectPane)
{
    SetInitialSize(wxSize(500, 300));

    editor = new BuildingEditorCtrl(this);
    // This comes before the root is read: for a building without a root floor, the editor creates
    // one, and currentFloor then points to it. The building itself must not be null, as the next
    // line dereferences it.
    editor->setBuilding(building);
    currentFloor = building->root;

    // The controls have to exist before anything below uses them: showFloorFields reads the
    // fields' texts before it replaces them, and the Bind calls need the table and the parameter
    // fields.
    createControls();
    // The fields start with the floor's own extents, not the defaults of a
    // new building: "Update Value" must not reshape a floor it was not shown.
    showFloorFields(true);

    bindRibbonEvents(ribbonBar);
    floorTable->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &BuildingPane::onFloorSelected, this);
    Bind(wxEVT_BUTTON, &BuildingPane::onClickNewFloor, this, ID_NEW_FLOOR);
    Bind(wxEVT_BUTTON, &BuildingPane::onClickUpdateValue, this, ID_UPDATE_VALUE);
    Bind(wxEVT_BUTTON, &BuildingPane::onClickRemoveFloor, this, ID_REMOVE_FLOOR);
    Bind(wxEVT_BUTTON, &BuildingPane::onClickApplyChanges, this, ID_APPLY_CHANGES);
    // Bound once the fields hold the building's values, so "Apply changes" wakes only on edits
    // made after that.
    for (wxTextCtrl* field : parameterTexts)
        field->Bind(wxEVT_TEXT, &BuildingPane::onParameterChanged, this);
    Bind(wxEVT_CHECKBOX, &BuildingPane::onToggleLShape, this, ID_L_SHAPE);

    showAllFloors = 0;
    fillFloorTable();
    Layout();
    // Registered last: a constructor that throws leaves no entry behind
    // pointing at the freed page.
    getAppState().registerPage(building, this);
}

BuildingPane::~BuildingPane()
{
    // Takes the page out of the registry, which would otherwise keep a pointer to a destroyed
    // window.
    getAppState().registerPage(building, nullptr);
}

// Builds the controls and nests their sizers. The scrolled side window holds the table, the floor
// part and the parameters. That window and the apply button make up the right part, which stands
// beside the editor. The widths collected while the table's columns are added are used again at
// the end, to size the side window.
void BuildingPane::createControls()
{
    // The right column scrolls when the window is too low to show it all:
    // the parameters and "Apply changes" stay within reach.
    auto* side = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    floorTable = new wxDataViewListCtrl(side, ID_FLOOR_TABLE, wxDefaultPosition, wxDefaultSize, wxDV_ROW_LINES);
    const int columnFlags = wxDATAVIEW_COL_RESIZABLE | wxDATAVIEW_COL_SORTABLE;
    const wxString squareMetres = wxString::FromUTF8("(m\xC2\xB2)");
    // Each column at least as wide as its title; where the table is
    // narrower than its columns ask, they share out its width down to their
    // titles' widths, so that every column stays in view.
    int tableWidth = 0;
    std::vector<int> askedWidths, leastWidths;
    const auto addColumn = [&](const wxString& title, int asked) {
        // The width already widened for the title counts as the asked width from here on, for the
        // later fits and for the table's total.
        const int width = titledColumnWidth(floorTable, title, asked);
        floorTable->AppendTextColumn(title, wxDATAVIEW_CELL_INERT, width, wxALIGN_LEFT, columnFlags);
        askedWidths.push_back(width);
        leastWidths.push_back(leastTitledColumnWidth(floorTable, title, width));
        tableWidth += width;
    };
    addColumn("Level", 50);
    addColumn("Length (m)", 80);
    addColumn("Width (m)", 80);
    addColumn("Gross area " + squareMetres, 80);
    addColumn("Net area " + squareMetres, 80);
    addColumn("Elevation (m)", 80);
    // The width lists are captured by copy because they are local and the handler runs long after
    // this method has returned.
    floorTable->Bind(wxEVT_SIZE, [this, askedWidths, leastWidths](wxSizeEvent& event) {
        fitTableColumns(floorTable, askedWidths, leastWidths);
        event.Skip();
    });

    // The floor part: the outline's fields left, the L's right, and the
    // floor commands in one row below, so that the column fits a 1280 x 800
    // screen without scrolling.
    currentLevelText = new wxStaticText(side, wxID_ANY, "Current level: 0");
    // The grid fills row by row, four cells to a row: label and field of the outline, then label
    // and field of the L. The order of the Add and label calls below is therefore the layout; in
    // the first row the check box and the corner choice take the last two cells.
    auto* shape = new wxFlexGridSizer(4, 0, 5);
    const auto label = [&](const wxString& text) {
        shape->Add(new wxStaticText(side, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    lengthField = new wxTextCtrl(side, ID_FLOOR_LENGTH, "15.0");
    widthField = new wxTextCtrl(side, ID_FLOOR_WIDTH, "15.0");
    heightField = new wxTextCtrl(side, ID_FLOOR_HEIGHT, "2.75");
    lShapeCheck = new wxCheckBox(side, ID_L_SHAPE, "Using L shape building");
    // These texts are also values: selectedCorner passes the chosen one to the outline functions,
    // and showFloorFields selects the entry that equals the floor's corner text. A change of
    // wording has to be made on both sides.
    const wxString corners[] = {"Top-Left", "Top-Right", "Bottom-Left", "Bottom-Right"};
    cornerChoice = new wxComboBox(side, ID_CORNER, wxEmptyString, wxDefaultPosition, wxDefaultSize, 4, corners,
                                  wxCB_DROPDOWN);
    cornerChoice->SetSelection(1);
    // The corner controls start disabled to match the unchecked box; enableCornerFields keeps them
    // in step from then on.
    cornerChoice->Disable();
    cornerLengthField = numericField(side, wxID_ANY, "5.0");
    cornerLengthField->Disable();
    cornerWidthField = numericField(side, wxID_ANY, "5.0");
    cornerWidthField->Disable();
    label("Maximal length:   ");
    shape->Add(lengthField, 0, wxEXPAND | wxRIGHT, 10);
    shape->Add(lShapeCheck, 0, wxALIGN_CENTER_VERTICAL);
    shape->Add(cornerChoice, 0, wxEXPAND);
    label("Maximal width:   ");
    shape->Add(widthField, 0, wxEXPAND | wxRIGHT, 10);
    label("Corner length: ");
    shape->Add(cornerLengthField, 0, wxEXPAND);
    label("Floor height:   ");
    shape->Add(heightField, 0, wxEXPAND | wxRIGHT, 10);
    label("Corner width: ");
    shape->Add(cornerWidthField, 0, wxEXPAND);

    auto* floorButtons = new wxBoxSizer(wxHORIZONTAL);
    floorButtons->Add(new wxButton(side, ID_UPDATE_VALUE, "Update Value"), 0, wxRIGHT, 15);
    floorButtons->Add(new wxButton(side, ID_NEW_FLOOR, "New floor"));
    floorButtons->Add(new wxButton(side, ID_REMOVE_FLOOR, "Remove floor"), 0, wxLEFT, 5);
    floorButtons->Add(new wxStaticText(side, wxID_ANY, "Copy last floor"), 0,
                      wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 10);
    copyLastFloorCheck = new wxCheckBox(side, ID_COPY_LAST_FLOOR, wxEmptyString);
    // Ticked from the start, so "New floor" copies the current outline until the user clears it.
    copyLastFloorCheck->SetValue(true);
    floorButtons->Add(copyLastFloorCheck, 0, wxALIGN_CENTER_VERTICAL);

    auto* floorPart = new wxBoxSizer(wxVERTICAL);
    floorPart->Add(currentLevelText, 0, wxBOTTOM, 5);
    floorPart->Add(shape, 0, wxBOTTOM, 5);
    floorPart->Add(floorButtons);

    // The parameters: slabs and walls left, doors and windows right.
    auto* parameters = new wxFlexGridSizer(2);
    auto* leftParameters = new wxFlexGridSizer(2);
    auto* rightParameters = new wxFlexGridSizer(2);
    for (const ParameterField& field : parameterFields()) {
        // The id alone picks the side: 20063 still goes left, 20064 goes right.
        wxFlexGridSizer* grid = field.id <= 20063 ? leftParameters : rightParameters;
        // field.value is a pointer to a member of the parameters, which lets one loop read them
        // all.
        const double value = building->parameters.*field.value;
        auto* text = numericField(side, field.id, wxString::FromUTF8(formatTwoDecimals(value)));
        grid->Add(new wxStaticText(side, wxID_ANY, field.label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(text);
        // Kept in the order of parameterFields. onClickApplyChanges hands the texts over as a bare
        // list, so a text is known only by its place in it.
        parameterTexts.push_back(text);
    }
    parameters->Add(leftParameters, 0, wxRIGHT, 10);
    parameters->Add(rightParameters);

    // Below the column, not in it: in a window too low for the column, it
    // scrolls, and "Apply changes" stays in view.
    applyButton = new wxButton(this, ID_APPLY_CHANGES, "Apply changes");
    applyButton->Disable();

    auto* column = new wxBoxSizer(wxVERTICAL);
    // The table takes the height the other parts leave; with too little, the
    // column scrolls.
    column->Add(floorTable, 1, wxEXPAND | wxALL, 5);
    column->Add(floorPart, 0, wxEXPAND | wxALL, 5);
    column->Add(parameters, 0, wxEXPAND | wxALL, 5);

    // Two rows of the floor table show even in a low window.
    floorTable->SetMinSize(wxSize(-1, 75));
    side->SetSizer(column);
    // A horizontal rate of 0 turns sideways scrolling off; downwards it moves in steps of 10 px.
    side->SetScrollRate(0, 10);
    const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, side);
    // The scroll bar's width is added to what the contents need, so that they still fit beside it
    // when it appears.
    const int columnWidth = column->CalcMin().x + scrollBar;
    side->SetMinSize(wxSize(columnWidth, -1));
    // The column takes the width the floor table's columns need, so that they
    // show whole without scrolling sideways, up to two thirds of the page:
    // on a 1280 x 800 screen the outline keeps the rest, which it fills
    // as well as a wider part (a floor is drawn to fit).
    const int tablesWidth = tableWidth + 2 * scrollBar + 20;
    Bind(wxEVT_SIZE, [side, columnWidth, tablesWidth](wxSizeEvent& event) {
        // The minimum follows the page's width: on a page 1200 px wide the limit of 66 percent is
        // 792 px. Where columnWidth is larger it wins, so that the fields below the table are not
        // cut. Skip then lets the usual size handling go on with the new minimum.
        side->SetMinSize(wxSize(std::max(columnWidth, sideColumnWidth(event.GetSize().x, tablesWidth, 66)), -1));
        event.Skip();
    });

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(side, 1, wxEXPAND);
    right->Add(applyButton, 0, wxLEFT | wxTOP, 10);

    auto* page = new wxBoxSizer(wxHORIZONTAL);
    // Spare width is shared 3 to 1 between the drawing and the right part, but the side window's
    // minimum width can give the right part more than its quarter.
    page->Add(editor, 3, wxEXPAND | wxALL, 5);
    page->Add(right, 1, wxEXPAND | wxALL, 5);
    SetSizer(page);
}

void BuildingPane::bindRibbonEvents(wxRibbonBar* ribbonBar)
{
    bindRibbon(ribbonBar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_BUILDING_VIEW_ALL, &BuildingPane::onClickViewAll);
    bindRibbon(ribbonBar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_BUILDING_VIEW_ONE, &BuildingPane::onClickViewOne);
}

// Rebuilds the rows and tableFloors together, in the same order, because onFloorSelected uses a
// row number as an index into tableFloors. Call it after each change to the floors, their
// elevations or the parameters, since the rows are computed from all of these.
void BuildingPane::fillFloorTable()
{
    floorTable->DeleteAllItems();
    tableFloors = floorsInTableOrder(*building);
    for (const auto& floor : tableFloors) {
        wxVector<wxVariant> cells;
        // AppendItem expects one value per column, so floorRow has to give as many cells, in the
        // same order, as createControls adds columns.
        for (const std::string& cell : floorRow(*floor, building->parameters))
            cells.push_back(wxVariant(wxString::FromUTF8(cell)));
        floorTable->AppendItem(cells);
    }
}

void BuildingPane::showCurrentLevel()
{
    currentLevelText->SetLabel(wxString::Format("Current level: %d", currentFloor ? currentFloor->level : 0));
}

// Writes the current floor's values into the fields. With withHeight false the height field keeps
// its text.
void BuildingPane::showFloorFields(bool withHeight)
{
    if (!currentFloor)
        return;
    // Filled by position: length, width, corner length, corner width, height. readDimensionFields
    // uses the same order.
    const FloorFieldTexts shown{textOf(lengthField), textOf(widthField), textOf(cornerLengthField),
                                textOf(cornerWidthField), textOf(heightField)};
    const FloorFieldTexts texts = floorFieldTexts(*currentFloor, shown);
    // ChangeValue, unlike SetValue, sends no text event, so filling the fields does not look like
    // typing.
    lengthField->ChangeValue(wxString::FromUTF8(texts.length));
    widthField->ChangeValue(wxString::FromUTF8(texts.width));
    cornerLengthField->ChangeValue(wxString::FromUTF8(texts.cornerLength));
    cornerWidthField->ChangeValue(wxString::FromUTF8(texts.cornerWidth));
    if (withHeight)
        heightField->ChangeValue(wxString::FromUTF8(texts.height));
    lShapeCheck->SetValue(texts.lShape);
    // For a floor that is not an L the corner choice stays as it was, ready for the next L.
    if (texts.lShape)
        cornerChoice->SetStringSelection(wxString::FromUTF8(texts.corner));
    // Setting the check box from code sends no check box event, so onToggleLShape does not run and
    // the corner fields are updated here.
    enableCornerFields();
}

void BuildingPane::showError(const wxString& text)
{
    wxMessageBox(text, wxMessageBoxCaptionStr, wxOK | wxICON_ERROR, this);
}

void BuildingPane::onFloorSelected(wxDataViewEvent&)
{
    try {
        // The row's own floor rather than a level counted from the top: the
        // columns are sortable, and levels need not be gapless.
        const int row = floorTable->GetSelectedRow();
        // With no row selected the current floor stays, and its fields are simply shown again.
        if (row != wxNOT_FOUND && static_cast<std::size_t>(row) < tableFloors.size()) {
            currentFloor = tableFloors[static_cast<std::size_t>(row)];
            editor->setFloor(currentFloor);
            editor->fitToView();
        }
        // The height field keeps what the user typed for the next floor.
        showFloorFields(false);
        showCurrentLevel();
    } catch (const std::exception& error) {
        showError(wxString::FromUTF8(error.what()));
    }
}

void BuildingPane::onClickApplyChanges(wxCommandEvent&)
{
    try {
        std::vector<std::string> texts;
        for (const wxTextCtrl* field : parameterTexts)
            texts.push_back(textOf(field));
        // The new parameters are assigned only when the whole list has been accepted. If
        // applyParameterTexts throws, the building keeps its old ones and the button stays enabled
        // for another try.
        building->parameters = applyParameterTexts(*building, texts);
        // The rows are computed with the parameters, so they are rebuilt at once.
        fillFloorTable();
        applyButton->Disable();
    } catch (const std::exception& error) {
        showError(wxString::FromUTF8(error.what()));
    }
}

void BuildingPane::onParameterChanged(wxCommandEvent&)
{
    applyButton->Enable();
}

void BuildingPane::onClickViewAll(wxRibbonButtonBarEvent&)
{
    // Remembered here as well as in the editor, because refreshAfterFloorCommand chooses the view
    // to restore by it.
    showAllFloors = 1;
    try {
        editor->arrangeAll();
    } catch (const std::exception& error) {
        showError(wxString::FromUTF8(error.what()));
    }
}

void BuildingPane::onClickViewOne(wxRibbonButtonBarEvent&)
{
    showAllFloors = 0;
    try {
        editor->showOneFloor();
    } catch (const std::exception& error) {
        showError(wxString::FromUTF8(error.what()));
    }
}

void BuildingPane::onToggleLShape(wxCommandEvent&)
{
    enableCornerFields();
}

void BuildingPane::enableCornerFields()
{
    const bool lShape = lShapeCheck->IsChecked();
    cornerChoice->Enable(lShape);
    cornerLengthField->Enable(lShape);
    cornerWidthField->Enable(lShape);
}

// Brings the page up to date after a floor was added or changed. Pass true when the elevations
// have not been recomputed yet; onClickUpdateValue has already done so and passes false.
void BuildingPane::refreshAfterFloorCommand(bool elevationsChanged)
{
    showCurrentLevel();
    if (showAllFloors == 1)
        editor->arrangeAll();
    else
        editor->showOneFloor();
    // Has to come before fillFloorTable, because the table shows the elevations.
    if (elevationsChanged)
        building->updateElevations();
    // The view call above fitted the floor the editor held until now. After "New floor" the
    // current one is another, so it is handed over and fitted again.
    editor->setFloor(currentFloor);
    editor->fitToView();
    fillFloorTable();
    showFloorFields(false);
}

std::string BuildingPane::selectedCorner() const
{
    const int selected = cornerChoice->GetSelection();
    // The combo box also accepts typed text. When no entry is selected, an empty string goes on to
    // the outline functions.
    return selected == wxNOT_FOUND ? std::string() : cornerChoice->GetString(selected).ToStdString(wxConvUTF8);
}

// Reads the floor fields into dimensions and into the members floorLength, floorWidth and
// floorHeight. Both floor commands take the height from floorHeight afterwards, so they must call
// this first.
FloorDimensions BuildingPane::readDimensionFields(OutlineSource source)
{
    // Starts from the last values read, so a value that readFloorFields leaves alone for this
    // source keeps its earlier one; the corner sizes start from 0.
    FloorDimensions dimensions{floorLength, floorWidth, 0.0, 0.0, floorHeight};
    const FloorFieldTexts texts{textOf(lengthField), textOf(widthField), textOf(cornerLengthField),
                                textOf(cornerWidthField), textOf(heightField)};
    // The fields read before one that fails keep their new values.
    auto keep = [&] {
        floorLength = dimensions.length;
        floorWidth = dimensions.width;
        floorHeight = dimensions.height;
    };
    try {
        readFloorFields(texts, source, dimensions);
    } catch (...) {
        // The values are kept on failure too, and the exception goes on to the command handler,
        // which shows it.
        keep();
        throw;
    }
    keep();
    return dimensions;
}

void BuildingPane::onClickNewFloor(wxCommandEvent&)
{
    if (!currentFloor)
        return;
    try {
        // The copy box outranks the L box: with both ticked, the current outline is copied.
        OutlineSource source = OutlineSource::Rectangle;
        if (copyLastFloorCheck->IsChecked())
            source = OutlineSource::CopyOfCurrent;
        else if (lShapeCheck->IsChecked())
            source = OutlineSource::LShape;
        const FloorDimensions dimensions = readDimensionFields(source);

        std::vector<Vec2> outline = floorOutline(source, dimensions, selectedCorner(), *currentFloor);
        // Reports an unusable outline by throwing, and it runs before addFloorOnTop, so a refused
        // outline leaves the building as it was.
        checkNetFloor(outline, building->parameters.outerWallStrength);
        // The new floor becomes the current one, so the next copy is made from it.
        currentFloor = addFloorOnTop(*building, floorHeight, std::move(outline));
        refreshAfterFloorCommand(true);
    } catch (const std::exception& error) {
        showError(wxString::FromUTF8(error.what()));
    }
}

void BuildingPane::onClickUpdateValue(wxCommandEvent&)
{
    if (!currentFloor)
        return;
    try {
        // The copy box plays no part here; only the L box decides the shape.
        const OutlineSource source = lShapeCheck->IsChecked() ? OutlineSource::LShape : OutlineSource::Rectangle;
        const FloorDimensions dimensions = readDimensionFields(source);

        std::vector<Vec2> outline = updatedOutline(*currentFloor, source, dimensions, selectedCorner());
        checkNetFloor(outline, building->parameters.outerWallStrength);
        // The floor is changed in place, so the building, the table's list and the editor go on
        // sharing the same object. Nothing is written until the outline has passed the check.
        currentFloor->setContour(std::move(outline));
        currentFloor->height = floorHeight;
        // A new height moves the floors above. With 3 m instead of 2.75 m, the next floor starts
        // 0.25 m higher.
        building->updateElevations();
        refreshAfterFloorCommand(false);
    } catch (const std::exception& error) {
        showError(wxString::FromUTF8(error.what()));
    }
}

void BuildingPane::onClickRemoveFloor(wxCommandEvent&)
{
    if (!currentFloor)
        return;
    try {
        // A refusal text is shown instead of the question, so a floor that may not go is never
        // offered for deletion.
        const std::string refusal = removalRefusal(*building, currentFloor);
        if (!refusal.empty()) {
            wxMessageBox(wxString::FromUTF8(refusal), wxMessageBoxCaptionStr, wxOK, this);
        } else if (wxMessageBox("Confirm delete?", wxMessageBoxCaptionStr, wxYES_NO | wxNO_DEFAULT | wxICON_INFORMATION,
                                this) == wxYES) {
            // removeFloor returns the floor to go on with, and currentFloor must take it, or later
            // commands would act on a floor no longer in the building.
            currentFloor = removeFloor(*building, currentFloor);
            // The removed floor's values would be applied to the one below.
            showFloorFields(true);
        }
        // Runs whichever way the command ended, also after a refusal or a No.
        fillFloorTable();
        showCurrentLevel();
        editor->setBuilding(building);
        editor->fitToView();
    } catch (const std::exception& error) {
        showError(wxString::FromUTF8(error.what()));
    }
}
