// The building page in a shown frame: real widgets, the real model, message
// boxes answered through the dialog test hooks.
#include "GuiSupport.h"

#include "app/AppState.h"
#include "building/BuildingEditorCtrl.h"
#include "building/BuildingPane.h"
#include "app/RibbonTable.h"

#include "model/Building.h"
#include "model/Project.h"
#include "support/ModelFixtures.h"
#include "support/SamePolygon.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include "DialogTesting.h"
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Contour = std::vector<Vec2>;

// Coordinates are compared with exact equality and from the same starting point, so a contour
// listed from another corner or in the other direction counts as different. The tests can ask for
// this because their expected contours come from the same whole or simply typed numbers as the
// page's.
bool sameContour(const Contour& a, const Contour& b)
{
    // Checking the sizes first keeps the loop below from reading past the end of b.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

// A message box with the given text, answered with `answer`.
class ExpectMessage : public wxExpectModal<wxMessageDialog> {
public:
    // The base class gets the button to answer with, such as wxYES or wxNO, and the member keeps
    // the text that OnInvoked compares.
    ExpectMessage(const wxString& text, int answer) : wxExpectModal<wxMessageDialog>(answer), text(text) {}

protected:
    // Called by the modal hook in place of showing the box. EXPECT_EQ records a wrong text without
    // leaving the function, so the box still gets its answer and the code that opened it can go
    // on.
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), text);
        return wxExpectModal<wxMessageDialog>::OnInvoked(dialog);
    }

private:
    wxString text;
};

// A message box whose text contains `part`, answered with OK.
class ExpectErrorNaming : public wxExpectModal<wxMessageDialog> {
public:
    // The answer is fixed to wxOK because the refusals checked with this class are plain notices
    // with nothing to choose.
    explicit ExpectErrorNaming(const wxString& part) : wxExpectModal<wxMessageDialog>(wxOK), part(part) {}

protected:
    // Looks for a part of the message, so a test can name the field at fault without repeating the
    // whole sentence. The search is case-sensitive: "corner" does not match "Corner".
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_TRUE(dialog->GetMessage().Contains(part)) << dialog->GetMessage();
        return wxExpectModal<wxMessageDialog>::OnInvoked(dialog);
    }

private:
    wxString part;
};

// A shown frame with a ribbon bar above a building page.
class BuildingPaneTest : public ::testing::Test {
protected:
    // Destroy() on a top-level window defers the deletion to the event loop. Pumping events until
    // the weak reference turns null makes sure the frame and its children are gone before the next
    // test builds its own.
    void TearDown() override
    {
        // The reference is null when a test did not call open() or when the frame has already been
        // deleted.
        if (frame)
            frame->Destroy();
        pumpEventsUntil([&] { return !frame; });
    }

    // Builds the window and stores it in the members that the helpers below read, so it has to
    // come before any of them; pane and ribbon are null until then. The frame is the parent of
    // both and deletes them with itself.
    BuildingPane* open(const std::shared_ptr<bg::Building>& building)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Building", wxDefaultPosition, wxSize(1200, 720));
        // The ribbon comes before the page because the page's constructor takes it and binds its
        // view commands to it.
        ribbon = new wxRibbonBar(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(ribbon, 0, wxEXPAND);
        pane = new BuildingPane(frame, nullptr, ribbon, building);
        sizer->Add(pane, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        // Showing a window can finish some time after Show() returns, so the test waits for it
        // before sizes and screenshots matter.
        pumpEventsUntil([&] { return frame->IsShownOnScreen(); });
        frame->Layout();
        // Runs the events queued while the page was built, so the test starts from a settled page.
        wxTheApp->ProcessPendingEvents();
        return pane;
    }

    // FindWindow searches the page's descendants for the id, and the cast gives null if there is
    // none or if it is a control of another kind. The tests use the result directly, so the id has
    // to belong to a text field; the next three helpers work alike.
    wxTextCtrl* field(int id) { return dynamic_cast<wxTextCtrl*>(pane->FindWindow(id)); }
    wxCheckBox* checkBox(int id) { return dynamic_cast<wxCheckBox*>(pane->FindWindow(id)); }
    wxComboBox* corner() { return dynamic_cast<wxComboBox*>(pane->FindWindow(BuildingPane::ID_CORNER)); }
    wxButton* button(int id) { return dynamic_cast<wxButton*>(pane->FindWindow(id)); }

    // Sends the button's event straight to its handler, which has finished when this returns. No
    // mouse is involved, so a disabled button would react too; tests that care about that check
    // IsEnabled() themselves.
    void click(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button(id));
        button(id)->GetEventHandler()->ProcessEvent(event);
    }

    // SetValue on a check box sends no event, so the event is sent by hand afterwards. The value
    // is set first so that a handler reading the control and one reading the event see the same
    // state.
    void setCheck(int id, bool checked)
    {
        checkBox(id)->SetValue(checked);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(checkBox(id));
        event.SetInt(checked ? 1 : 0);
        checkBox(id)->GetEventHandler()->ProcessEvent(event);
    }

    // The index is a table row, not a level. Rows run from the highest level down, so with three
    // floors row 0 is level 2 and row 2 is the root.
    void selectRow(int row)
    {
        wxDataViewListCtrl* table = pane->getFloorTable();
        table->SelectRow(static_cast<unsigned>(row));
        // The selection event is sent by hand with the row's item, so the page has switched floors
        // by the time this returns.
        wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, table, table->RowToItem(row));
        table->GetEventHandler()->ProcessEvent(event);
    }

    // The event is processed on the ribbon itself, where the pages bind their handlers, so
    // whichever page is bound at that moment receives it.
    void ribbonClick(int id)
    {
        wxRibbonButtonBarEvent event(wxEVT_RIBBONBUTTONBAR_CLICKED, id);
        event.SetEventObject(ribbon);
        ribbon->GetEventHandler()->ProcessEvent(event);
    }

    // The cells of one row as shown: level, the two sizes, gross area, net area and elevation,
    // which is why the tests use index 3 for gross area, 4 for net area and 5 for elevation.
    std::vector<std::string> row(int r)
    {
        std::vector<std::string> cells;
        wxDataViewListCtrl* table = pane->getFloorTable();
        for (unsigned c = 0; c < table->GetColumnCount(); ++c)
            cells.push_back(table->GetTextValue(static_cast<unsigned>(r), c).ToStdString());
        return cells;
    }

    // One column from top to bottom, so the value of the highest floor comes first.
    std::vector<std::string> column(unsigned c)
    {
        std::vector<std::string> cells;
        wxDataViewListCtrl* table = pane->getFloorTable();
        for (int r = 0; r < table->GetItemCount(); ++r)
            cells.push_back(table->GetTextValue(static_cast<unsigned>(r), c).ToStdString());
        return cells;
    }

    // Screenshots only: lets the display draw what the test changed.
    void screenshot(const std::string& name)
    {
        frame->Refresh();
        frame->Update();
        pumpEvents(300);
        takeScreenshot(name);
    }

    std::string currentLevelText() { return pane->getCurrentLevelText()->GetLabel().ToStdString(); }

    // A weak reference becomes null when the frame is deleted, which is what TearDown waits for. A
    // plain pointer would keep its old address.
    wxWeakRef<wxFrame> frame;
    wxRibbonBar* ribbon = nullptr;
    BuildingPane* pane = nullptr;
};

// A building made from a name has no floors yet, so the root floor checked here comes from opening
// the page.
TEST_F(BuildingPaneTest, NewBuildingShowsItsRootFloor)
{
    auto building = std::make_shared<bg::Building>("New");
    open(building);
    ASSERT_EQ(building->floors.size(), 1u);
    EXPECT_EQ(pane->getCurrentFloor(), building->root);
    EXPECT_EQ(pane->getEditor()->getFloor(), building->root);
    ASSERT_EQ(pane->getFloorTable()->GetItemCount(), 1);
    // The net area takes the outer wall of 0.36 off both ends of each side: 15 - 0.72 = 14.28, and
    // 14.28 * 14.28 = 203.9184, shown as 203.92.
    EXPECT_EQ(row(0), (std::vector<std::string>{"0", "15.00", "15.00", "225.00", "203.92", "0.00"}));
    EXPECT_EQ(currentLevelText(), "Current level: 0");
    // The page registers itself under its building. If it had not, operator[] would insert a null
    // entry and the comparison would fail.
    EXPECT_EQ(getAppState().buildingPages[building], pane);
    EXPECT_EQ(pane->ribbonPage, RIBBON_PAGE_BUILDING);
    EXPECT_EQ(pane->GetId(), BuildingPane::ID_BUILDING_PANE);
}

TEST_F(BuildingPaneTest, ControlsStartAsTheUserExpects)
{
    open(kovra_test::makeRectBuilding(15, 15));
    EXPECT_EQ(field(BuildingPane::ID_FLOOR_LENGTH)->GetValue(), "15.0");
    EXPECT_EQ(field(BuildingPane::ID_FLOOR_WIDTH)->GetValue(), "15.0");
    EXPECT_EQ(field(BuildingPane::ID_FLOOR_HEIGHT)->GetValue(), "2.75");
    EXPECT_FALSE(checkBox(BuildingPane::ID_L_SHAPE)->IsChecked());
    EXPECT_TRUE(checkBox(BuildingPane::ID_COPY_LAST_FLOOR)->IsChecked());
    EXPECT_EQ(corner()->GetStringSelection(), "Top-Right");
    EXPECT_FALSE(corner()->IsEnabled());
    EXPECT_FALSE(pane->getCornerLengthField()->IsEnabled());
    EXPECT_FALSE(pane->getCornerWidthField()->IsEnabled());
    // Parameter fields are numbered from 20059 in the order of parameterFields(), so 20064 is
    // index 5, the door width, and 20062 is index 3, the outer wall thickness.
    EXPECT_EQ(field(20064)->GetValue(), "1.00");
    EXPECT_EQ(field(20062)->GetValue(), "0.36");
    EXPECT_FALSE(button(BuildingPane::ID_APPLY_CHANGES)->IsEnabled());

    // The corner controls follow the L check box in both directions, so it is ticked and then
    // unticked again.
    setCheck(BuildingPane::ID_L_SHAPE, true);
    EXPECT_TRUE(corner()->IsEnabled());
    EXPECT_TRUE(pane->getCornerLengthField()->IsEnabled());
    EXPECT_TRUE(pane->getCornerWidthField()->IsEnabled());
    setCheck(BuildingPane::ID_L_SHAPE, false);
    EXPECT_FALSE(corner()->IsEnabled());
    EXPECT_FALSE(pane->getCornerWidthField()->IsEnabled());
}

// The length stays "15.0" because the field already says 15, while the width is rewritten as
// "12.000000" because 15 was shown and the floor has 12. A text is replaced when its number
// differs from the floor's, and sizes then get six decimals and heights two.
TEST_F(BuildingPaneTest, TheFieldsShowTheFloorThePageOpensWith)
{
    auto building = kovra_test::makeRectBuilding(15, 12, 1, 3.1);
    // A copy, since the update below may replace the root's contour.
    const std::vector<Vec2> outline = building->root->contour;
    open(building);
    EXPECT_EQ(field(BuildingPane::ID_FLOOR_LENGTH)->GetValue(), "15.0");
    EXPECT_EQ(field(BuildingPane::ID_FLOOR_WIDTH)->GetValue(), "12.000000");
    EXPECT_EQ(field(BuildingPane::ID_FLOOR_HEIGHT)->GetValue(), "3.10");
    // "Update Value" straight away leaves the floor as it was.
    click(BuildingPane::ID_UPDATE_VALUE);
    EXPECT_TRUE(kovra_test::samePolygon(building->root->contour, outline));
    EXPECT_DOUBLE_EQ(building->root->height, 3.1);
}

// SetValue on a text field sends a text event just as typing does, so this shows which fields the
// Apply button listens to. Length, height and corner length belong to the floor and leave it
// disabled; 20067, the window height, enables it.
TEST_F(BuildingPaneTest, OnlyParameterFieldsEnableApply)
{
    open(kovra_test::makeRectBuilding(15, 15));
    field(BuildingPane::ID_FLOOR_LENGTH)->SetValue("12");
    field(BuildingPane::ID_FLOOR_HEIGHT)->SetValue("3");
    pane->getCornerLengthField()->SetValue("4");
    EXPECT_FALSE(button(BuildingPane::ID_APPLY_CHANGES)->IsEnabled());
    field(20067)->SetValue("0.9");
    EXPECT_TRUE(button(BuildingPane::ID_APPLY_CHANGES)->IsEnabled());
}

// The copy option is ticked from the start, so the outline comes from the current floor and the
// height from its field.
TEST_F(BuildingPaneTest, NewFloorCopiesTheCurrentFloorOnTop)
{
    auto building = kovra_test::makeLShapedBuilding(15, 15, 5, 5);
    open(building);
    field(BuildingPane::ID_FLOOR_HEIGHT)->SetValue("3.1");
    click(BuildingPane::ID_NEW_FLOOR);

    ASSERT_EQ(building->floors.size(), 2u);
    auto added = building->floors.back();
    EXPECT_EQ(added->level, 1);
    EXPECT_DOUBLE_EQ(added->height, 3.1);
    // The elevation depends on the floor below: the root's height of 2.75 plus 0.20 gives 2.95.
    // The 3.1 typed for the new floor has no part in it.
    EXPECT_DOUBLE_EQ(added->elevation, 2.95);
    EXPECT_TRUE(sameContour(added->contour, building->root->contour));
    // The added floor becomes current in the page, the editor and the label at once. A change that
    // updates one of them has to update the others.
    EXPECT_EQ(pane->getCurrentFloor(), added);
    EXPECT_EQ(pane->getEditor()->getFloor(), added);
    EXPECT_EQ(column(0), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(column(5), (std::vector<std::string>{"2.95", "0.00"}));
    EXPECT_EQ(currentLevelText(), "Current level: 1");
}

TEST_F(BuildingPaneTest, NewFloorWithoutCopyTakesTheRectangleOrTheL)
{
    auto building = kovra_test::makeRectBuilding(15, 15);
    open(building);
    // With the copy option on, the length and width typed below would be ignored.
    setCheck(BuildingPane::ID_COPY_LAST_FLOOR, false);
    field(BuildingPane::ID_FLOOR_LENGTH)->SetValue("12");
    field(BuildingPane::ID_FLOOR_WIDTH)->SetValue("9");
    click(BuildingPane::ID_NEW_FLOOR);
    EXPECT_TRUE(sameContour(building->floors.back()->contour, kovra_test::rectContour(12, 9)));

    // The corner fields were not touched, so the notch has their starting size of 5 by 5 at the
    // top right. The 12 and 9 typed before are still in the fields because the new floor has just
    // those sizes.
    setCheck(BuildingPane::ID_L_SHAPE, true);
    click(BuildingPane::ID_NEW_FLOOR);
    EXPECT_TRUE(sameContour(building->floors.back()->contour, kovra_test::lShapedContour(12, 9, 5, 5)));
    EXPECT_EQ(building->floors.back()->level, 2);
}

TEST_F(BuildingPaneTest, UpdateValueGivesTheCurrentFloorAnL)
{
    auto building = kovra_test::makeRectBuilding(15, 15);
    open(building);
    setCheck(BuildingPane::ID_L_SHAPE, true);
    click(BuildingPane::ID_UPDATE_VALUE);
    // The notch is cut from the top-right corner, with y growing upwards: 15 - 5 = 10 gives the
    // inner point (10, 10). The area falls from 225 to 225 - 25 = 200.
    EXPECT_TRUE(sameContour(building->root->contour,
                            {{0, 0}, {15, 0}, {15, 10}, {10, 10}, {10, 15}, {0, 15}}));
    EXPECT_EQ(row(0)[3], "200.00");
    EXPECT_EQ(building->floors.size(), 1u);
    screenshot("building-page-l-shape");

    // SetSelection sends no event, so the page has to read the corner from the control when
    // "Update Value" is clicked.
    corner()->SetSelection(2); // Bottom-Left
    click(BuildingPane::ID_UPDATE_VALUE);
    EXPECT_TRUE(sameContour(building->root->contour, {{0, 5}, {5, 5}, {5, 0}, {15, 0}, {15, 15}, {0, 15}}));
}

// Changing the root's height also moves the floor above it: 3.5 + 0.20 = 3.70. The table has to be
// filled after the elevations are worked out again, which the column check covers.
TEST_F(BuildingPaneTest, UpdateValueKeepsTheHeightGivenToTheRoot)
{
    auto building = kovra_test::makeRectBuilding(15, 15, 2);
    open(building);
    field(BuildingPane::ID_FLOOR_HEIGHT)->SetValue("3.5");
    click(BuildingPane::ID_UPDATE_VALUE);
    EXPECT_DOUBLE_EQ(building->root->height, 3.5);
    EXPECT_DOUBLE_EQ(building->floors.back()->elevation, 3.7);
    EXPECT_EQ(column(5), (std::vector<std::string>{"3.70", "0.00"}));
}

// One input that both "New floor" and "Update Value" have to refuse, with a part of the message
// that must appear.
struct RefusedFloorCase {
    const char* what;
    int fieldId; // 0 for the corner length field
    const char* text;
    bool lShape;
    const char* named;
};

// GoogleTest finds this by the argument's namespace and uses it to print the parameter; without it
// a failure would show the raw bytes of the struct.
void PrintTo(const RefusedFloorCase& c, std::ostream* out)
{
    *out << c.what;
}

// The corner case needs the L ticked, since a rectangle ignores the size of the corner. Its 16 is
// longer than the floor's 15, so no L could be formed.
const RefusedFloorCase refusedFloorCases[] = {
    {"empty length", BuildingPane::ID_FLOOR_LENGTH, "", false, "Maximal length"},
    {"zero width", BuildingPane::ID_FLOOR_WIDTH, "0", false, "Maximal width"},
    {"negative height", BuildingPane::ID_FLOOR_HEIGHT, "-2", false, "Floor height"},
    {"corner too long", 0, "16", true, "corner"},
};

// The fixture already derives from testing::Test through BuildingPaneTest, so the parameter comes
// from WithParamInterface. TestWithParam would bring in a second Test base.
class RefusedFloorTest : public BuildingPaneTest, public ::testing::WithParamInterface<RefusedFloorCase> {};

TEST_P(RefusedFloorTest, NewFloorAndUpdateValueLeaveTheBuildingAsItWas)
{
    const RefusedFloorCase& c = GetParam();
    auto building = kovra_test::makeRectBuilding(15, 15);
    open(building);
    // A copied floor takes its outline from the current one and would accept a wrong length or
    // width, so copying is turned off first.
    setCheck(BuildingPane::ID_COPY_LAST_FLOOR, false);
    setCheck(BuildingPane::ID_L_SHAPE, c.lShape);
    (c.fieldId ? field(c.fieldId) : pane->getCornerLengthField())->SetValue(c.text);

    // wxTEST_DIALOG fails the test if the expected box does not appear. The refused text has to
    // stay in its field after the first click, or the second click would have nothing to refuse.
    wxTEST_DIALOG(click(BuildingPane::ID_NEW_FLOOR), ExpectErrorNaming(c.named));
    wxTEST_DIALOG(click(BuildingPane::ID_UPDATE_VALUE), ExpectErrorNaming(c.named));
    EXPECT_EQ(building->floors.size(), 1u) << c.what;
    EXPECT_TRUE(sameContour(building->root->contour, kovra_test::rectContour(15, 15))) << c.what;
    EXPECT_DOUBLE_EQ(building->root->height, 2.75) << c.what;
    EXPECT_EQ(pane->getFloorTable()->GetItemCount(), 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Fields, RefusedFloorTest, ::testing::ValuesIn(refusedFloorCases));

// The three outlines differ, so each field shows which floor it was filled from.
TEST_F(BuildingPaneTest, ChoosingARowMakesItsFloorCurrent)
{
    auto building = kovra_test::makeBuilding(
        {kovra_test::rectContour(12.5, 8), kovra_test::rectContour(10, 8), kovra_test::rectContour(9, 7)});
    open(building);
    field(BuildingPane::ID_FLOOR_HEIGHT)->SetValue("3.3");
    EXPECT_EQ(column(0), (std::vector<std::string>{"2", "1", "0"}));
    // Row 2 is the root, which is already the current floor. The sizes are filled from its
    // outline, but the 3.3 typed as a height is kept although the root has not taken it.
    selectRow(2);
    EXPECT_EQ(pane->getCurrentFloor(), building->root);
    EXPECT_EQ(pane->getEditor()->getFloor(), building->root);
    EXPECT_EQ(currentLevelText(), "Current level: 0");
    EXPECT_EQ(field(BuildingPane::ID_FLOOR_LENGTH)->GetValue(), "12.500000");
    EXPECT_EQ(field(BuildingPane::ID_FLOOR_WIDTH)->GetValue(), "8.000000");
    EXPECT_EQ(field(BuildingPane::ID_FLOOR_HEIGHT)->GetValue(), "3.3");
    selectRow(0);
    EXPECT_EQ(pane->getCurrentFloor()->level, 2);
    EXPECT_EQ(currentLevelText(), "Current level: 2");
}

// A floor can go when it is not the root and has no floor above it. The two refusals come as plain
// notices before any question is asked; a removable floor needs a yes.
TEST_F(BuildingPaneTest, RemoveFloorRefusesTheRootAndAMiddleFloor)
{
    auto building = kovra_test::makeRectBuilding(15, 15, 3);
    open(building);
    // The page opens on the root floor.
    wxTEST_DIALOG(click(BuildingPane::ID_REMOVE_FLOOR),
                  ExpectMessage("This is the root floor, it cannot be removed.", wxOK));
    selectRow(1);
    wxTEST_DIALOG(click(BuildingPane::ID_REMOVE_FLOOR),
                  ExpectMessage("This floor is between two others, it cannot be removed.", wxOK));
    EXPECT_EQ(building->floors.size(), 3u);

    selectRow(0);
    // Answering no leaves both the floors and the selection alone, so the next click asks about
    // the same floor again.
    wxTEST_DIALOG(click(BuildingPane::ID_REMOVE_FLOOR), ExpectMessage("Confirm delete?", wxNO));
    EXPECT_EQ(building->floors.size(), 3u);

    wxTEST_DIALOG(click(BuildingPane::ID_REMOVE_FLOOR), ExpectMessage("Confirm delete?", wxYES));
    ASSERT_EQ(building->floors.size(), 2u);
    EXPECT_EQ(column(0), (std::vector<std::string>{"1", "0"}));
    // The floor below the removed one becomes current, and its link upwards has to be gone, or it
    // would still count as a middle floor.
    EXPECT_EQ(pane->getCurrentFloor()->level, 1);
    EXPECT_TRUE(pane->getCurrentFloor()->upper.expired());
    EXPECT_EQ(currentLevelText(), "Current level: 1");
    // The outline shows the root floor again.
    EXPECT_EQ(pane->getEditor()->getFloor(), building->root);
}

// Both floors differ in size and height, so any value left over from the removed floor would show.
// The 4 typed for it was not stored and must not pass to the root, whose own 2.9 appears as
// "2.90".
TEST_F(BuildingPaneTest, RemovedFloorsValuesGiveWayToTheCurrentFloors)
{
    auto building = kovra_test::makeBuilding({kovra_test::rectContour(12.5, 8), kovra_test::rectContour(9, 7)});
    (*std::next(building->floors.begin()))->height = 3.1;
    building->root->height = 2.9;
    open(building);
    selectRow(0);
    field(BuildingPane::ID_FLOOR_HEIGHT)->SetValue("4");
    wxTEST_DIALOG(click(BuildingPane::ID_REMOVE_FLOOR), ExpectMessage("Confirm delete?", wxYES));
    ASSERT_EQ(pane->getCurrentFloor(), building->root);
    EXPECT_EQ(field(BuildingPane::ID_FLOOR_LENGTH)->GetValue(), "12.500000");
    EXPECT_EQ(field(BuildingPane::ID_FLOOR_WIDTH)->GetValue(), "8.000000");
    EXPECT_EQ(field(BuildingPane::ID_FLOOR_HEIGHT)->GetValue(), "2.90");
}

// Whichever way a floor becomes the current one, the fields show its own
// shape, and "Update Value" keeps it.
TEST_F(BuildingPaneTest, TheFieldsFollowTheShapeOfTheFloorShown)
{
    const Contour house = makeLShapeContour(13, 11, "Bottom-Left", 4, 3);
    auto building = kovra_test::makeBuilding({house, kovra_test::rectContour(13, 11)});
    open(building);
    // The same checks run for each way of reaching the L, and the label tells which one failed.
    const auto showsL = [&](const char* where) {
        EXPECT_TRUE(checkBox(BuildingPane::ID_L_SHAPE)->IsChecked()) << where;
        EXPECT_EQ(corner()->GetStringSelection(), "Bottom-Left") << where;
        EXPECT_TRUE(corner()->IsEnabled()) << where;
        EXPECT_EQ(pane->getCornerLengthField()->GetValue(), "4.000000") << where;
        EXPECT_EQ(pane->getCornerWidthField()->GetValue(), "3.000000") << where;
    };
    showsL("opened");
    // The upper floor is a plain rectangle, so the tick has to disappear here and come back when
    // the floor is removed.
    selectRow(0);
    EXPECT_FALSE(checkBox(BuildingPane::ID_L_SHAPE)->IsChecked());
    EXPECT_FALSE(corner()->IsEnabled());
    wxTEST_DIALOG(click(BuildingPane::ID_REMOVE_FLOOR), ExpectMessage("Confirm delete?", wxYES));
    ASSERT_EQ(pane->getCurrentFloor(), building->root);
    showsL("after Remove floor");
    // A changed height gives "Update Value" something to store while the outline has to come
    // through untouched. The area stays 13 * 11 - 4 * 3 = 131.
    field(BuildingPane::ID_FLOOR_HEIGHT)->SetValue("3.2");
    click(BuildingPane::ID_UPDATE_VALUE);
    EXPECT_TRUE(sameContour(building->root->contour, house));
    EXPECT_EQ(row(0)[3], "131.00");

    click(BuildingPane::ID_NEW_FLOOR); // a copy of the L
    ASSERT_EQ(building->floors.size(), 2u);
    showsL("after New floor");
    EXPECT_TRUE(sameContour(pane->getCurrentFloor()->contour, house));
}

// The parameters belong to the building: its outer wall becomes 0.5 while the defaults from
// getBuildingParameters() stay at 0.36. Both floors then have a net area of (15 - 1) * (15 - 1) =
// 196, while gross areas and elevations do not depend on the wall.
TEST_F(BuildingPaneTest, ApplyChangesStoresTheParametersAndRefreshesNetAreas)
{
    auto building = kovra_test::makeRectBuilding(15, 15, 2);
    open(building);
    const std::vector<std::string> gross = column(3);
    const std::vector<std::string> elevations = column(5);
    field(20062)->SetValue("0.5");
    click(BuildingPane::ID_APPLY_CHANGES);
    EXPECT_DOUBLE_EQ(building->parameters.outerWallStrength, 0.5);
    EXPECT_DOUBLE_EQ(getBuildingParameters().outerWallStrength, 0.36);
    EXPECT_EQ(column(4), (std::vector<std::string>{"196.00", "196.00"}));
    EXPECT_EQ(column(3), gross);
    EXPECT_EQ(column(5), elevations);
    // Once everything is stored there is nothing left to apply, so the button is disabled again.
    EXPECT_FALSE(button(BuildingPane::ID_APPLY_CHANGES)->IsEnabled());
}

// Parameters are taken all together or not at all. The base slab text "0.7" is valid and comes
// before the empty door height, yet the building keeps 0.5, and Apply stays enabled so the user
// can correct the entry.
TEST_F(BuildingPaneTest, ParameterThatIsNoNumberIsNamedAndNothingIsStored)
{
    auto building = kovra_test::makeRectBuilding(15, 15);
    open(building);
    field(20059)->SetValue("0.7");
    field(20065)->SetValue("");
    wxTEST_DIALOG(click(BuildingPane::ID_APPLY_CHANGES), ExpectErrorNaming("Door height"));
    EXPECT_DOUBLE_EQ(building->parameters.baseSlabStrength, 0.5);
    EXPECT_TRUE(button(BuildingPane::ID_APPLY_CHANGES)->IsEnabled());
}

// Sizes of 0 and outer walls that leave no floor are refused on the page,
// naming the field, and nothing is stored; nor does a floor too narrow for
// its walls come in through the floor fields.
TEST_F(BuildingPaneTest, ParametersOutsideTheirRangeAreNamedAndNothingIsStored)
{
    auto building = kovra_test::makeRectBuilding(12, 10);
    open(building);
    const BuildingParameters before = building->parameters;
    const struct {
        int id;
        const char* text;
        const char* named;
    } cases[] = {
        {20062, "7", "Outer wall thickness"},
        {20064, "0", "Door width"},
        {20065, "0", "Door height"},
        {20060, "0", "Floor slab thickness"},
    };
    // Each case starts from valid fields, so the message can name just the field under test.
    for (const auto& c : cases) {
        field(c.id)->SetValue(c.text);
        wxTEST_DIALOG(click(BuildingPane::ID_APPLY_CHANGES), ExpectErrorNaming(c.named));
        // Comparing the bytes covers the parameters without a field on the page as well.
        EXPECT_EQ(std::memcmp(&building->parameters, &before, sizeof before), 0) << c.named;
        // Puts the old value back before the next case. The id minus 20059 is the index into
        // parameterFields(), whose member pointer reads the value: 20062 gives index 3, the outer
        // wall.
        field(c.id)->SetValue(wxString::FromUTF8(formatTwoDecimals(before.*parameterFields()[std::size_t(c.id - 20059)].value)));
    }
    // (12 - 0.72) * (10 - 0.72) = 11.28 * 9.28 = 104.6784.
    EXPECT_EQ(row(0)[4], "104.68"); // net area with the walls as they were

    // Two walls of 0.36 need more than 0.72, so a width of 0.7 leaves no floor between them. The
    // message names the wall although the width was the field changed.
    field(BuildingPane::ID_FLOOR_WIDTH)->SetValue("0.7");
    wxTEST_DIALOG(click(BuildingPane::ID_UPDATE_VALUE), ExpectErrorNaming("Outer wall thickness"));
    EXPECT_TRUE(sameContour(building->root->contour, kovra_test::rectContour(12, 10)));
}

// Pages share one ribbon, and its view commands go to the page that was bound last. The second
// page takes them over in its constructor, and bindRibbonEvents gives them back to the first.
TEST_F(BuildingPaneTest, RibbonViewCommandsReachThePageBoundLast)
{
    auto building = kovra_test::makeRectBuilding(15, 15, 3);
    open(building);
    auto other = std::make_shared<bg::Building>("Other");
    auto* second = new BuildingPane(frame, nullptr, ribbon, other);
    // The second page is not in the sizer and would otherwise lie over the first one.
    second->Hide();

    ribbonClick(ID_BUILDING_VIEW_ALL);
    EXPECT_EQ(second->showAllFloors, 1);
    EXPECT_EQ(pane->showAllFloors, 0);

    pane->bindRibbonEvents(ribbon);
    ribbonClick(ID_BUILDING_VIEW_ALL);
    EXPECT_EQ(pane->showAllFloors, 1);
    EXPECT_TRUE(pane->getEditor()->isShowingAll());
    EXPECT_GE(pane->getEditor()->getColumns(), 1u);
    screenshot("building-page-view-all");

    ribbonClick(ID_BUILDING_VIEW_ONE);
    EXPECT_EQ(pane->showAllFloors, 0);
    EXPECT_FALSE(pane->getEditor()->isShowingAll());

    second->Destroy();
    ribbonClick(ID_BUILDING_VIEW_ALL); // no handler of the destroyed page left
    EXPECT_EQ(pane->showAllFloors, 1);
}

// The root becomes a 15 by 15 L of height 3 and the second floor a 12 by 15 rectangle, so the
// saved text has to carry different outlines and a changed parameter.
TEST_F(BuildingPaneTest, BuildingMadeOnThePageSavesAndLoadsEqual)
{
    auto building = std::make_shared<bg::Building>("Made");
    open(building);
    setCheck(BuildingPane::ID_COPY_LAST_FLOOR, false);
    setCheck(BuildingPane::ID_L_SHAPE, true);
    field(BuildingPane::ID_FLOOR_HEIGHT)->SetValue("3");
    click(BuildingPane::ID_UPDATE_VALUE);
    setCheck(BuildingPane::ID_L_SHAPE, false);
    field(BuildingPane::ID_FLOOR_LENGTH)->SetValue("12");
    click(BuildingPane::ID_NEW_FLOOR);
    field(20063)->SetValue("0.25");
    click(BuildingPane::ID_APPLY_CHANGES);

    bg::Project project("Project");
    project.buildings.push_back(building);
    std::stringstream text;
    project.saveToStream(text);
    auto loaded = bg::Project::loadFromText(text.str());
    ASSERT_EQ(loaded->buildings.size(), 1u);
    auto copy = loaded->buildings.front();
    // The loop below walks both lists side by side, so their sizes have to match before it starts.
    ASSERT_EQ(copy->floors.size(), building->floors.size());
    auto original = building->floors.begin();
    for (const auto& floor : copy->floors) {
        const auto& before = *original++;
        EXPECT_EQ(floor->level, before->level);
        EXPECT_DOUBLE_EQ(floor->height, before->height);
        EXPECT_DOUBLE_EQ(floor->elevation, before->elevation);
        // Exact comparison: the saved text has to hold enough digits for each coordinate to come
        // back as the same number.
        EXPECT_TRUE(sameContour(floor->contour, before->contour)) << "level " << floor->level;
    }
    EXPECT_EQ(copy->root->level, 0);
    // The links between floors have to point at the loaded floors, not at those of the building
    // that was saved.
    EXPECT_EQ(copy->root->upper.lock(), copy->floors.back());
    EXPECT_DOUBLE_EQ(copy->parameters.innerWallStrength, 0.25);
    EXPECT_EQ(copy->maxLevel, 1);
}

} // namespace
