/*
 * Drives proposal pages inside a real main window and checks what a user would see: ribbon states,
 * tables, labels, message boxes and exported files. The fixture puts a project into the shared
 * application state and makes a recording log the active target before the window exists, then
 * undoes both once the window is gone. A test opens a page with open(), presses commands with
 * click(), and uses run() or runChanged() when a command starts the optimizer, since those script
 * the dialogs in the order they appear. Each expected dialog is named in advance, so an extra,
 * missing or misplaced one fails the test. Requirement sets and buildings are often changed
 * directly, which the page notices only after refresh() or when it is activated again.
 */
#include "GuiSupport.h"
#include "DialogTesting.h"
#include "ProposalTesting.h"
#include "RibbonSupport.h"

#include "app/AppState.h"
#include "requirements/DiagramCtrl.h"
#include "app/Events.h"
#include "proposal/FloorPlanCtrl.h"
#include "proposal/LayoutOptimizer.h"
#include "shell/MainFrame.h"
#include "proposal/ProgressDialog.h"
#include "proposal/ProposalInStep.h"
#include "proposal/ProposalPane.h"
#include "proposal/ProposalRules.h"
#include "app/RibbonTable.h"
#include "requirements/RequirementTable.h"
#include "requirements/RoomDialog.h"

#include "support/FileSupport.h"
#include "support/LayouterSupport.h"
#include "support/ModelFixtures.h"

#include "export/IfcExporter.h"
#include "layouter/Layouter.h"
#include "layouter/ModelNames.h"
#include "model/Project.h"

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dataview.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/ribbon/bar.h>
#include <wx/regex.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kovra_test;

// Keeps what the page logs, with the function that logged it, instead of
// the message boxes that the GUI log would show.
class RecordingLog : public wxLog {
public:
    // Holds copies of the texts, so a record stays readable after the log call that delivered it
    // has returned.
    struct Record {
        wxLogLevel level;
        std::string text;
        std::string function;
    };
    // In order of arrival, so records.back() is the latest message. The list starts empty for each
    // test because the log is a member of the fixture.
    std::vector<Record> records;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo& info) override
    {
        // The function name may be null when a message was logged without a location, and a
        // std::string must not be built from null.
        records.push_back({level, text.utf8_string(), info.func ? info.func : ""});
    }
};

// Cancels a file dialog and keeps the file name it offered.
class ExpectFileName : public wxExpectModalBase<wxFileDialog> {
public:
    // The pointer must stay valid until the dialog has been answered; the caller owns the string.
    explicit ExpectFileName(std::string* name) : name(name) {}

protected:
    // OnInvoked is const, so the name leaves through the pointer and not through a member.
    // Answering with Cancel ends the command before any file is written.
    int OnInvoked(wxFileDialog* dialog) const override
    {
        *name = dialog->GetFilename().utf8_string();
        return wxID_CANCEL;
    }

private:
    std::string* name;
};

// Eight rooms on one 14 x 10 floor: a search that a second does not finish.
std::shared_ptr<bg::RequirementSet> houseSet()
{
    // The areas add up to 89 m² of the 140 m² floor. Rooms 1 to 7 each list room 0, and room 0
    // lists -1, which stands for no room; that star is what gives seven edges in the topology
    // test. Each call builds a new set, so a test may change its own.
    std::vector<std::shared_ptr<bg::Requirement>> requirements;
    const double areas[] = {18, 14, 12, 12, 10, 9, 8, 6};
    for (int i = 0; i < 8; ++i)
        requirements.push_back(makeRequirement(i, "Room " + std::to_string(i), areas[i], 0, {i == 0 ? -1 : 0},
                                               i == 0 ? "Live and eat" : "Bedroom"));
    return makeRequirementSet(requirements);
}

// The main window with an open project; each test adds its proposals.
class ProposalPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The project and the log target come before the window, so the window is built with a
        // project open and whatever it logs meanwhile is recorded. SetActiveTarget hands back the
        // old target without deleting it, so it is kept here for TearDown.
        getAppState().project = std::make_shared<bg::Project>("Home");
        previousLog = wxLog::SetActiveTarget(&log);
        frame = new MainFrame();
        frame->SetSize(0, 0, 1280, 900);
        frame->Show();
        // Showing a window takes effect through events on some platforms, so wait until it is
        // really on screen before a test clicks or takes a screenshot.
        pumpEventsUntil([&] { return frame->IsShownOnScreen(); });
    }

    void TearDown() override
    {
        // Destroy() on a top-level window only schedules the deletion. The weak reference turns
        // null when the window is really gone, which is what the next line waits for. Only then
        // may the project be dropped and the log target given back, and the latter must happen
        // before the fixture and its log are destroyed.
        if (frame)
            frame->Destroy();
        pumpEventsUntil([&] { return !frame; });
        getAppState().project.reset();
        wxLog::SetActiveTarget(previousLog);
    }

    // Registers the building, the set and a new proposal with the open project, then shows the
    // page, which becomes the current one. The result is null if the page kept for the proposal is
    // not a ProposalPane. The default name matters to the export test, which expects it in the
    // offered file name.
    ProposalPane* open(const std::shared_ptr<bg::Building>& building, const std::shared_ptr<bg::RequirementSet>& set,
                       const std::string& name = "Variant")
    {
        auto proposal = makeProposal(building, set, name);
        getAppState().project->buildings.push_back(building);
        getAppState().project->requirementSets.push_back(set);
        getAppState().project->proposals.push_back(proposal);
        frame->openProposalPage(proposal);
        pumpEvents(50);
        return dynamic_cast<ProposalPane*>(getAppState().proposalPages[proposal]);
    }

    // ASSERT_TRUE leaves this function only; the calling test goes on after a failed click. The id
    // is printed to tell which command failed.
    void click(int id, int checked = 0) { ASSERT_TRUE(clickRibbon(frame->getRibbonBar(), id, checked != 0)) << id; }

    // Whether the ribbon would enable the buttons of id now.
    bool enabled(int id)
    {
        // Asks the handlers directly instead of waiting for the next idle update, so the answer
        // fits the state at this moment. If no handler calls Enable(), GetSetEnabled() is false
        // and the button counts as enabled.
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame->getRibbonBar());
        frame->getRibbonBar()->GetEventHandler()->ProcessEvent(event);
        return !event.GetSetEnabled() || event.GetEnabled();
    }

    // Gives the cells as text from the top row down, so tests compare what is displayed, number
    // formatting included.
    static std::vector<std::string> column(wxDataViewListCtrl* table, unsigned col)
    {
        std::vector<std::string> cells;
        for (int row = 0; row < table->GetItemCount(); ++row)
            cells.push_back(table->GetTextValue(row, col).utf8_string());
        return cells;
    }

    // Sends the selection event by hand, so the page's handler has run when this returns, whether
    // or not selecting a row from code raises an event of its own.
    static void select(wxDataViewListCtrl* table, int row)
    {
        table->SelectRow(row);
        wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, table, table->RowToItem(row));
        table->GetEventHandler()->ProcessEvent(event);
    }

    // Runs "Start" or "Continue" until at least `slices` slice events arrived
    // after a solution was shown, stops, and returns the notice that follows.
    std::string run(ProposalPane* page, int id, int slices, const std::string& screenshot = {})
    {
        // Counts slices only once a solution is in the table. A run without any solution therefore
        // never reaches the stop condition, however many slices pass; the tests that pass 1000
        // rely on the run ending by itself.
        int seen = 0;
        auto counter = [&](wxCommandEvent& event) {
            if (page->solutionsTable->GetItemCount() > 0)
                ++seen;
            // Without Skip() the event would end here and the page's own handling of the slice
            // would not happen.
            event.Skip();
        };
        // wxWidgets calls the handler bound last first, so the counter sees the table as it was
        // before the page handles this slice.
        page->Bind(EVT_OPTIMIZER_SLICE_DONE, counter);
        std::string notice;
        // Expectations are listed in order: first the progress dialog, which is stopped when the
        // condition holds, then the notice. The wait for the notice belongs inside the macro,
        // because the notice may still be to come when click() returns.
        wxTEST_DIALOG(
            {
                click(id);
                pumpEventsUntil([&] { return !notice.empty(); });
            },
            RunProgress([&] { return seen >= slices; }), KeepMessage(&notice, wxID_OK, screenshot));
        // Unbind finds a functor by its address, so it needs the same named object that was bound.
        // The counter refers to local variables and must be gone before this function returns.
        page->Unbind(EVT_OPTIMIZER_SLICE_DONE, counter);
        return notice;
    }

    // Runs "Start" or "Continue" on rooms that no longer match the set:
    // answers the question with `answer` and, on Yes, stops the run after
    // its first solution. Returns the question; the notice goes to `notice`.
    std::string runChanged(ProposalPane* page, int id, int answer, std::string& notice,
                           const std::string& screenshot = {})
    {
        // The notice must be empty on entry: the wait below ends as soon as it holds text, so an
        // old one would end it too early.
        std::string question;
        // With any other answer the question is the only dialog expected, so a run that started
        // anyway would show up as an unexpected dialog. The notice stays untouched.
        if (answer != wxID_YES) {
            wxTEST_DIALOG(click(id), KeepMessage(&question, answer, screenshot));
            return question;
        }
        wxTEST_DIALOG(
            {
                click(id);
                pumpEventsUntil([&] { return !notice.empty(); });
            },
            KeepMessage(&question, answer, screenshot),
            RunProgress([&] { return page->solutionsTable->GetItemCount() > 0; }), KeepMessage(&notice));
        return question;
    }

    // Turns null by itself when the window is deleted; a plain pointer would dangle and TearDown
    // could not tell.
    wxWeakRef<MainFrame> frame;
    RecordingLog log;
    wxLog* previousLog = nullptr;
};

// Takes one page through its whole cycle. Before a run only Start is offered, after a stopped run
// only Continue, and Reset leads back to Start.
TEST_F(ProposalPaneTest, StartStopContinueChooseAndReset)
{
    ProposalPane* page = open(makeRectBuilding(14, 10), houseSet());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(enabled(ID_LAYOUT_START));
    EXPECT_FALSE(enabled(ID_LAYOUT_CONTINUE));
    EXPECT_EQ(page->roomsTable->GetItemCount(), 8);
    // Column 4 is the area of each room; rooms that were not placed yet have none.
    EXPECT_EQ(column(page->roomsTable, 4), std::vector<std::string>(8, "0.00"));

    // Slice events refresh the tables while the dialog is up; "Stop" ends it.
    const std::string first = run(page, ID_LAYOUT_START, 1);
    // Kept as a number because Continue adds to the same history and the later checks compare with
    // this count.
    const std::size_t afterFirst = page->solutions.size();
    ASSERT_GT(afterFirst, 0u);
    // After "Stop" the notice and the page say how far the kept layout may
    // be from the best possible.
    const SearchProgress stoppedAt = readSearchProgress(*page->layouter);
    // The expected text is put together by helper functions, so this line proves which values are
    // reported but not the wording. The pattern below checks the wording itself: it accepts
    // "within 4.2 % of the best possible" but not "within 4 % of", as one decimal place is
    // required.
    EXPECT_EQ(first, runEndText(afterFirst, /*stopped=*/true, /*optimal=*/false) + " " + gapText(stoppedAt));
    EXPECT_TRUE(wxRegEx("(within [0-9]+\\.[0-9] % of|more than 100 % away from|is from) the best possible")
                    .Matches(first))
        << first;
    EXPECT_EQ(page->keptLayoutLabel->GetLabel().utf8_string(), keptLayoutText(stoppedAt));
    // rfind with position 0 looks at the start of the text only, so a result of 0 means "begins
    // with". The same form is used throughout these tests.
    EXPECT_EQ(page->keptLayoutLabel->GetLabel().utf8_string().rfind("Kept layout: ", 0), 0u);
    EXPECT_FALSE(enabled(ID_LAYOUT_START));
    EXPECT_TRUE(enabled(ID_LAYOUT_CONTINUE));
    EXPECT_EQ(page->solutionsTable->GetItemCount(), static_cast<int>(afterFirst));
    // The newest solution is the current one and counting starts at 0: after three solutions the
    // label ends in 2.
    EXPECT_EQ(page->currentSolutionLabel->GetLabel().utf8_string(),
              "Current solution: " + std::to_string(afterFirst - 1));
    // Compares the whole column, so one placed room is enough to pass; a single room of zero area
    // would not be noticed here.
    EXPECT_NE(column(page->roomsTable, 4), std::vector<std::string>(8, "0.00")) << "the rooms were placed";
    takeScreenshot("proposal-page-after-run");

    // Continue records into the same history; its notice counts them all.
    const std::string second = run(page, ID_LAYOUT_CONTINUE, 2);
    // Not strictly greater, because the second run may find no better layout before it is stopped.
    EXPECT_GE(page->solutions.size(), afterFirst);
    EXPECT_EQ(second, runEndNotice(readSearchProgress(*page->layouter), /*stopped=*/true));
    // The count in the notice covers both runs, not just what Continue added.
    EXPECT_EQ(second.rfind(runEndText(page->solutions.size(), /*stopped=*/true, /*optimal=*/false), 0), 0u);

    // Choosing the first recorded solution puts every room where that
    // solution has it, and the rooms table follows. Two solutions may share
    // all their areas, so the table is compared with the rooms, not with the
    // newest solution's table.
    const Solution chosen = page->solutions.at(0);
    // The solution was copied above, so the comparison does not depend on what selecting a row
    // does to the page's history.
    select(page->solutionsTable, 0);
    EXPECT_EQ(page->currentSolutionLabel->GetLabel(), "Current solution: 0");
    // The loop indexes the rooms, so a wrong count has to end the test first.
    ASSERT_EQ(page->proposal->rooms.size(), 8u);
    std::vector<std::string> areas;
    for (int i = 0; i < 8; ++i) {
        const auto& room = page->proposal->rooms[i];
        // A solution stores its values under variable names built from a prefix and the room
        // index. The value with prefix l is the extent along x and the one with prefix w the
        // extent along y. at() throws on a missing name, which fails the test instead of comparing
        // with a default.
        EXPECT_DOUBLE_EQ(room->position.x, chosen.values.at(modelnames::roomVarName("x", i))) << i;
        EXPECT_DOUBLE_EQ(room->position.y, chosen.values.at(modelnames::roomVarName("y", i))) << i;
        EXPECT_DOUBLE_EQ(room->size.x, chosen.values.at(modelnames::roomVarName("l", i))) << i;
        EXPECT_DOUBLE_EQ(room->size.y, chosen.values.at(modelnames::roomVarName("w", i))) << i;
    }
    for (const RoomRow& row : roomRows(*page->proposal))
        areas.push_back(row[4]);
    EXPECT_EQ(column(page->roomsTable, 4), areas);

    // Reset asks first; No changes nothing.
    wxTEST_DIALOG(click(ID_LAYOUT_RESET), wxExpectModal<wxMessageDialog>(wxNO));
    EXPECT_FALSE(page->solutions.empty());
    std::string question;
    wxTEST_DIALOG(click(ID_LAYOUT_RESET), KeepMessage(&question, wxID_YES));
    EXPECT_EQ(question, "Discard current solutions and apply the latest changes of the requirement set?");
    EXPECT_TRUE(enabled(ID_LAYOUT_START));
    EXPECT_FALSE(enabled(ID_LAYOUT_CONTINUE));
    EXPECT_TRUE(page->rebuildModel);
    // Reset keeps a layouter object but empties it of its SCIP model, whereas a page whose Start
    // was refused has no layouter at all, as a later test checks.
    ASSERT_NE(page->layouter, nullptr);
    EXPECT_EQ(page->layouter->scip, nullptr) << "the model of the old rooms is gone; Start builds the next";
    EXPECT_EQ(page->currentSolutionLabel->GetLabel(), "Current solution: ");
    EXPECT_EQ(page->keptLayoutLabel->GetLabel(), "");
    EXPECT_EQ(page->solutionsTable->GetItemCount(), 0);
    EXPECT_EQ(column(page->roomsTable, 4), std::vector<std::string>(8, "0.00"));

    // Start after Reset: the worker builds the new model and the run goes on
    // as the first did.
    run(page, ID_LAYOUT_START, 1);
    EXPECT_FALSE(page->solutions.empty());
    EXPECT_NE(page->layouter->scip, nullptr);
    EXPECT_TRUE(enabled(ID_LAYOUT_CONTINUE));
}

TEST_F(ProposalPaneTest, AnInfeasibleSetEndsWithTheInfeasibleNotice)
{
    // With "Fill All" one small room would have to fill the whole floor.
    ProposalPane* page = open(makeRectBuilding(10, 8), makeRequirementSet({makeRequirement(0, "Box", 10)}));
    // The notice is compared as a whole, so the diagnosis needs enough time to reach its last line
    // even in a slow build. The factor has to be set before the run starts.
    page->diagnosisSecondsFactor = 10.0 * kovra_test::budgetFactor();
    click(ID_FILL_ALL, 1);
    EXPECT_TRUE(page->fillAll);
    // The numbers in the notice follow from walls of 0.36 m: 10 - 0.72 = 9.28 and 8 - 0.72 = 7.28,
    // and 9.28 * 7.28 * 0.9 = 60.80. The only room can cover 15.00 of that, so no solution appears
    // and the 1000 slices are never counted.
    const std::string notice = run(page, ID_LAYOUT_START, 1000, "proposal-infeasible-notice");
    // 9.28 x 7.28 m inside the outer walls, 90 % of it net; the room may take 15 m² at most.
    EXPECT_EQ(notice, "Model infeasible. No solutions possible for current requirement set.\n"
                      "Floor 0: with \"Fill All\" on, the rooms' largest areas add up to only 15.00 m\u00b2, less "
                      "than its net area of 60.80 m\u00b2.\n"
                      "With \"Fill All\" off a layout is possible.");
    // The page's switch and the layouter's setting have opposite senses: "Fill All" on means no
    // free space allowed.
    EXPECT_EQ(page->layouter->allowFreeSpace, 0);
    // Unlike a stopped run, an infeasible one leaves neither command enabled.
    EXPECT_FALSE(enabled(ID_LAYOUT_CONTINUE));
    EXPECT_FALSE(enabled(ID_LAYOUT_START));
}

TEST_F(ProposalPaneTest, AnInfeasibleRunNamesTheRowsThatCauseIt)
{
    // Living wishes for the north, Bed for the south, each at most 6 m deep,
    // and they share a door: on a floor 20 m deep they cannot touch.
    auto room = [](int index, const char* name, const char* wish, int other) {
        // With walls of 0.36 m there are 19.28 m from the north wall to the south wall. Two rooms
        // of 6 m cover 12 m of it and leave a gap of 7.28 m, so they cannot share a door. Each
        // room names the other, yet the notice is expected to speak of one door.
        return std::make_shared<bg::Requirement>(
            index, name, std::vector<int>{other}, 20.0, "Live and eat", bg::Requirement::Range{5.0, 4.0},
            bg::Requirement::Range{3.0, 9.0}, bg::Requirement::Range{2.0, 6.0}, bg::Requirement::Range{0.2, 5.0},
            Vec2(-999, -999), 0, std::vector<std::string>{wish}, bg::Requirement::Range{16.0, 30.0}, 0);
    };
    ProposalPane* page =
        open(makeRectBuilding(12, 20), makeRequirementSet({room(0, "Living", "north", 1), room(1, "Bed", "south", 0)}));
    // Every cause, however slowly this build solves.
    page->diagnosisSecondsFactor = 10.0 * kovra_test::budgetFactor();
    const std::string notice = run(page, ID_LAYOUT_START, 1000, "proposal-infeasible-cause");
    // Only the start and two parts of the notice are checked, so further causes may be listed
    // without failing the test.
    EXPECT_EQ(notice.rfind("Model infeasible. No solutions possible for current requirement set.\n", 0), 0u) << notice;
    // Dropping the door alone or one facade wish alone makes a layout possible, so the diagnosis
    // has to report both ways out, each with the names of the rooms.
    EXPECT_NE(notice.find("Without the doors a layout is possible; leaving out only the door between \"Living\" "
                          "and \"Bed\" is enough."),
              std::string::npos)
        << notice;
    EXPECT_NE(notice.find("Without the facade wishes a layout is possible; leaving out only one of these is enough: "
                          "the facade wish of \"Living\" (north); the facade wish of \"Bed\" (south)."),
              std::string::npos)
        << notice;
    EXPECT_FALSE(enabled(ID_LAYOUT_CONTINUE));
}

TEST_F(ProposalPaneTest, ASolvedFloorAssignmentRunDisablesContinue)
{
    // Two floors, one room that may go on either: the search ends by itself.
    ProposalPane* page = open(makeRectBuilding(8, 6, 2),
                              makeRequirementSet({makeRequirement(0, "Study", 12, bg::anyFloor)}));
    const std::string notice = run(page, ID_LAYOUT_START, 1000);
    // The room is free to go on either floor, which is what makes the layouter choose this mode.
    EXPECT_EQ(page->layouter->mode, floorAssignmentMode);
    // The arguments say not stopped and optimal. No gap text follows, since nothing better is left
    // to find; for the same reason Continue is off.
    EXPECT_EQ(notice, runEndText(page->solutions.size(), false, true));
    EXPECT_FALSE(enabled(ID_LAYOUT_CONTINUE));
    const int level = page->proposal->rooms[0]->level;
    EXPECT_TRUE(level == 0 || level == 1) << level;
    EXPECT_EQ(column(page->levelsTable, 0), (std::vector<std::string>{"1", "0"}));
    // The levels table runs from the top floor down and column 1 counts the rooms on each. With
    // the study on level 1 it reads "1", "0"; on level 0 it reads "0", "1". Either floor is a
    // valid result.
    EXPECT_EQ(column(page->levelsTable, 1), level == 1 ? (std::vector<std::string>{"1", "0"})
                                                        : (std::vector<std::string>{"0", "1"}));
}

TEST_F(ProposalPaneTest, ProblemsBeforeTheModelAreShownWithoutADialog)
{
    // Each case is refused before a layouter is made: one for lack of space, the other because the
    // set contradicts itself.
    struct Case {
        const char* name;
        std::shared_ptr<bg::RequirementSet> set;
        const char* messageStart;
    };
    // A smallest length of 5 and a largest of 2 cannot both hold. The other case asks for 200 m²
    // on a floor of 80 m².
    auto tooLong = makeRequirement(0, "Hall", 10);
    tooLong->minLength = 5;
    tooLong->maxLength = 2;
    const Case cases[] = {
        {"space", makeRequirementSet({makeRequirement(0, "Hall", 200)}), "Not enough space on floor 0"},
        {"validation", makeRequirementSet({tooLong}), "The requirement set cannot be laid out:\nRoom 0"},
    };
    for (const Case& c : cases) {
        ProposalPane* page = open(makeRectBuilding(10, 8), c.set, c.name);
        std::string message;
        // A progress dialog would fail the test as unexpected.
        wxTEST_DIALOG(click(ID_LAYOUT_START), KeepMessage(&message));
        EXPECT_EQ(message.rfind(c.messageStart, 0), 0u) << c.name << ": " << message;
        // A refused start leaves the page as it was, so the user can correct the set and press
        // Start again.
        EXPECT_TRUE(enabled(ID_LAYOUT_START)) << c.name;
        EXPECT_FALSE(page->started) << c.name;
        EXPECT_EQ(page->layouter, nullptr) << c.name;
    }
}

TEST_F(ProposalPaneTest, StartRunsOnThePageSelectedLast)
{
    // Each page's space check names its own crowded floor.
    ProposalPane* lower = open(makeRectBuilding(10, 8, 2), makeRequirementSet({makeRequirement(0, "Hall", 200, 0)}),
                               "Lower");
    ProposalPane* upper = open(makeRectBuilding(10, 8, 2), makeRequirementSet({makeRequirement(0, "Hall", 200, 1)}),
                               "Upper");
    std::string message;
    // Upper was opened last and is therefore the current page; nothing has to be activated before
    // this first click.
    wxTEST_DIALOG(click(ID_LAYOUT_START), KeepMessage(&message));
    EXPECT_EQ(message, "Not enough space on floor 1 to meet the area requirements.");

    // Going back to a page opened earlier must redirect the ribbon command too, otherwise the
    // message would still name floor 1.
    frame->activatePage(lower);
    pumpEvents(50);
    wxTEST_DIALOG(click(ID_LAYOUT_START), KeepMessage(&message));
    EXPECT_EQ(message, "Not enough space on floor 0 to meet the area requirements.");
    EXPECT_NE(upper, lower);
}

TEST_F(ProposalPaneTest, LevelsViewsAndTopology)
{
    auto set = makeRequirementSet({makeRequirement(0, "Hall", 10, 0, {1, 2}, "Entrance"),
                                   makeRequirement(1, "Kitchen", 10, 0, {0}, "Kitchen and cleaning"),
                                   makeRequirement(2, "Bed", 10, 1, {0}, "Bedroom")});
    ProposalPane* page = open(makeRectBuilding(10, 8, 3), set);
    EXPECT_EQ(column(page->levelsTable, 0), (std::vector<std::string>{"2", "1", "0"}));
    EXPECT_EQ(page->topology->graph.nodes.size(), 3u);
    // Edges follow the lists of the requirements: Hall names two rooms, Kitchen and Bed name Hall,
    // which makes 2 + 1 + 1 = 4. A door named from both sides thus counts twice.
    EXPECT_EQ(page->topology->graph.edges.size(), 4u);

    // The bottom row stands for the lowest level.
    select(page->levelsTable, 2);
    EXPECT_EQ(page->currentLevelLabel->GetLabel(), "Current level: 0");
    // With three floors, row r shows level 2 - r, so row 1 is level 1 and row 2 is the ground
    // floor.
    select(page->levelsTable, 1);
    EXPECT_EQ(page->currentLevelLabel->GetLabel(), "Current level: 1");
    EXPECT_EQ(page->currentFloor->level, 1);
    EXPECT_EQ(page->floorPlan->floor, page->currentFloor);

    // Level 1 is still selected, so the single level view keeps just the bed.
    click(ID_PROPOSAL_VIEW_ONE);
    EXPECT_EQ(page->viewMode, 1);
    EXPECT_EQ(page->topology->graph.nodes.size(), 1u);
    EXPECT_TRUE(page->topology->graph.edges.empty()) << "the bed's edge goes downstairs";
    click(ID_PROPOSAL_VIEW_ALL);
    EXPECT_EQ(page->viewMode, 0);
    EXPECT_EQ(page->topology->graph.nodes.size(), 3u);
    EXPECT_EQ(page->floorPlan->oneLevel, 0);

    // "Floor plan view" does nothing while the plan is the only view;
    // "Topology view" adds the topology beside it; either hides its own.
    auto press = [&](int id) {
        // The event goes straight to the button's handler, so the views have changed when press()
        // returns. FindWindow gives null for an id that is not on the page, so only ids of this
        // page may be passed.
        wxCommandEvent event(wxEVT_BUTTON, id);
        page->FindWindow(id)->GetEventHandler()->ProcessEvent(event);
    };
    // The presses lead from the plan alone to both views, then to the topology alone, where its
    // own button does nothing, and finally bring the plan back.
    press(ProposalPane::ID_FLOOR_PLAN_VIEW_BUTTON);
    EXPECT_TRUE(page->floorPlan->IsShown());
    EXPECT_FALSE(page->topology->IsShown());
    press(ProposalPane::ID_TOPOLOGY_VIEW_BUTTON);
    EXPECT_TRUE(page->floorPlan->IsShown());
    EXPECT_TRUE(page->topology->IsShown());
    press(ProposalPane::ID_FLOOR_PLAN_VIEW_BUTTON);
    EXPECT_FALSE(page->floorPlan->IsShown());
    press(ProposalPane::ID_TOPOLOGY_VIEW_BUTTON);
    EXPECT_TRUE(page->topology->IsShown()) << "the last view stays";
    press(ProposalPane::ID_FLOOR_PLAN_VIEW_BUTTON);
    EXPECT_TRUE(page->floorPlan->IsShown());

    wxCommandEvent check(wxEVT_CHECKBOX, ProposalPane::ID_DRAW_INNER_WALL);
    // SetValue() changes the box without sending an event, so the event is made by hand. It
    // carries 1 as its integer, which is what IsChecked() reads from a checkbox event.
    page->drawInnerWall->SetValue(true);
    check.SetInt(1);
    page->drawInnerWall->GetEventHandler()->ProcessEvent(check);
    EXPECT_TRUE(page->floorPlan->drawInnerWalls);
}

TEST_F(ProposalPaneTest, PlanAndTopologyAfterARun)
{
    ProposalPane* page = open(makeRectBuilding(14, 10), houseSet());
    run(page, ID_LAYOUT_START, 2);
    wxCommandEvent event(wxEVT_BUTTON, ProposalPane::ID_TOPOLOGY_VIEW_BUTTON);
    page->FindWindow(ProposalPane::ID_TOPOLOGY_VIEW_BUTTON)->GetEventHandler()->ProcessEvent(event);
    // Gives the newly shown topology time to be laid out and painted before the screenshot.
    pumpEvents(300);
    EXPECT_TRUE(page->topology->IsShown());
    EXPECT_EQ(page->topology->graph.nodes.size(), 8u);
    // Rooms 1 to 7 each name room 0, which makes seven edges; the -1 of room 0 adds none.
    EXPECT_EQ(page->topology->graph.edges.size(), 7u);
    takeScreenshot("proposal-page-topology");
}

TEST_F(ProposalPaneTest, ExportOfAProposalNeverLaidOutWarnsOnce)
{
    ScratchFolder folder;
    ProposalPane* page = open(makeRectBuilding(10, 8), houseSet());
    ShownMessage shown;
    // Calls the step after the file dialog directly with a path and a filter index, so only the
    // closing message box has to be expected.
    wxTEST_DIALOG(page->exportChosen(wxString::FromUTF8((folder.path() / "empty.ifc").string()), 0),
                  KeepBox(&shown));
    // A proposal without a layout is still exported; the missing layout is a note, not a refusal.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "empty.ifc"));
    EXPECT_EQ(shown.text, "Exported \"empty.ifc\" as IFC4.");
    // Eight rooms, one warning.
    EXPECT_EQ(shown.extended.rfind("Note on the file:\n\u2022 This proposal has no layout yet: ", 0), 0u)
        << shown.extended;
    // One line break separates the heading from the single note. A note for each of the eight
    // rooms would give eight.
    EXPECT_EQ(std::count(shown.extended.begin(), shown.extended.end(), '\n'), 1) << shown.extended;
}

TEST_F(ProposalPaneTest, ExportWritesTheChosenSchemaAndSaysWhyItCannot)
{
    ScratchFolder folder;
    std::string offered;
    ProposalPane* page = open(makeRectBuilding(10, 8), makeRequirementSet({makeRequirement(0, "Hall", 20)}));
    // 5 x 4 m gives the 20 m² asked for, and the corner at 0.5 lies inside the outer walls.
    placeRoom(page->proposal, page->proposal->rooms[0], {0.5, 0.5}, {5, 4}, 0);

    // A file that cannot be opened reads as an empty text, so the content checks below fail
    // instead of the reading itself.
    auto read = [](const std::filesystem::path& path) {
        std::ifstream file(path);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    // The save dialog's filters: IFC4, IFC2X3, and GML, which writes nothing.
    // Each written file is named with its schema; the laid-out room gives
    // no warning of a missing layout.
    std::vector<std::string> messages;
    // The loop variable is the index of the filter in the save dialog, 0 for IFC4 and 1 for
    // IFC2X3.
    for (int filter = 0; filter < 2; ++filter) {
        ShownMessage shown;
        const char* name = filter == 0 ? "four.ifc" : "old.ifc";
        wxTEST_DIALOG(page->exportChosen(wxString::FromUTF8((folder.path() / name).string()), filter),
                      KeepBox(&shown));
        messages.push_back(shown.text);
        EXPECT_EQ(shown.extended.find("no layout"), std::string::npos) << shown.extended;
    }
    // No dialog is expected around this call, so a success message for the filter that writes
    // nothing would not go unnoticed.
    page->exportChosen(wxString::FromUTF8((folder.path() / "plan.gml").string()), 2);
    const std::string four = read(folder.path() / "four.ifc");
    EXPECT_EQ(four.rfind("ISO-10303-21;", 0), 0u);
    EXPECT_NE(four.find("FILE_SCHEMA(('IFC4'))"), std::string::npos);
    EXPECT_NE(read(folder.path() / "old.ifc").find("FILE_SCHEMA(('IFC2X3'))"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "plan.gml"));
    // Must stand before the next export, which logs an error on purpose.
    for (const auto& record : log.records)
        EXPECT_NE(record.level, wxLOG_Error) << record.text;
    EXPECT_EQ(messages, (std::vector<std::string>{"Exported \"four.ifc\" as IFC4.", "Exported \"old.ifc\" as IFC2X3."}));

    // A file that cannot be written is logged as an error of the command.
    page->exportChosen(wxString::FromUTF8((folder.path() / "missing" / "house.ifc").string()), 0);
    // The folder "missing" was never created, so the file in it cannot be opened for writing.
    ASSERT_FALSE(log.records.empty());
    EXPECT_EQ(log.records.back().level, wxLOG_Error);
    EXPECT_NE(log.records.back().text.find("house.ifc"), std::string::npos) << log.records.back().text;
    // exportChosen() was called directly, yet the record has to carry the name of the command's
    // handler, as it would after a click.
    EXPECT_EQ(log.records.back().function, "ProposalPane::onClickExportProposal");

    // The command offers the file name after the proposal in the user's folder.
    wxTEST_DIALOG(click(ID_EXPORT_PROPOSAL), ExpectFileName(&offered));
    EXPECT_EQ(offered, "Layout-Variant.ifc");

    // open() gives every proposal a building, so this one is made and registered by hand.
    auto proposal = bg::Proposal::create("Loose");
    getAppState().project->proposals.push_back(proposal);
    frame->openProposalPage(proposal);
    pumpEvents(50);
    auto* loose = dynamic_cast<ProposalPane*>(getAppState().proposalPages[proposal]);
    ASSERT_NE(loose, nullptr);
    EXPECT_NE(loose->noBuildingNote, nullptr);
    std::string message;
    wxTEST_DIALOG(click(ID_EXPORT_PROPOSAL), KeepMessage(&message));
    EXPECT_EQ(message, "This proposal has no building: there is nothing to export.");
    wxTEST_DIALOG(click(ID_LAYOUT_START), KeepMessage(&message));
    EXPECT_EQ(message, "This proposal has no building: there is nothing to lay out.");
}

} // namespace

namespace {

// Bath stands in the middle on purpose of the tests below: when it is removed, Bed moves up from
// index 2 to 1, so a mix-up of index and room shows.
std::shared_ptr<bg::RequirementSet> livingBathBed()
{
    return makeRequirementSet(
        {makeRequirement(0, "Living", 30), makeRequirement(1, "Bath", 8), makeRequirement(2, "Bed", 14)});
}

// Keeps the order of the set, because the rooms table is compared row by row.
std::vector<std::string> requirementNames(const bg::RequirementSet& set)
{
    std::vector<std::string> names;
    for (const auto& requirement : set.requirements)
        names.push_back(requirement->name);
    return names;
}

} // namespace

TEST_F(ProposalPaneTest, ARunStartsOnlyFromRoomsThatMatchTheSet)
{
    // A plain function pointer is enough for the change, as the lambdas capture nothing. The
    // expected rows show that a removed room leaves the table at once, while an added one gets no
    // row until the user agrees to new rooms.
    struct Case {
        const char* name;
        bool runFirst;   // a run before the change, so that "Continue" is offered
        void (*change)(bg::RequirementSet&);
        int button;      // what "Start" (or "Continue") is
        int answer;
        std::vector<std::string> shownBefore; // the rooms table after the change
    };
    const Case cases[] = {
        {"BathRemoved", false, [](bg::RequirementSet& set) { removeRequirementByIndex(set, 1); }, ID_LAYOUT_START,
         wxID_YES, {"Living", "Bed"}},
        {"StudyAdded", false,
         [](bg::RequirementSet& set) { set.requirements.push_back(makeRequirement(3, "Study", 10)); },
         ID_LAYOUT_START, wxID_YES, {"Living", "Bath", "Bed"}},
        {"BathRemovedDeclined", false, [](bg::RequirementSet& set) { removeRequirementByIndex(set, 1); },
         ID_LAYOUT_START, wxID_NO, {"Living", "Bed"}},
        // Eight rooms, so that the first run has not ended by itself and
        // "Continue" is offered.
        {"RoomRemovedAfterARunThenContinue", true,
         [](bg::RequirementSet& set) { removeRequirementByIndex(set, 1); }, ID_LAYOUT_CONTINUE, wxID_YES,
         {"Room 0", "Room 2", "Room 3", "Room 4", "Room 5", "Room 6", "Room 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto set = c.runFirst ? houseSet() : livingBathBed();
        ProposalPane* page = open(makeRectBuilding(14, 10), set, c.name);
        ASSERT_NE(page, nullptr);
        if (c.runFirst) {
            ASSERT_EQ(run(page, ID_LAYOUT_START, 1).rfind("Optimization ", 0), 0u);
        }
        c.change(*set);
        // The set was changed behind the page's back, so the page has to be told to read it again.
        page->refresh();
        EXPECT_EQ(column(page->roomsTable, 1), c.shownBefore) << "no room of another requirement is shown";

        std::string notice;
        const std::string question =
            runChanged(page, c.button, c.answer, notice, c.runFirst ? "proposal-rooms-question" : "");
        EXPECT_EQ(question.rfind("The requirement set has changed since the rooms of this proposal were made", 0),
                  0u)
            << question;
        // The question may speak of discarding only if there are solutions to lose, which is the
        // case exactly when a run came first.
        EXPECT_EQ(question.find("discarded") != std::string::npos, c.runFirst) << question;
        if (c.answer != wxID_YES) {
            // Holds because the declined case has no earlier run; a page that had been run would
            // still have its layouter.
            EXPECT_EQ(page->layouter, nullptr);
            EXPECT_FALSE(roomsMatchSet(*page->proposal)) << "nothing was changed";
            EXPECT_EQ(column(page->roomsTable, 1), c.shownBefore);
            continue;
        }
        EXPECT_EQ(notice.rfind("Optimization ", 0), 0u) << notice; // finished or stopped: it ran
        // The loop below reads a room for each requirement, so the counts must agree before it
        // starts.
        ASSERT_EQ(page->proposal->rooms.size(), set->requirements.size());
        EXPECT_TRUE(roomsMatchSet(*page->proposal));
        // After agreeing, rooms and requirements match by position, not merely as a collection of
        // names.
        for (std::size_t i = 0; i < set->requirements.size(); ++i) {
            const auto& room = page->proposal->rooms[i];
            EXPECT_EQ(room->name, set->requirements[i]->name) << i;
            EXPECT_GT(room->size.x * room->size.y, 0.0) << room->name << " was laid out";
        }
        EXPECT_EQ(column(page->roomsTable, 1), requirementNames(*set));
    }
}

TEST_F(ProposalPaneTest, AnAreaTheRoomDialogTakesPassesTheCheckBeforeARun)
{
    struct Case {
        const char* name;
        std::shared_ptr<bg::Building> building;
        int level;
        double otherRoom; // area of a room already on the level, 0 for none
    };
    // The walls leave 5.72 - 0.72 = 5 m each way, so 25 m² inside and 22.5 m² net at 90 %. The
    // other room takes 7.5, which leaves 15. Sums like these need not come out exact in binary,
    // which makes this a good border case.
    auto thickWall = makeRectBuilding(5.72, 5.72);
    thickWall->parameters.outerWallStrength = 0.36;
    const Case cases[] = {
        {"10 x 10", makeRectBuilding(10, 10), 0, 0},
        {"14 x 10, upper floor with a room", makeRectBuilding(14, 10, 2), 1, 20},
        {"5.72 x 5.72 with a 0.36 wall", thickWall, 0, 7.5},
        {"L shape", makeLShapedBuilding(15, 15, 5, 5), 0, 33.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts empty; with no other room, the one the dialog adds is the only requirement in the
        // set.
        auto set = makeRequirementSet({});
        if (c.otherRoom > 0)
            set->requirements.push_back(makeRequirement(0, "Living", c.otherRoom, c.level));
        {
            // The new room starts with the space left, rounded to the hundredth.
            RoomDialog dialog(frame.get(), c.building, set, nullptr, c.level, "New Room");
            // The dialog was given no requirement to edit, so confirm() adds a new one at the end
            // of the set. The check further down relies on that when it takes back() as the new
            // room.
            bool accepted = false;
            // A message may or may not appear; what counts is that the proposed area is accepted.
            // For 10 x 10 the net area is 9.28 * 9.28 * 0.9 = 77.50656, not a whole number of
            // hundredths, so dialog and page must treat the remainder alike.
            wxTEST_DIALOG(accepted = dialog.confirm(), wxExpectModal<wxMessageDialog>(wxOK).Optional());
            EXPECT_TRUE(accepted) << dialog.areaField->GetValue().utf8_string();
        }
        ProposalPane* page = open(c.building, set, c.name);
        ASSERT_NE(page, nullptr);
        bool passed = false;
        wxTEST_DIALOG(passed = page->checkSpace(), wxExpectModal<wxMessageDialog>(wxOK).Optional());
        EXPECT_TRUE(passed);

        // One hundredth more is refused by both.
        set->requirements.back()->area += 0.01;
        // The message is no longer optional here: a refusal without an explanation fails as well.
        wxTEST_DIALOG(passed = page->checkSpace(), wxExpectModal<wxMessageDialog>(wxOK));
        EXPECT_FALSE(passed);
        RoomDialog again(frame.get(), c.building, set, set->requirements.back(), c.level, "Room");
        // Starts as true, so the false expected below can only come from confirm().
        bool accepted = true;
        wxTEST_DIALOG(accepted = again.confirm(), wxExpectModal<wxMessageDialog>(wxOK));
        EXPECT_FALSE(accepted);
    }
}

namespace {

std::string readText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Living, Bath and Bed laid out side by side on the ground floor.
void layOutLivingBathBed(const std::shared_ptr<bg::Proposal>& proposal)
{
    // The rooms touch along x, from 0.5 to 6.5, 9.5 and 13.5, and end just inside the wall at
    // 13.64. On a floor only 12 m long the bed would stick out. The proposal must have its three
    // rooms in this order.
    placeRoom(proposal, proposal->rooms[0], {0.5, 0.5}, {6, 5}, 0);
    placeRoom(proposal, proposal->rooms[1], {6.5, 0.5}, {3, 3}, 0);
    placeRoom(proposal, proposal->rooms[2], {9.5, 0.5}, {4, 4}, 0);
}

} // namespace

TEST_F(ProposalPaneTest, ALayoutForOtherOutlinesSaysSoAndAsksBeforeARunOrAnExport)
{
    auto building = makeRectBuilding(14, 10, 2);
    ProposalPane* page = open(building, livingBathBed());
    ASSERT_NE(page, nullptr);
    layOutLivingBathBed(page->proposal);
    // The rooms were placed directly in the model, so the page has to be refreshed to show them.
    page->refresh();
    EXPECT_FALSE(page->outOfStepNote->IsShown());

    // The ground floor becomes smaller on its page; back on the proposal the
    // page says so, above the plan and in the levels table.
    building->floors.front()->contour = rectContour(12, 10);
    // Leaving the page and activating it again is what makes it compare the layout with the
    // building; refresh() is deliberately not called here.
    frame->openBuildingPage(building);
    pumpEvents(50);
    frame->activatePage(page);
    pumpEvents(300);
    ASSERT_TRUE(page->outOfStepNote->IsShown());
    const std::string notice = page->outOfStepNote->GetLabel().utf8_string();
    EXPECT_NE(notice.find("The building's floors have changed"), std::string::npos) << notice;
    EXPECT_NE(notice.find("Floor 0 has another outline."), std::string::npos) << notice;
    // 11.28 x 9.28 m inside the outer walls now.
    EXPECT_EQ(column(page->levelsTable, 2), (std::vector<std::string>{"123.2384", "104.6784"}));
    takeScreenshot("proposal-floor-changed");

    // The export asks first and names why; No writes nothing.
    std::string question;
    // Only the question is expected, so a file dialog after No would fail the test.
    wxTEST_DIALOG(click(ID_EXPORT_PROPOSAL), KeepMessage(&question, wxID_NO, "proposal-floor-changed-export"));
    EXPECT_NE(question.find("Floor 0 has another outline."), std::string::npos) << question;
    EXPECT_NE(question.find("Export this layout anyway?"), std::string::npos) << question;

    // "Start" asks to bring the rooms in line; No changes nothing.
    wxTEST_DIALOG(click(ID_LAYOUT_START), KeepMessage(&question, wxID_NO));
    EXPECT_EQ(question.rfind("The building's floors have changed since the layout of this proposal was made", 0), 0u)
        << question;
    // Neither a layouter nor new rooms come from No, so the differences to the building are still
    // reported.
    EXPECT_EQ(page->layouter, nullptr);
    EXPECT_FALSE(floorChanges(*page->proposal).empty());

    // Yes lays the rooms out for the floors as they are.
    std::string runNotice;
    runChanged(page, ID_LAYOUT_START, wxID_YES, runNotice);
    EXPECT_EQ(runNotice.rfind("Optimization ", 0), 0u) << runNotice;
    // The new layout was made for the present outlines, which is why the differences and the note
    // both disappear.
    EXPECT_TRUE(floorChanges(*page->proposal).empty());
    EXPECT_FALSE(page->outOfStepNote->IsShown());
    // The upper floor comes first and is unchanged: 13.28 * 9.28 = 123.2384. Floor 0 has 11.28 *
    // 9.28 = 104.6784. This column is the full area inside the walls, without the 90 % share.
    EXPECT_EQ(column(page->levelsTable, 2), (std::vector<std::string>{"123.2384", "104.6784"}));
}

TEST_F(ProposalPaneTest, ARoomRemovedFromTheSetLeavesThePlanTheTablesAndTheExportAlike)
{
    ScratchFolder folder;
    auto set = livingBathBed();
    ProposalPane* page = open(makeRectBuilding(14, 10), set);
    ASSERT_NE(page, nullptr);
    layOutLivingBathBed(page->proposal);
    page->refresh();

    // Another page is in front while the set changes, as when a user edits it; coming back to the
    // proposal has to pick up the change.
    frame->openRequirementSetPage(set);
    pumpEvents(50);
    removeRequirementByIndex(*set, 1);
    frame->activatePage(page);
    pumpEvents(300);
    EXPECT_EQ(column(page->roomsTable, 1), (std::vector<std::string>{"Living", "Bed"}));
    // The numbers follow the set as it is now, so Bed is 1 and no gap is left where Bath was.
    EXPECT_EQ(column(page->roomsTable, 0), (std::vector<std::string>{"0", "1"}));
    // The level counts two rooms, although three were laid out on it.
    EXPECT_EQ(column(page->levelsTable, 1), std::vector<std::string>{"2"});
    EXPECT_EQ(page->topology->graph.nodes.size(), 2u);
    ASSERT_TRUE(page->outOfStepNote->IsShown());
    EXPECT_NE(page->outOfStepNote->GetLabel().utf8_string().find("Room \"Bath\" is no longer in the requirement set."),
              std::string::npos);
    takeScreenshot("proposal-set-changed");

    // The export asks as "Start" does; Yes writes the rooms the set has.
    const auto path = folder.path() / "two-rooms.ifc";
    OfferedFile offered;
    std::string question, done;
    // Three dialogs in this order: the question about the changed set, the file dialog, and the
    // message that the file was written.
    wxTEST_DIALOG(click(ID_EXPORT_PROPOSAL), KeepMessage(&question, wxID_YES), ExpectFile(path.string(), &offered),
                  wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_NE(question.find("\"Bath\""), std::string::npos) << question;
    const std::string ifc = readText(path);
    EXPECT_NE(ifc.find("'Living'"), std::string::npos);
    EXPECT_NE(ifc.find("'Bed'"), std::string::npos);
    // Searched without quotes, so the removed room may not appear in any text of the file, not
    // just as a room name.
    EXPECT_EQ(ifc.find("Bath"), std::string::npos);
}

TEST_F(ProposalPaneTest, AnExportIsASuccessWhoseNotesNameTheRoomsWhole)
{
    // Living and Bed are laid out, Bath and Store (upstairs) are not: two
    // notes, each naming its room and floor.
    ScratchFolder folder;
    // Store is asked for on floor 1, so the notes have to name two different storeys.
    auto set = makeRequirementSet({makeRequirement(0, "Living", 30), makeRequirement(1, "Bath", 8),
                                   makeRequirement(2, "Bed", 14), makeRequirement(3, "Store", 6, 1)});
    ProposalPane* page = open(makeRectBuilding(14, 10, 2), set);
    ASSERT_NE(page, nullptr);
    placeRoom(page->proposal, page->proposal->rooms[0], {0.5, 0.5}, {6, 5}, 0);
    placeRoom(page->proposal, page->proposal->rooms[2], {9.5, 0.5}, {4, 4}, 0);
    page->refresh();
    pumpEvents(100);

    const auto path = folder.path() / "p4-ifc4.ifc";
    OfferedFile offered;
    ShownMessage shown;
    // No question comes first, in contrast to the tests above, because the rooms still match both
    // the set and the building.
    wxTEST_DIALOG(click(ID_EXPORT_PROPOSAL), ExpectFile(path.string(), &offered),
                  KeepBox(&shown, "proposal-exported"));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(shown.caption, "Export proposal");
    // Rooms without a space are reported as notes, so the box keeps the information icon and must
    // not turn into a warning.
    EXPECT_TRUE(shown.style & wxICON_INFORMATION) << shown.style;
    EXPECT_FALSE(shown.style & wxICON_WARNING) << shown.style;
    EXPECT_EQ(shown.text, "Exported \"p4-ifc4.ifc\" as IFC4.");
    // Compared as a whole, so the order counts too: the room on the upper floor comes before the
    // one on the ground floor, although its index is higher.
    EXPECT_EQ(shown.extended,
              "Notes on the file:\n"
              "\u2022 Room \"Store\" on storey 1.OG (floor 1) gets no space in the file: it has no area inside its "
              "walls (not laid out, or too small).\n"
              "\u2022 Room \"Bath\" on storey EG (floor 0) gets no space in the file: it has no area inside its walls "
              "(not laid out, or too small).");
    // The log keeps the lines without showing a box of its own.
    for (const auto& record : log.records)
        EXPECT_GE(record.level, wxLOG_Info) << record.text;
}
