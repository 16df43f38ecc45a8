// The requirement-set page under Xvfb with real model objects: table and
// diagram, the room dialog from a row, a node and "Add room", removal,
// saving, and the page inside the main window.
#include "DialogTesting.h"
#include "GuiSupport.h"

#include "app/AppState.h"
#include "requirements/DiagramCtrl.h"
#include "app/Events.h"
#include "shell/MainFrame.h"
#include "requirements/RequirementSetPane.h"
#include "requirements/RequirementTable.h"
#include "app/RibbonTable.h"
#include "requirements/RoomDialog.h"

#include "model/Building.h"
#include "model/Constants.h"
#include "model/Project.h"
#include "model/Requirement.h"
#include "model/RequirementFile.h"
#include "support/FileSupport.h"
#include "support/ModelFixtures.h"

#include <gtest/gtest.h>

#include <wx/checklst.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>

namespace {

using namespace kovra_test;

// Answers the room dialog with what the function does to it.
class ExpectRoomDialog : public wxExpectModalBase<RoomDialog, ExpectRoomDialog> {
public:
    // The function is taken by value and moved in, so the expectation owns it together with what
    // it captured.
    explicit ExpectRoomDialog(std::function<int(RoomDialog&)> answer) : answer(std::move(answer)) {}

protected:
    // The number returned here is what ShowModal() gives the code that opened the dialog, so a
    // function that returns wxID_CANCEL acts as a press of Cancel.
    int OnInvoked(RoomDialog* dialog) const override { return answer(*dialog); }

private:
    std::function<int(RoomDialog&)> answer;
};

// Fills in a new room as a user does and presses OK.
ExpectRoomDialog newRoom(const std::string& name, const wxString& level, const std::vector<int>& neighbours,
                         const wxString& area = "10")
{
    // Captures copies: the lambda runs when the dialog opens, after newRoom() has returned and its
    // reference parameters are out of reach.
    return ExpectRoomDialog([=](RoomDialog& dialog) {
        // An existing room opens under its own name, so this title shows that the page asked for a
        // new one.
        EXPECT_EQ(dialog.GetTitle(), "New Room");
        dialog.nameField->SetValue(wxString::FromUTF8(name));
        // SetStringSelection() sends no event. The combobox event is made by hand below, because
        // the dialog refills its door list only when it hears of the new level.
        dialog.levelBox->SetStringSelection(level);
        wxCommandEvent changed(wxEVT_COMBOBOX, ID_ROOM_LEVEL);
        changed.SetEventObject(dialog.levelBox);
        dialog.levelBox->GetEventHandler()->ProcessEvent(changed);
        // SetValue() on a text field does send its text event, so the fields that depend on the
        // area follow without help.
        dialog.areaField->SetValue(area);
        // Doors are ticked after the level is set, as a change of level changes which rooms the
        // list holds. An entry reads index, underscore, name: "1_Bad_room" is cut at its first
        // underscore and gives 1, whatever the name contains.
        for (unsigned i = 0; i < dialog.doorList->GetCount(); ++i) {
            // Text that does not start with a number leaves this at -1, which matches none of the
            // neighbours passed in.
            long index = -1;
            dialog.doorList->GetString(i).BeforeFirst('_').ToLong(&index);
            // A neighbour that the list does not offer is passed over silently; the tests notice
            // it later in the neighbour column or the adjacency.
            for (int neighbour : neighbours)
                if (neighbour == index)
                    dialog.doorList->Check(i);
        }
        // confirm() itself checks the fields and writes the room into the set. If it refuses, the
        // answer is Cancel and the test fails on the room that was not added.
        return dialog.confirm() ? wxID_OK : wxID_CANCEL;
    });
}

// Reads one column from top to bottom as UTF-8, so that a single comparison covers the cells,
// their order and the number of rows.
std::vector<std::string> column(wxDataViewListCtrl* table, unsigned col)
{
    std::vector<std::string> cells;
    for (int row = 0; row < table->GetItemCount(); ++row)
        cells.push_back(table->GetTextValue(static_cast<unsigned>(row), col).utf8_string());
    return cells;
}

// Shows the page in a plain frame of its own, without the main window, its ribbon or a project.
class RequirementSetPaneTest : public ::testing::Test {
protected:
    // Destroy() on a top-level window only queues the deletion. Events are pumped until the window
    // list is empty, so that the next test does not start with this one's frame still alive.
    void TearDown() override
    {
        // Still null if the test ended before open().
        if (frame)
            frame->Destroy();
        pumpEventsUntil([] { return wxTopLevelWindows.empty(); });
    }

    // Call this once per test: TearDown() destroys the frame stored last. The page belongs to the
    // frame, so the returned reference holds until then.
    RequirementSetPane& open(const std::shared_ptr<bg::RequirementSet>& set,
                             const std::shared_ptr<bg::Building>& building)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Requirements", wxDefaultPosition, wxSize(1100, 760));
        page = new RequirementSetPane(frame, nullptr, set, building);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        // Gives the page its full size at once instead of with the next size event.
        frame->Layout();
        return *page;
    }

    // Acts as the diagram would on a click or double click. Node -1 stands for empty space.
    void sendNodeEvent(wxEventType type, int node)
    {
        // Set before the event goes out, because the event carries no node number and the page has
        // to take it from the diagram.
        page->diagram->selectedNode = node;
        wxCommandEvent event(type);
        event.SetEventObject(page->diagram);
        // Handled before this call returns. A dialog that the handler opens therefore runs inside
        // the call, which is why such calls are wrapped in wxTEST_DIALOG.
        page->GetEventHandler()->ProcessEvent(event);
    }

    // Both are plain pointers: wxWidgets deletes the frame, and the frame deletes the page.
    wxFrame* frame = nullptr;
    RequirementSetPane* page = nullptr;
};

// The removal example: 3 lists {0, 1, 2}, 0 lists {1}.
std::shared_ptr<bg::RequirementSet> fourRooms()
{
    // The lists are not mutual: 0 names 1, but 1 names only 3. A removal therefore has to mend
    // each list by itself and cannot go by the removed room's own neighbours.
    return makeRequirementSet({makeRequirement(0, "Hall", 8, 0, {1}), makeRequirement(1, "Bath", 5, 0, {3}),
                               makeRequirement(2, "Bed", 12, 0, {3}), makeRequirement(3, "Living", 20, 0, {0, 1, 2})});
}

} // namespace

// The placeholder is a node with number 0 although no room 0 exists, so the page has to tell the
// two cases apart.
TEST_F(RequirementSetPaneTest, EmptySetShowsThePlaceholderWhoseDoubleClickOpensNewRoom)
{
    auto set = makeRequirementSet({});
    RequirementSetPane& p = open(set, makeRectBuilding(10, 10));
    EXPECT_EQ(p.GetId(), ID_REQUIREMENT_SET_PANE);
    EXPECT_EQ(p.table->GetItemCount(), 0);
    EXPECT_EQ(p.table->GetColumnCount(), 18u);
    ASSERT_EQ(p.diagram->graph.nodes.size(), 1u);
    // The page enters itself in the app state under its set. A set without an entry would yield a
    // null pointer here and fail the comparison.
    EXPECT_EQ(getAppState().requirementSetPages[set], &p);

    // Node 0 has no row to go with it, so the selection has to stay empty.
    sendNodeEvent(EVT_DIAGRAM_NODE_SELECTED, 0);
    EXPECT_EQ(p.table->GetSelectedRow(), wxNOT_FOUND);
    wxTEST_DIALOG(sendNodeEvent(EVT_DIAGRAM_NODE_ACTIVATED, 0),
                  ExpectRoomDialog([](RoomDialog& dialog) {
                      EXPECT_EQ(dialog.GetTitle(), "New Room");
                      return wxID_CANCEL;
                  }).Describe("New Room"));
    // A cancelled dialog leaves no half-made room behind.
    EXPECT_TRUE(set->requirements.empty());
    sendNodeEvent(EVT_DIAGRAM_NODE_ACTIVATED, -1); // empty space: nothing opens
}

// Starts from nothing and adds rooms one by one, so that each confirmed dialog has to refresh the
// table, the diagram and the level offered next.
TEST_F(RequirementSetPaneTest, RoomsAddedThroughTheDialogAppearInTableAndDiagram)
{
    auto set = makeRequirementSet({});
    // Two floors, so that the level box offers both "0" and "1".
    RequirementSetPane& p = open(set, makeRectBuilding(10, 10, 2));
    wxTEST_DIALOG(p.addRoom(), newRoom("Hall", "0", {}).Describe("Hall"));
    wxTEST_DIALOG(p.addRoom(), newRoom("Kitchen", "1", {}).Describe("Kitchen"));
    EXPECT_EQ(p.lastLevel, 1);
    // Cancelled on purpose: it only looks at the preset level, and Stairs still gets index 2
    // afterwards.
    wxTEST_DIALOG(p.addRoom(), ExpectRoomDialog([](RoomDialog& dialog) {
                                   EXPECT_EQ(dialog.levelBox->GetValue(), "1") << "the last room's level";
                                   return wxID_CANCEL;
                               }).Describe("level of the next room"));
    // Hall and Kitchen lie on different floors. Both can be ticked only because "Any floor" lists
    // the rooms of both.
    wxTEST_DIALOG(p.addRoom(), newRoom("Stairs", "Any floor", {0, 1}, "5").Describe("Stairs"));

    EXPECT_EQ(column(p.table, 0), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(column(p.table, 1), (std::vector<std::string>{"Hall", "Kitchen", "Stairs"}));
    // Hall and Kitchen were made without neighbours. Their 2 was written when Stairs was confirmed
    // with both of them ticked.
    EXPECT_EQ(column(p.table, 2), (std::vector<std::string>{"2", "2", "0,1"}));
    EXPECT_EQ(column(p.table, 6), (std::vector<std::string>{"0", "1", "any floor"}));
    EXPECT_EQ(column(p.table, 17), (std::vector<std::string>{"(any, any)", "(any, any)", "(any, any)"}));
    EXPECT_EQ(p.diagram->graph.nodes.size(), 3u);
    // An edge stands for one entry in one list, not for a pair of rooms: 0 to 2, 1 to 2, 2 to 0
    // and 2 to 1 make four.
    EXPECT_EQ(p.diagram->graph.edges.size(), 4u);
    // "Any floor" is remembered like a numbered level.
    EXPECT_EQ(p.lastLevel, bg::anyFloor);
}

TEST_F(RequirementSetPaneTest, ARowOrANodeOpensItsRoomAndSelectionsFollowEachOther)
{
    auto set = fourRooms();
    RequirementSetPane& p = open(set, makeRectBuilding(10, 10));
    sendNodeEvent(EVT_DIAGRAM_NODE_SELECTED, 2);
    EXPECT_EQ(p.table->GetSelectedRow(), 2);
    // A click on empty space clears the row as well, instead of keeping the last one.
    sendNodeEvent(EVT_DIAGRAM_NODE_SELECTED, -1);
    EXPECT_EQ(p.table->GetSelectedRow(), wxNOT_FOUND);

    // Selecting a row does not activate it; the double click is the separate event built next,
    // which names the row by its item.
    p.table->SelectRow(3);
    wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, p.table, p.table->RowToItem(3));
    wxTEST_DIALOG(p.table->GetEventHandler()->ProcessEvent(activated),
                  ExpectRoomDialog([](RoomDialog& dialog) {
                      EXPECT_EQ(dialog.GetTitle(), "Living");
                      dialog.areaField->SetValue("18");
                      return dialog.confirm() ? wxID_OK : wxID_CANCEL;
                  }).Describe("Living"));
    // The typed "18" is stored as a number and shown with two decimals, so the row was rebuilt
    // after OK.
    EXPECT_EQ(column(p.table, 4)[3], "18.00");
    wxTEST_DIALOG(sendNodeEvent(EVT_DIAGRAM_NODE_ACTIVATED, 1), ExpectRoomDialog([](RoomDialog& dialog) {
                                                                  EXPECT_EQ(dialog.GetTitle(), "Bath");
                                                                  return wxID_CANCEL;
                                                              }).Describe("Bath"));
}

// Goes through the three ways out of a removal: no row selected, the question answered No, and
// answered Yes.
TEST_F(RequirementSetPaneTest, RemovalAsksAndRenumbers)
{
    auto set = fourRooms();
    RequirementSetPane& p = open(set, makeRectBuilding(10, 10));
    p.table->UnselectAll();
    // Has to stop the test: with a row selected, the next call would open a question that no
    // expectation answers.
    ASSERT_EQ(p.table->GetSelectedRow(), wxNOT_FOUND);
    p.removeSelectedRoom(); // no row selected: no question
    p.table->SelectRow(1);
    // The expectation turns wxNO and wxYES into the ids wxID_NO and wxID_YES that a message dialog
    // returns.
    wxTEST_DIALOG(p.removeSelectedRoom(), wxExpectModal<wxMessageDialog>(wxNO).Describe("Confirm delete?"));
    EXPECT_EQ(set->requirements.size(), 4u);
    // Row 1 is not selected again, so this also shows that a No leaves the selection in place.
    wxTEST_DIALOG(p.removeSelectedRoom(), wxExpectModal<wxMessageDialog>(wxYES).Describe("Confirm delete?"));
    EXPECT_EQ(column(p.table, 0), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(column(p.table, 1), (std::vector<std::string>{"Hall", "Bed", "Living"}));
    // Without Bath (1), Hall's {1} has nothing left and reads "none", Bed's {3} becomes 2, and
    // Living's {0, 1, 2} loses the 1 while its 2 becomes 1.
    EXPECT_EQ(column(p.table, 2), (std::vector<std::string>{"none", "2", "0,1"}));
    EXPECT_EQ(p.diagram->graph.nodes.size(), 3u);
}

// Walks through the answers to the save question: Cancel ends it, No leads to a file dialog, and
// Yes leads to the platform.
TEST_F(RequirementSetPaneTest, SavedSetReadsBackEqual)
{
    ScratchFolder folder;
    auto set = makeRequirementSet({});
    RequirementSetPane& p = open(set, makeRectBuilding(10, 10, 2));
    wxTEST_DIALOG(p.addRoom(), newRoom("Hall", "0", {}).Describe("Hall"));
    // The underscore in the name also tries the door list, whose entries use one to part index and
    // name.
    wxTEST_DIALOG(p.addRoom(), newRoom("Bad_room", "1", {}, "12").Describe("Bad_room"));
    wxTEST_DIALOG(p.addRoom(), newRoom("Stairs", "Any floor", {0, 1}, "5").Describe("Stairs"));

    const std::string path = folder.file("brief.csv");
    // One expectation only: after Cancel no file dialog may follow.
    wxTEST_DIALOG(p.saveRequirements(), wxExpectModal<wxMessageDialog>(wxID_CANCEL).Describe("where"));
    // Expectations are used up in the order given: first the question, then the file dialog, which
    // is cancelled here and must leave no file.
    wxTEST_DIALOG(p.saveRequirements(), wxExpectModal<wxMessageDialog>(wxID_NO).Describe("where"),
                  wxExpectModal<wxFileDialog>(wxString::FromUTF8(path), wxID_CANCEL).Describe("file"));
    EXPECT_FALSE(std::filesystem::exists(path));
    wxTEST_DIALOG(p.saveRequirements(), wxExpectModal<wxMessageDialog>(wxID_NO).Describe("where"),
                  wxExpectModal<wxFileDialog>(wxString::FromUTF8(path)).Describe("file"));
    const auto imported = bg::importRequirementsCsv(path);
    // Stops on unequal sizes, because the loop below indexes both lists with the same number.
    ASSERT_EQ(imported.size(), set->requirements.size());
    // Rooms are compared as table rows, so numbers count as equal once they agree in the decimals
    // shown: a side of 3.1623 and one of 3.16 both read "3.16".
    for (std::size_t i = 0; i < imported.size(); ++i)
        EXPECT_EQ(requirementRow(*imported[i]), requirementRow(*set->requirements[i])) << "row " << i;

    // A write that fails says why and leaves the page as it was.
    const std::string nowhere = folder.file("missing/brief.csv");
    // The path lies in a subfolder that the test never creates, so the file cannot be opened and a
    // third dialog reports it.
    wxTEST_DIALOG(p.saveRequirements(), wxExpectModal<wxMessageDialog>(wxID_NO).Describe("where"),
                  wxExpectModal<wxFileDialog>(wxString::FromUTF8(nowhere)).Describe("file"),
                  wxExpectModal<wxMessageDialog>(wxOK).Describe("the writer's message"));
    EXPECT_EQ(set->requirements.size(), 3u);

    // Yes needs the main window, which this frame is not; the page answers with a message instead.
    wxTEST_DIALOG(p.saveRequirements(), wxExpectModal<wxMessageDialog>(wxID_YES).Describe("where"),
                  wxExpectModal<wxMessageDialog>(wxOK).Describe("no platform outside the main window"));
}

TEST_F(RequirementSetPaneTest, EightRoomsScreenshot)
{
    auto set = makeRequirementSet({
        makeRequirement(0, "Entrance", 6, 0, {1, 3}, "Entrance"),
        makeRequirement(1, "Living", 28, 0, {0, 2}, "Live and eat"),
        makeRequirement(2, "Kitchen", 12, 0, {1}, "Kitchen and cleaning"),
        makeRequirement(3, "Stairs", 6, bg::anyFloor, {0, 5}, "Stair"),
        makeRequirement(4, "Bedroom", 16, 1, {5}, "Bedroom"),
        makeRequirement(5, "Corridor", 8, 1, {3, 4, 6, 7}, "Corridor"),
        makeRequirement(6, "Study", 10, 1, {5}, "Workroom"),
        makeRequirement(7, "Bath", 7, 1, {5}, "Bathroom"),
    });
    // Fixes x at 2.5 and leaves y open, so that the picture shows a half-given position too.
    set->requirements[1]->expectedPosition = Vec2(2.5, bg::noExpectedPosition);
    RequirementSetPane& p = open(set, makeRectBuilding(10, 10, 2));
    EXPECT_EQ(p.table->GetItemCount(), 8);
    EXPECT_EQ(p.diagram->graph.nodes.size(), 8u);
    // The sum of the lengths of the neighbour lists: 2 + 2 + 1 + 2 + 1 + 4 + 1 + 1.
    EXPECT_EQ(p.diagram->graph.edges.size(), 14u);
    // Being on screen does not mean being painted, so more events are run before the picture is
    // taken.
    pumpEventsUntil([&] { return p.diagram->IsShownOnScreen(); });
    pumpEvents(500);
    takeScreenshot("requirement-page");
}

TEST(RequirementSetPageInMainFrame, AddRoomFromTheRibbonOpensTheDialog)
{
    auto project = std::make_shared<bg::Project>("Home");
    auto brief = makeRequirementSet({makeRequirement(0, "Living", 20)}, "Brief");
    project->addBuilding(makeRectBuilding(10, 8, 2));
    project->addRequirementSet(brief);
    // The window is given only the set to open, so the page's building has to come from this
    // project, which is in place before the window is made.
    getAppState().project = project;
    auto* frame = new MainFrame();
    frame->Show();
    frame->openRequirementSetPage(brief);
    // Waits for the page to enter itself in the app state instead of relying on it being there
    // when the call returns.
    pumpEventsUntil([&] { return getAppState().requirementSetPages[brief] != nullptr; });
    // The app state keeps pages under a more general type; the cast gives null, and the test
    // stops, if another kind of page was registered.
    auto* page = dynamic_cast<RequirementSetPane*>(getAppState().requirementSetPages[brief]);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->table->GetItemCount(), 1);
    EXPECT_TRUE(page->building);

    // A ribbon click is a command event, so it climbs from the bar to its parent windows. The id
    // tells them which button was meant.
    wxRibbonButtonBarEvent click(wxEVT_RIBBONBUTTONBAR_CLICKED, ID_ADD_ROOM);
    click.SetEventObject(frame->getRibbonBar());
    wxTEST_DIALOG(frame->getRibbonBar()->GetEventHandler()->ProcessEvent(click),
                  newRoom("Kitchen", "0", {0}).Describe("New Room"));
    EXPECT_EQ(page->table->GetItemCount(), 2);
    // Ticking Living in Kitchen's dialog also writes Kitchen's index 1 into Living's list.
    EXPECT_EQ(brief->requirements[0]->adjacency, std::vector<int>{1});

    // Saved from the page and imported as a new set, the rooms are the same.
    ScratchFolder folder;
    const std::string path = folder.file("brief.csv");
    wxRibbonButtonBarEvent save(wxEVT_RIBBONBUTTONBAR_CLICKED, ID_SAVE_REQUIREMENTS);
    save.SetEventObject(frame->getRibbonBar());
    wxTEST_DIALOG(frame->getRibbonBar()->GetEventHandler()->ProcessEvent(save),
                  wxExpectModal<wxMessageDialog>(wxID_NO).Describe("where"),
                  wxExpectModal<wxFileDialog>(wxString::FromUTF8(path)).Describe("file"));
    // The import adds a second set and leaves the first alone, so the new one is the last in the
    // project.
    frame->importRequirementSet(wxString::FromUTF8(path));
    ASSERT_EQ(project->requirementSets.size(), 2u);
    const auto imported = project->requirementSets.back();
    ASSERT_EQ(imported->requirements.size(), brief->requirements.size());
    for (std::size_t i = 0; i < imported->requirements.size(); ++i)
        EXPECT_EQ(requirementRow(*imported->requirements[i]), requirementRow(*brief->requirements[i])) << i;

    // Closing raises a question; without an answer to it the window would stay open and the wait
    // below would not be met.
    wxTEST_DIALOG(frame->Close(), wxExpectModal<wxMessageDialog>(wxYES).Describe("quit question"));
    pumpEventsUntil([] { return wxTopLevelWindows.empty(); });
    // The app state is shared by the tests in this program. The project is dropped only after the
    // windows are gone, and later tests start without it.
    getAppState().project.reset();
}
