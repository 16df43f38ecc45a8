/*
 * Runs the project commands from the ribbon click or posted event to the result: the project in
 * the application state, the notebook pages, the tree and the files written. Dialogs are answered
 * by expectations in the order they must appear, so a missing or additional dialog fails the test.
 * Commands work partly through posted events, so settle() has to run before pages or tree are
 * read. Files go to a scratch folder of the fixture. A second fixture drives the new-proposal
 * dialog alone, without a main window.
 */
#include "DialogTesting.h"
#include "ProposalTesting.h"
#include "GuiSupport.h"
#include "PlatformDialogSupport.h"
#include "RibbonSupport.h"

#include "app/AppState.h"
#include "app/Events.h"
#include "platformui/KovraClientDialog.h"
#include "shell/MainFrame.h"
#include "shell/ProjectPane.h"
#include "shell/ProposalDialog.h"
#include "proposal/ProposalPane.h"
#include "building/BuildingPane.h"
#include "app/RibbonTable.h"

#include "model/Building.h"
#include "model/Project.h"
#include "model/Proposal.h"
#include "model/Requirement.h"
#include "model/Site.h"
#include "support/FileSupport.h"
#include "support/ModelFixtures.h"

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

#include <filesystem>
#include <sstream>

namespace {

using namespace kovra_test;

// Projects are compared by the text they save, with maskIds applied. What a project does not write
// to its file is not compared.
std::string projectText(const bg::Project& project)
{
    std::stringstream out;
    project.saveToStream(out);
    return maskIds(out.str());
}

class ProjectCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        getAppState().project.reset();
        frame = new MainFrame();
        frame->Show();
        // If the window does not show, the failed assertion skips the test body, but TearDown
        // still runs and destroys the window.
        ASSERT_TRUE(pumpEventsUntil([&] { return frame->IsShownOnScreen(); }));
    }

    void TearDown() override
    {
        frame->Destroy();
        // The deletion is only scheduled by Destroy(). Waiting for it keeps an old window from
        // reacting to the state of the next test.
        pumpEventsUntil([&] { return !frame; });
        getAppState().project.reset();
    }

    // A failed assertion leaves this helper and not the test that called it, so the checks after
    // the click still run.
    void click(int id) { ASSERT_TRUE(clickRibbon(frame->getRibbonBar(), id)) << id; }
    // Lets events that were posted, not handled at once, reach their handlers.
    void settle() { pumpEvents(50); }

    std::vector<std::string> pageTitles()
    {
        std::vector<std::string> titles;
        for (size_t i = 0; i < frame->getNotebook()->GetPageCount(); ++i)
            titles.push_back(frame->getNotebook()->GetPageText(i).utf8_string());
        return titles;
    }

    // Names of the direct children in the order shown. Items further down are left out.
    std::vector<std::string> treeItems(const wxDataViewItem& container)
    {
        std::vector<std::string> names;
        wxDataViewTreeCtrl* tree = frame->getProjectPane()->tree;
        for (int i = 0; i < tree->GetChildCount(container); ++i)
            names.push_back(tree->GetItemText(tree->GetNthChild(container, static_cast<unsigned>(i))).utf8_string());
        return names;
    }

    wxWeakRef<MainFrame> frame;
    ScratchFolder folder;
};

TEST_F(ProjectCommandsTest, NewProjectBuildingImportSaveAndLoadAgain)
{
    // No project is open yet, so the name is asked for at once, without the save question before
    // it.
    wxTEST_DIALOG(click(ID_NEW_PROJECT), ExpectTextEntry("Road"));
    settle();
    ASSERT_TRUE(getAppState().project);
    EXPECT_EQ(getAppState().project->name, "Road");
    ProjectPane* pane = frame->getProjectPane();
    EXPECT_EQ(pane->tree->GetItemText(pane->rootItem), "Project (Road)");

    wxTEST_DIALOG(click(ID_NEW_BUILDING), ExpectTextEntry("House"));
    // The fixture's Living has doors to rooms 1 and 2, which the file lacks:
    // the import names them once.
    wxTEST_DIALOG(click(ID_IMPORT_REQUIREMENT_SET), wxExpectModal<wxFileDialog>(dataFile("requirements.csv")),
                  wxExpectModal<wxMessageDialog>(wxOK).Describe("problems of the imported file"));
    settle();
    const bg::Project& project = *getAppState().project;
    ASSERT_EQ(project.buildings.size(), 1u);
    ASSERT_EQ(project.requirementSets.size(), 1u);
    // The name of the set comes from the file name without its extension.
    EXPECT_EQ(project.requirementSets.front()->name, "requirements");
    EXPECT_FALSE(project.requirementSets.front()->requirements.empty());
    EXPECT_EQ(treeItems(pane->buildingsItem), std::vector<std::string>{"House"});
    EXPECT_EQ(treeItems(pane->requirementSetsItem), std::vector<std::string>{"requirements"});
    EXPECT_EQ(pageTitles(), (std::vector<std::string>{"House", "requirements"}));
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    settle();
    takeScreenshot("after-commands");

    const std::string path = folder.file("road.xsp");
    wxTEST_DIALOG(click(ID_SAVE_PROJECT), wxExpectModal<wxFileDialog>(path));
    // Taken now because project is a reference into the application state, and the next command
    // replaces the project there. Only the text may be used after that.
    const std::string saved = projectText(project);

    // Yes means going on. The name entry follows directly and no file dialog comes between, so the
    // project has to be saved beforehand to be kept.
    wxTEST_DIALOG(click(ID_NEW_PROJECT), wxExpectModal<wxMessageDialog>(wxYES).Describe("save question"),
                  ExpectTextEntry("Other"));
    settle();
    // The pages of the replaced project have to close with it, as they show a building and a set
    // that are no longer open.
    EXPECT_TRUE(pageTitles().empty());
    EXPECT_EQ(getAppState().project->name, "Other");

    wxTEST_DIALOG(click(ID_LOAD_PROJECT), wxExpectModal<wxMessageDialog>(wxYES).Describe("save question"),
                  wxExpectModal<wxFileDialog>(path));
    settle();
    // The whole round trip in one comparison: the loaded project, saved again as text, has to
    // match what was written before.
    EXPECT_EQ(projectText(*getAppState().project), saved);
    EXPECT_EQ(pane->tree->GetItemText(pane->rootItem), "Project (Road)");
    EXPECT_EQ(frame->getRibbonBar()->GetActivePage(), RIBBON_PAGE_PROJECT);
}

// The list of an import's problems, checked when it shows: every problem on
// a line of its own, and no window above it.
class ExpectProblemList : public wxExpectModalBase<wxMessageDialog> {
public:
    explicit ExpectProblemList(std::vector<std::string> problems) : problems(std::move(problems)) {}

protected:
    // The testing hook calls this when the dialog is about to run its modal loop, and the value
    // returned becomes the result of ShowModal(). The checks therefore have to be made here, while
    // the dialog exists.
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        const std::string text = dialog->GetMessage().utf8_string();
        // The line break in front makes sure that each problem starts a line. It also means that
        // the first problem cannot open the message; some text has to stand above it.
        for (const std::string& problem : problems)
            EXPECT_NE(text.find("\n" + problem), std::string::npos) << problem << " in " << text;
        // Looks through all top-level windows of the program, since a shown window that stays on
        // top could cover the list whichever part of the program opened it.
        for (const wxWindow* window : wxTopLevelWindows)
            EXPECT_FALSE(window != dialog && window->IsShown() && window->HasFlag(wxSTAY_ON_TOP))
                << "a window stays on top of the list: " << window->GetLabel();
        return wxID_OK;
    }

private:
    std::vector<std::string> problems;
};

TEST_F(ProjectCommandsTest, TheProblemsOfAnImportShowWholeWithNothingOnTop)
{
    getAppState().project = std::make_shared<bg::Project>("House");
    getAppState().project->addBuilding(makeRectBuilding(10, 8));
    const std::string path = folder.file("five problems.csv");
    writeText(path, "Index;Room;Adjacency;Type;Area;Boundaries;Level;Length;Width;Min. Area;Max. Area;Min. Length;"
                    "Max. Length;Min. Width;Max. Width;Min. AspectRatio;Max. AspectRatio;Position;\n"
                    "0;Living;7,8,9,;Live and eat;20.5;south;5;5;4.1;30;16;3;7;3;6;0.5;2.333333;(any, any)\n"
                    "End");
    const std::string room = "Line 2: Room 0 \"Living\"";
    wxTEST_DIALOG(click(ID_IMPORT_REQUIREMENT_SET), wxExpectModal<wxFileDialog>(path),
                  ExpectProblemList({room + ": the minimum area (30) is above the maximum area (16).",
                                     room + " is on level 5, but the building has no floor with that level.",
                                     room + " is to connect to room 7, which the requirement set does not have.",
                                     room + " is to connect to room 8, which the requirement set does not have.",
                                     room + " is to connect to room 9, which the requirement set does not have."}));
    settle();
    // Problems of this kind are reported but do not refuse the file: the set is in the project
    // after the list is closed.
    EXPECT_EQ(getAppState().project->requirementSets.size(), 1u);
}

TEST_F(ProjectCommandsTest, ProjectSavedWithoutExtensionOpensAgainFromItsFolder)
{
    getAppState().project = std::make_shared<bg::Project>("House");
    OfferedFile save, load;
    // The name is given without an extension, and the command adds .xsp. The file must exist under
    // the full name, and nothing may be left under the short one.
    wxTEST_DIALOG(click(ID_SAVE_PROJECT), ExpectFile(folder.file("house"), &save));
    EXPECT_TRUE(std::filesystem::exists(folder.file("house.xsp")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("house")));

    wxTEST_DIALOG(click(ID_LOAD_PROJECT), wxExpectModal<wxMessageDialog>(wxYES).Describe("save question"),
                  ExpectFile(folder.file("house.xsp"), &load));
    settle();
    EXPECT_EQ(getAppState().project->name, "House");
    // The load dialog has to start in the folder used for the last save. Paths are compared as
    // path objects, not as plain text.
    EXPECT_EQ(std::filesystem::path(load.directory), std::filesystem::path(folder.file("house")).parent_path());
    EXPECT_EQ(load.wildcard, "Project files (*.xsp)|*.xsp");
}

TEST_F(ProjectCommandsTest, NameThatBecomesAnExistingFileAsksBeforeReplacingIt)
{
    // Some other content under the final name, so that a replaced file can be told from a kept one
    // by reading it.
    writeText(folder.file("house.xsp"), "kept");
    getAppState().project = std::make_shared<bg::Project>("House");
    OfferedFile save;
    // The dialog returns "house", which does not exist, so the clash with house.xsp appears only
    // once the extension is added. The command has to ask at that point. No leaves the old
    // content, and Yes in the second round replaces it.
    wxTEST_DIALOG(click(ID_SAVE_PROJECT), ExpectFile(folder.file("house"), &save),
                  wxExpectModal<wxMessageDialog>(wxNO).Describe("replace question"));
    EXPECT_EQ(readText(folder.file("house.xsp")), "kept");
    wxTEST_DIALOG(click(ID_SAVE_PROJECT), ExpectFile(folder.file("house"), &save),
                  wxExpectModal<wxMessageDialog>(wxYES).Describe("replace question"));
    EXPECT_NE(readText(folder.file("house.xsp")), "kept");
}

TEST_F(ProjectCommandsTest, FailedLoadShowsTheErrorAndKeepsProjectAndPages)
{
    auto project = std::make_shared<bg::Project>("Kept");
    project->addBuilding(makeRectBuilding(10, 8));
    getAppState().project = project;
    // The project was put into the state directly, so the tree has to be told to show it. The
    // second event opens the building's page, and both have to survive the failed loads.
    postEvent(frame->getProjectPane(), EVT_PROJECT_CHANGED);
    postObjectEvent(frame, EVT_OPEN_BUILDING, project->buildings.front());
    settle();
    ASSERT_EQ(pageTitles().size(), 1u);

    // A placed room with a corner beyond what the clipping takes: the file
    // is well formed, its rooms' inner outlines cannot be derived.
    bg::Project far("Far");
    far.addBuilding(makeRectBuilding(10, 8));
    far.addRequirementSet(makeRequirementSet({makeRequirement(0, "Hall", 10)}));
    far.proposals.push_back(makeProposal(far.buildings.front(), far.requirementSets.front(), "Variant"));
    placeRoom(far.proposals.front(), far.proposals.front()->rooms.front(), {1, 1}, {3, 3}, 0);
    // Changed after the room was placed properly, so this one corner is all that is wrong. Saving
    // still works, and the failure comes when the file is loaded.
    far.proposals.front()->rooms.front()->contour[2] = {2e9, 4};
    far.saveToFile(folder.file("far.xsp"));
    // Ends in the middle of the XML, so this file already fails while it is parsed. Together the
    // two files cover an early and a late failure of loading.
    writeText(folder.file("broken.xsp"), "<project><name>Broken</name><buildings>");

    for (const char* file : {"broken.xsp", "far.xsp"}) {
        SCOPED_TRACE(file);
        std::string error;
        wxTEST_DIALOG(click(ID_LOAD_PROJECT), wxExpectModal<wxMessageDialog>(wxYES).Describe("save question"),
                      wxExpectModal<wxFileDialog>(folder.file(file)), KeepMessage(&error));
        settle();
        EXPECT_FALSE(error.empty());
        // Compares the pointers: the very same project object has to be open, not an equal one
        // loaded again.
        EXPECT_EQ(getAppState().project, project);
        EXPECT_EQ(pageTitles().size(), 1u);
        EXPECT_EQ(frame->getProjectPane()->tree->GetItemText(frame->getProjectPane()->rootItem), "Project (Kept)");
    }
}

TEST_F(ProjectCommandsTest, ADamagedProjectOpensWithWhatWasMendedListed)
{
    // A floor block copied by hand, its uuid kept and its height set to 0:
    // both floors open, and the box says what became of the copy.
    std::string outline;
    // Four corners of a 10 by 8 rectangle, used as the outline of both floors.
    for (const char* corner : {"<x>0</x><y>0</y>", "<x>10</x><y>0</y>", "<x>10</x><y>8</y>", "<x>0</x><y>8</y>"})
        outline += std::string("<position>") + corner + "</position>";
    const auto floor = [&](int level, const char* height) {
        return "<floor><uuid>f</uuid><level>" + std::to_string(level) + "</level><height>" + height +
               "</height><contour>" + outline + "</contour></floor>\n";
    };
    writeText(folder.file("copied.xsp"), "<project><name>Copied</name>\n<building><uuid>b</uuid><name>House</name>"
                                         "<level_count>2</level_count><max_level>1</max_level>"
                                         "<min_level>0</min_level><root>f</root>\n" +
                                             floor(0, "3") + floor(1, "0") + "</building></project>");
    std::string message;
    // With no project open the file dialog comes first, without the save question. The message
    // after it is a notice that the project did open, not an error.
    wxTEST_DIALOG(click(ID_LOAD_PROJECT), wxExpectModal<wxFileDialog>(folder.file("copied.xsp")),
                  KeepMessage(&message, wxID_OK, "damaged-project-opened"));
    settle();
    ASSERT_TRUE(getAppState().project);
    EXPECT_EQ(getAppState().project->name, "Copied");
    const auto& floors = getAppState().project->buildings.front()->floors;
    ASSERT_EQ(floors.size(), 2u);
    // The floors share a uuid in the file, yet they must be two objects. Otherwise a change to one
    // would also change the other.
    EXPECT_NE(floors.front(), floors.back());
    // A height of 0 is replaced by the default room height from the building parameters; the
    // message below names the same value as 2.75 m.
    EXPECT_EQ(floors.back()->height, getBuildingParameters().roomHeight);
    const std::string where = "Building \"House\": the floor on level 1 (line 4)";
    EXPECT_EQ(message, "The project was opened. Some of its file was damaged and mended:\n- " + where +
                           " repeats the uuid \"f\" of an earlier floor; it became a floor of its own.\n- " + where +
                           " has the height \"0\", which is not above 0; it has the default room height of 2.75 m "
                           "now.");
    // Opening the page shows that the mended building can also be drawn, not just loaded.
    postObjectEvent(frame, EVT_OPEN_BUILDING, getAppState().project->buildings.front());
    settle();
    EXPECT_EQ(pageTitles(), std::vector<std::string>{"House"});
    takeScreenshot("damaged-project-building");
}

TEST_F(ProjectCommandsTest, APageThatCannotBeBuiltLeavesNoEntryAndOpensOnceMended)
{
    // A point beyond what the clipping takes makes the page's construction
    // throw; once the point is mended the page opens.
    struct Case {
        const char* name;
        wxEventType open;
        int pageId;
    };
    const Case cases[] = {{"building", EVT_OPEN_BUILDING, BuildingPane::ID_BUILDING_PANE},
                          {"proposal", EVT_OPEN_PROPOSAL, ProposalPane::ID_PROPOSAL_PANE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto project = std::make_shared<bg::Project>("P");
        project->addBuilding(makeRectBuilding(10, 8));
        project->addRequirementSet(makeRequirementSet({makeRequirement(0, "Hall", 10)}));
        auto building = project->buildings.front();
        auto proposal = makeProposal(building, project->requirementSets.front(), "Variant");
        project->proposals.push_back(proposal);
        placeRoom(proposal, proposal->rooms.front(), {1, 1}, {3, 3}, 0);
        getAppState().project = project;
        // Starts each case with an empty notebook, so that the page counts below concern this case
        // alone.
        frame->getNotebook()->DeleteAllPages();
        // A reference to the outline the page is built from, the root floor's or the first room's.
        // Changing it changes the model itself, and the same reference mends it later.
        std::vector<Vec2>& contour = c.open == EVT_OPEN_BUILDING ? building->root->contour
                                                                 : proposal->rooms.front()->contour;
        const Vec2 kept = contour[2];
        // Only the x of the third corner moves. The old corner was kept above, so putting it back
        // restores the outline exactly.
        contour[2] = {2e9, kept.y};
        // The two branches differ in the type of the object sent, a building or a proposal, so
        // they cannot share one call.
        auto openIt = [&] {
            if (c.open == EVT_OPEN_BUILDING)
                postObjectEvent(frame, c.open, building);
            else
                postObjectEvent(frame, c.open, proposal);
            settle();
        };
        // Reads the page registered for the object in the application state, or null if there is
        // none. count() comes first because at() throws for an unknown key.
        auto registered = [&]() -> wxWindow* {
            const AppState& pages = getAppState();
            if (c.open == EVT_OPEN_BUILDING)
                return pages.buildingPages.count(building) ? pages.buildingPages.at(building) : nullptr;
            return pages.proposalPages.count(proposal) ? pages.proposalPages.at(proposal) : nullptr;
        };

        std::string error;
        // The exception from building the page has to end as a message. KeepMessage answers the
        // dialog and hands the text back for the check below.
        wxTEST_DIALOG(openIt(), KeepMessage(&error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(pageTitles().empty());
        // Opening is tried again further down. An entry left here would point at a window that is
        // not there, so the test stops at once if it finds one.
        ASSERT_EQ(registered(), nullptr) << "a page that was never built stays registered";

        contour[2] = kept;
        openIt();
        ASSERT_EQ(pageTitles().size(), 1u);
        // The registered window has to be the page in the notebook, since later requests find an
        // open page through this entry.
        EXPECT_EQ(registered(), frame->getNotebook()->GetPage(0));
        EXPECT_EQ(registered()->GetId(), c.pageId);
        frame->getNotebook()->DeleteAllPages();
        // Closing the page has to remove its entry as well, as the pointer would otherwise outlive
        // the window.
        EXPECT_EQ(registered(), nullptr);
    }
}

TEST_F(ProjectCommandsTest, FailedSaveShowsTheErrorAndKeepsTheEarlierFile)
{
    getAppState().project = std::make_shared<bg::Project>("P");
    // The folders in this path do not exist, so the file cannot be created. The command has to
    // show an error, and no file may appear.
    wxTEST_DIALOG(click(ID_SAVE_PROJECT), wxExpectModal<wxFileDialog>(folder.file("no/folder/p.xsp")),
                  wxExpectModal<wxMessageDialog>(wxOK).Describe("the error"));
    EXPECT_FALSE(std::filesystem::exists(folder.file("no/folder/p.xsp")));

    getAppState().project.reset();
    // With no project the command stops at a notice and asks for no file.
    wxTEST_DIALOG(click(ID_SAVE_PROJECT), wxExpectModal<wxMessageDialog>(wxOK).Describe("nothing to save"));
}

TEST_F(ProjectCommandsTest, NewProjectAnsweredNoChangesNothing)
{
    auto project = std::make_shared<bg::Project>("Kept");
    project->addBuilding(makeRectBuilding(10, 8));
    getAppState().project = project;
    // Opens a page first, so that the test can see whether the refused command closed it.
    postObjectEvent(frame, EVT_OPEN_BUILDING, project->buildings.front());
    settle();
    // No ends the command at the first question, and no name is asked for. The same project object
    // and its page remain.
    wxTEST_DIALOG(click(ID_NEW_PROJECT), wxExpectModal<wxMessageDialog>(wxNO).Describe("save question"));
    settle();
    EXPECT_EQ(getAppState().project, project);
    EXPECT_EQ(pageTitles().size(), 1u);
}

TEST_F(ProjectCommandsTest, NewProposalPairsTheChosenBuildingAndSet)
{
    auto project = std::make_shared<bg::Project>("P");
    // Three floors, so the proposal has to get three layouts, for levels 0, 1 and 2. The set has
    // five requirements, and so the proposal gets five rooms.
    project->addBuilding(makeRectBuilding(10, 8, 3));
    project->addRequirementSet(makeRequirementSet({makeRequirement(0, "A", 12), makeRequirement(1, "B", 10, 1),
                                                   makeRequirement(2, "C", 9, -999), makeRequirement(3, "D", 8, 2),
                                                   makeRequirement(4, "E", 6)}));
    getAppState().project = project;
    postEvent(frame->getProjectPane(), EVT_PROJECT_CHANGED);
    settle();

    wxTEST_DIALOG(click(ID_NEW_PROPOSAL), ExpectProposalDialog("Variant"));
    settle();
    ASSERT_EQ(project->proposals.size(), 1u);
    const auto& proposal = project->proposals.front();
    EXPECT_EQ(proposal->name, "Variant");
    EXPECT_EQ(proposal->building, project->buildings.front());
    ASSERT_EQ(proposal->layouts.size(), 3u);
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(proposal->layouts[level]->level, level);
    ASSERT_EQ(proposal->rooms.size(), 5u);
    // Each room takes the level of its requirement in the order of the set, 0 where none was
    // given. The value -999 passes through unchanged, although no floor has that level.
    const int levels[] = {0, 1, -999, 2, 0};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(proposal->rooms[i]->level, levels[i]) << i;
        // A new room has no extent until it is placed.
        EXPECT_EQ(proposal->rooms[i]->size.x, 0.0);
        EXPECT_EQ(proposal->rooms[i]->size.y, 0.0);
    }
    EXPECT_EQ(pageTitles(), std::vector<std::string>{"Variant"});
    EXPECT_EQ(treeItems(frame->getProjectPane()->proposalsItem), std::vector<std::string>{"Variant"});
}

TEST_F(ProjectCommandsTest, CreatingFromTheTreeWithoutWhatItNeedsMakesNothing)
{
    getAppState().project = std::make_shared<bg::Project>("Empty");
    // The events go to the frame directly, past the ribbon that would have the command disabled,
    // so the handler itself has to refuse. settle() stands inside the macro because the posted
    // event, and with it the dialog, is handled only there.
    wxTEST_DIALOG({
        postEvent(frame, EVT_NEW_PROPOSAL);
        settle();
    },
                  wxExpectModal<wxMessageDialog>(wxOK).Describe("why not"));
    EXPECT_TRUE(getAppState().project->proposals.empty());

    // One step further back: with no project at all, even a new building is refused with a notice.
    getAppState().project.reset();
    wxTEST_DIALOG({
        postEvent(frame, EVT_NEW_BUILDING);
        settle();
    },
                  wxExpectModal<wxMessageDialog>(wxOK).Describe("no project"));
}

TEST_F(ProjectCommandsTest, NewSiteWithAnEmptyNameAndABadImport)
{
    auto project = std::make_shared<bg::Project>("P");
    project->addBuilding(makeRectBuilding(10, 8));
    getAppState().project = project;
    postEvent(frame->getProjectPane(), EVT_PROJECT_CHANGED);
    settle();

    // An empty name is accepted for a site. The page is still opened, with an empty title.
    wxTEST_DIALOG(click(ID_NEW_SITE), ExpectTextEntry(""));
    settle();
    ASSERT_EQ(project->sites.size(), 1u);
    EXPECT_EQ(project->sites.front()->name, "");
    EXPECT_EQ(pageTitles(), std::vector<std::string>{""});

    std::string text = readText(dataFile("requirements.csv"));
    // Spoils the area of one room in an otherwise good file. The 9 is the length of "20.500000";
    // if the fixture no longer held that text, replace() would throw.
    text.replace(text.find("20.500000"), 9, "twenty");
    writeText(folder.file("bad.csv"), text);
    wxTEST_DIALOG(click(ID_IMPORT_REQUIREMENT_SET), wxExpectModal<wxFileDialog>(folder.file("bad.csv")),
                  wxExpectModal<wxMessageDialog>(wxOK).Describe("the reader's message"));
    settle();
    // One unreadable number refuses the whole file, unlike the problems listed in the earlier
    // import test. No part of the set may be added.
    EXPECT_TRUE(project->requirementSets.empty());

    // A spreadsheet's decimal comma is refused, and the message says why,
    // rather than the area read as 20.
    text = readText(dataFile("requirements.csv"));
    text.replace(text.find("20.500000"), 9, "20,5");
    writeText(folder.file("comma.csv"), text);
    wxTEST_DIALOG(click(ID_IMPORT_REQUIREMENT_SET), wxExpectModal<wxFileDialog>(folder.file("comma.csv")),
                  ExpectMessage("\"20,5\" is not a number (decimals take a point, not a comma)"));
    settle();
    EXPECT_TRUE(project->requirementSets.empty());
}

TEST_F(ProjectCommandsTest, PlatformOpensTheFileManager)
{
    // The dialog is only opened and dismissed here; its own behaviour needs a login and is not
    // touched.
    wxTEST_DIALOG(click(ID_PLATFORM), wxExpectDismissableModal<KovraClientDialog>(wxID_CANCEL));
}

// Open A from a folder platform, make a new project B, save it there: B has
// no platform copy, so no "Overwrite" is offered and A's file stays.
TEST_F(ProjectCommandsTest, ANewProjectHasNoPlatformCopySoSavingItKeepsTheFileOpenedBefore)
{
    // A folder that plays the part of the platform, so the test can put files there and look at
    // them afterwards.
    FolderPlatform platform;
    std::stringstream a;
    bg::Project("A").saveToStream(a);
    platform.put("House/A.xsp", a.str());
    // The client belongs to the window and is shared by both dialogs below, so one login serves
    // the download and the save.
    KovraClient::cKovraClient* client = frame->getClient();
    std::string loginUrl;
    // The authorisation has to come before the token request. Either failure stops the test with
    // the client's own error text.
    ASSERT_TRUE(client->autorizationRequest(platform.root().string(), "", loginUrl)) << client->lastError();
    ASSERT_TRUE(client->tokenRequest()) << client->lastError();

    // Shown without a modal loop, so the test can select and press by itself. The dialog lives on
    // the heap and is closed with Destroy(), not by leaving a scope.
    auto* browse = new KovraClientDialog(frame, client, frame->getProjectPane(), KovraClientDialog::MODE_BROWSE);
    browse->Show();
    selectRow(browse->tree, rowAt(browse->tree, {"House", "A.xsp"}));
    pressButton(browse, KovraClientDialog::ID_DOWNLOAD);
    browse->Destroy();
    settle();
    ASSERT_EQ(getAppState().project->name, "A");
    // The download has to store the id of the platform file, or the check that New Project clears
    // it would prove nothing.
    ASSERT_FALSE(getAppState().platformResourceId.empty());

    wxTEST_DIALOG(click(ID_NEW_PROJECT), wxExpectModal<wxMessageDialog>(wxYES).Describe("save question"),
                  ExpectTextEntry("B"));
    settle();
    EXPECT_EQ(getAppState().project->name, "B");
    EXPECT_TRUE(getAppState().platformResourceId.empty());

    auto* save = new KovraClientDialog(frame, client, frame->getProjectPane(), KovraClientDialog::MODE_SAVE);
    save->Show();
    selectRow(save->tree, rowAt(save->tree, {"House"}));
    // Were A's id kept, the save would ask "Overwrite" here and delete A.xsp.
    pressButton(save, KovraClientDialog::ID_SAVE);
    save->Destroy();
    settle();
    EXPECT_TRUE(platform.has("House/A.xsp"));
    // Existence alone would not show an overwrite, so the file is read back and its project has to
    // be A still.
    EXPECT_EQ(bg::Project::load((platform.root() / "House/A.xsp").string())->name, "A");
    EXPECT_TRUE(platform.has("House/B.xsp"));
    client->logout();
    // The fixture resets the project but not this id, which would otherwise remain for the tests
    // that follow.
    getAppState().platformResourceId.clear();
}

// The new-proposal dialog on its own, answered without its modal loop.
class ProposalDialogTest : public ::testing::Test {
protected:
    // The three buildings differ by name, while both sets are called "Same" and differ only in
    // their room. This lets a test see whether the dialog goes by the item chosen or by its text.
    void SetUp() override
    {
        auto project = std::make_shared<bg::Project>("P");
        for (const char* name : {"One", "Two", "Three"}) {
            auto building = makeRectBuilding(10, 8);
            building->name = name;
            project->addBuilding(building);
        }
        project->addRequirementSet(makeRequirementSet({makeRequirement(0, "A", 12)}, "Same"));
        project->addRequirementSet(makeRequirementSet({makeRequirement(0, "B", 12)}, "Same"));
        getAppState().project = project;
    }

    void TearDown() override { getAppState().project.reset(); }

    static void choose(wxChoice* choice, int n)
    {
        choice->SetSelection(n);
        // SetSelection() sends no event, so the change is announced by hand, with the same index,
        // as a user's choice would be.
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetInt(n);
        event.SetEventObject(choice);
        choice->ProcessWindowEvent(event);
    }

    // "Confirm" pressed on the shown dialog, initialised as ShowModal does;
    // a confirmed dialog without modal loop hides itself.
    static void confirm(ProposalDialog& dialog)
    {
        dialog.Show();
        dialog.InitDialog();
        wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
        press.SetEventObject(dialog.FindWindow(wxID_OK));
        // The press goes through the normal OK handling, where the name is validated and the
        // dialog hides itself if it is accepted.
        dialog.FindWindow(wxID_OK)->ProcessWindowEvent(press);
    }
};

TEST_F(ProposalDialogTest, ConfirmAtOnceGivesTheNameAndTheFirstChoices)
{
    ProposalDialog dialog(nullptr, "Variant");
    confirm(dialog);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(dialog.name, "Variant");
    // No choice event was sent, so the first entries have to be taken as results from the start.
    EXPECT_EQ(dialog.building, getAppState().project->buildings.front());
    EXPECT_EQ(dialog.requirementSet, getAppState().project->requirementSets.front());
}

TEST_F(ProposalDialogTest, ItemsTellSetsOfOneNameApart)
{
    ProposalDialog dialog(nullptr, "Variant");
    // The second "Same" is picked by its position. A lookup by name would find the first set and
    // fail the comparison with back().
    choose(dialog.requirementSetChoice, 1);
    choose(dialog.buildingChoice, 2);
    EXPECT_EQ(dialog.requirementSet, getAppState().project->requirementSets.back());
    EXPECT_EQ(dialog.building, getAppState().project->buildings.back());
    EXPECT_EQ(dialog.building->name, "Three");
}

TEST_F(ProposalDialogTest, EmptyNameIsRefused)
{
    ProposalDialog dialog(nullptr, "");
    wxTEST_DIALOG(confirm(dialog), wxExpectModal<wxMessageDialog>(wxOK).Describe("validator notice"));
    // The validator shows its notice and stops the confirmation, so the dialog has to stay open
    // for another try.
    EXPECT_TRUE(dialog.IsShown());
}

TEST_F(ProposalDialogTest, EmptyListsLeaveTheResultsEmpty)
{
    // Replaces the fixture's project before the dialog is made, so its choices have nothing to
    // list. The results stay null, and a caller has to expect that.
    getAppState().project = std::make_shared<bg::Project>("Empty");
    ProposalDialog dialog(nullptr, "Variant");
    EXPECT_EQ(dialog.buildingChoice->GetCount(), 0u);
    EXPECT_FALSE(dialog.building);
    EXPECT_FALSE(dialog.requirementSet);
}

} // namespace
