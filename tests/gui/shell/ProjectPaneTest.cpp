/*
 * Drives the project tree of the main window through simulated user actions and checks the tree,
 * the notebook pages, the ribbon and the model afterwards. The fixture builds a small project,
 * puts it in the application state that window and tests share, and waits until the tree is
 * filled. A test then feeds selection, edit or key events straight to the tree control or calls
 * the pane's commands. Opening, closing and retitling pages runs through queued events, so a test
 * calls settle() before it looks at pages. Dialogs are answered by expectations wrapped around the
 * call that shows them.
 */
#include "DialogTesting.h"
#include "GuiSupport.h"

#include "app/AppState.h"
#include "building/BuildingPane.h"
#include "app/Events.h"
#include "shell/MainFrame.h"
#include "shell/ProjectPane.h"
#include "proposal/ProposalPane.h"
#include "app/RibbonTable.h"
#include "site/SitePane.h"

#include "model/Building.h"
#include "model/Project.h"
#include "model/Proposal.h"
#include "model/Requirement.h"
#include "model/Site.h"
#include "support/FileSupport.h"
#include "support/ModelFixtures.h"

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/msgdlg.h>
#include <wx/ribbon/bar.h>
#include <wx/weakref.h>

namespace {

using namespace kovra_test;

// The main window with a project of a building "House" (used by the
// proposal "Variant A"), a spare building "Shed", a set "Brief" and a site
// "Plot" on the shed, its tree filled.
class ProjectPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto project = std::make_shared<bg::Project>("Home");
        house = makeRectBuilding(10, 8, 2);
        house->name = "House";
        shed = makeRectBuilding(4, 3);
        shed->name = "Shed";
        brief = makeRequirementSet({makeRequirement(0, "Living", 20)}, "Brief");
        proposal = makeProposal(house, brief, "Variant A");
        site = std::make_shared<bg::Site>();
        site->name = "Plot";
        site->building = shed;
        project->addBuilding(house);
        project->addBuilding(shed);
        project->addRequirementSet(brief);
        project->proposals.push_back(proposal);
        project->sites.push_back(site);
        // The event posted below carries no project, so the new one must be in the application
        // state before that event is handled.
        getAppState().project = project;

        frame = new MainFrame();
        frame->Show();
        pane = frame->getProjectPane();
        tree = pane->tree;
        postEvent(pane, EVT_PROJECT_CHANGED);
        // The tree is filled only when the posted event is handled, so events are pumped until the
        // root item exists. A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_TRUE(pumpEventsUntil([&] { return pane->rootItem.IsOk() && frame->IsShownOnScreen(); }));
    }

    void TearDown() override
    {
        // Destroy() only schedules a top-level window for deletion. Events are pumped until the
        // weak reference turns null, and only then is the project released, so the window never
        // outlives the project it shows.
        frame->Destroy();
        pumpEventsUntil([&] { return !frame; });
        getAppState().project.reset();
    }

    // Looks at direct children only and returns the first whose text matches, so of two items with
    // the same name the later one is never found. With no match, or an empty container, the result
    // is an invalid item, which tests check with IsOk().
    wxDataViewItem item(const wxDataViewItem& container, const std::string& name)
    {
        for (int i = 0; i < tree->GetChildCount(container); ++i) {
            const wxDataViewItem child = tree->GetNthChild(container, static_cast<unsigned>(i));
            if (tree->GetItemText(child).utf8_string() == name)
                return child;
        }
        return wxDataViewItem();
    }

    // The user selects an item: the control selects it and reports it.
    void userSelect(const wxDataViewItem& selected)
    {
        if (selected.IsOk())
            tree->Select(selected);
        else
            tree->UnselectAll();
        // The handlers run inside HandleWindowEvent, before it returns. What they post stays
        // queued until the test pumps events, so two calls in a row act like a user who is faster
        // than the window.
        wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, tree, selected);
        tree->HandleWindowEvent(event);
    }

    // An in-place edit of the item committed with the text.
    void userRename(const wxDataViewItem& edited, const std::string& text)
    {
        // The text goes into the tree first because the event names only the item and carries no
        // new value.
        tree->SetItemText(edited, wxString::FromUTF8(text));
        wxDataViewEvent event(wxEVT_DATAVIEW_ITEM_VALUE_CHANGED, tree, edited);
        tree->HandleWindowEvent(event);
    }

    // Titles come in tab order, which in these tests is the order in which the pages were opened,
    // whichever page is selected.
    std::vector<std::string> pageTitles()
    {
        std::vector<std::string> titles;
        for (size_t i = 0; i < frame->getNotebook()->GetPageCount(); ++i)
            titles.push_back(frame->getNotebook()->GetPageText(i).utf8_string());
        return titles;
    }

    wxWindow* selectedPage()
    {
        // With no page open the selection is wxNOT_FOUND, a negative number that the cast to
        // size_t would turn into a huge index.
        const int selection = frame->getNotebook()->GetSelection();
        return selection == wxNOT_FOUND ? nullptr : frame->getNotebook()->GetPage(static_cast<size_t>(selection));
    }

    // Lets every queued event run: the tree's posts, the window's answers and
    // what those post in turn. On a loaded machine the 50 ms alone may end
    // before they have all run, so it goes on until nothing waits.
    void settle()
    {
        pumpEvents(50);
        pumpEventsUntil([] { return !wxTheApp->HasPendingEvents(); });
    }

    // Turns null by itself once the window is deleted, which is what TearDown waits for; a plain
    // pointer would dangle instead.
    wxWeakRef<MainFrame> frame;
    // The pane and its tree are borrowed from the window and must not be used once TearDown has
    // destroyed it.
    ProjectPane* pane = nullptr;
    wxDataViewTreeCtrl* tree = nullptr;
    std::shared_ptr<bg::Building> house, shed;
    std::shared_ptr<bg::RequirementSet> brief;
    std::shared_ptr<bg::Proposal> proposal;
    std::shared_ptr<bg::Site> site;
};

TEST_F(ProjectPaneTest, ListsTheProjectUnderFourContainers)
{
    EXPECT_EQ(tree->GetItemText(pane->rootItem), "Project (Home)");
    std::vector<std::string> containers;
    // The vector keeps the order of the children, so the comparison below checks the sequence of
    // the containers as well as their names.
    for (int i = 0; i < tree->GetChildCount(pane->rootItem); ++i)
        containers.push_back(tree->GetItemText(tree->GetNthChild(pane->rootItem, i)).utf8_string());
    EXPECT_EQ(containers, (std::vector<std::string>{"Buildings", "Requirement sets", "Proposals", "Sites"}));
    EXPECT_EQ(tree->GetItemText(tree->GetNthChild(pane->buildingsItem, 1)), "Shed");
    EXPECT_TRUE(item(pane->proposalsItem, "Variant A").IsOk());
    EXPECT_TRUE(item(pane->sitesItem, "Plot").IsOk());
    EXPECT_FALSE(pane->currentItem.IsOk()) << "the program's selection of the root is no user's";
}

TEST_F(ProjectPaneTest, AnObjectAddedJustBeforeARebuildIsListedOnce)
{
    // A new project and at once a new building: the rebuild lists the
    // building, then the building's own added-event arrives.
    auto project = std::make_shared<bg::Project>("Fresh");
    auto barn = makeRectBuilding(6, 5);
    barn->name = "Barn";
    project->addBuilding(barn);
    getAppState().project = project;
    postEvent(pane, EVT_PROJECT_CHANGED);
    // Both events are queued before either is handled. The rebuild already finds Barn in the
    // project, so the added-event must recognise the object and not append a second item.
    postObjectEvent(pane, EVT_BUILDING_ADDED, barn);
    settle();
    ASSERT_EQ(tree->GetChildCount(pane->buildingsItem), 1);
    EXPECT_EQ(tree->GetItemText(tree->GetNthChild(pane->buildingsItem, 0)), "Barn");

    // A second building of the same name is another object and is listed.
    auto twin = makeRectBuilding(6, 5);
    twin->name = "Barn";
    project->addBuilding(twin);
    postObjectEvent(pane, EVT_BUILDING_ADDED, twin);
    settle();
    // Comparing names instead of objects would leave the count at 1 here.
    EXPECT_EQ(tree->GetChildCount(pane->buildingsItem), 2);
}

TEST_F(ProjectPaneTest, SelectingABuildingTwiceOpensOnePageAndItsRibbon)
{
    // The user works in the tree, which keeps the focus. Without it the
    // focus wanders from the ribbon to the notebook's tabs as pages open and
    // ribbon pages hide, and under load (the sanitized build beside other
    // tests) this test once found the site's page selected after the house
    // had been selected again.
    tree->SetFocus();
    const wxDataViewItem houseItem = item(pane->buildingsItem, "House");
    userSelect(houseItem);
    userSelect(houseItem); // before the first open was handled
    settle();
    ASSERT_EQ(pageTitles(), std::vector<std::string>{"House"});
    wxWindow* page = getAppState().buildingPages[house];
    EXPECT_EQ(selectedPage(), page);

    userSelect(item(pane->sitesItem, "Plot"));
    settle();
    userSelect(houseItem);
    settle();
    EXPECT_EQ(pageTitles(), (std::vector<std::string>{"House", "Plot"}));
    EXPECT_EQ(selectedPage(), page);
    wxRibbonBar* ribbon = frame->getRibbonBar();
    // Checks every ribbon page, so a page left over from the site selected in between would fail
    // as surely as a missing building page.
    for (size_t k = 0; k < ribbon->GetPageCount(); ++k)
        EXPECT_EQ(ribbon->IsPageShown(k), k == RIBBON_PAGE_PROJECT || k == RIBBON_PAGE_BUILDING) << k;
    EXPECT_EQ(ribbon->GetActivePage(), RIBBON_PAGE_BUILDING);

    userSelect(item(pane->proposalsItem, "Variant A"));
    settle();
    // The building's ribbon page must be hidden again now that a proposal is selected.
    for (size_t k = 0; k < ribbon->GetPageCount(); ++k)
        EXPECT_EQ(ribbon->IsPageShown(k), k == RIBBON_PAGE_PROJECT || k == RIBBON_PAGE_PROPOSAL) << k;
}

TEST_F(ProjectPaneTest, ClosedPageOpensAnewAndReusesTheEntry)
{
    userSelect(item(pane->buildingsItem, "House"));
    settle();
    // Counted before the page is closed, to show later that reopening adds no second entry for the
    // same building.
    const size_t entries = getAppState().buildingPages.size();
    frame->getNotebook()->DeletePage(0);
    // Closing the page must clear the pointer stored for the building, or the next selection would
    // reach for a deleted window.
    EXPECT_EQ(getAppState().buildingPages[house], nullptr);

    // Moves the selection off House first, so that selecting it again is a real change and not a
    // repeat.
    userSelect(pane->rootItem);
    userSelect(item(pane->buildingsItem, "House"));
    settle();
    EXPECT_EQ(pageTitles(), std::vector<std::string>{"House"});
    EXPECT_NE(getAppState().buildingPages[house], nullptr);
    // The bracket lookups above would insert a missing key themselves, so an unchanged count also
    // shows that the entry for House outlived its page.
    EXPECT_EQ(getAppState().buildingPages.size(), entries);
}

TEST_F(ProjectPaneTest, DeletingAProposalClosesExactlyItsPage)
{
    userSelect(item(pane->buildingsItem, "Shed"));
    userSelect(item(pane->proposalsItem, "Variant A"));
    settle();
    ASSERT_EQ(pageTitles(), (std::vector<std::string>{"Shed", "Variant A"}));
    std::weak_ptr<bg::Proposal> watch = proposal;
    // The fixture gives up its own reference so that it does not keep the deleted proposal alive
    // while its page closes.
    proposal.reset();

    // The macro answers the dialog with the given button while the call runs, and the test fails
    // if the expected dialog does not appear.
    wxTEST_DIALOG(pane->deleteCurrent(), wxExpectModal<wxMessageDialog>(wxYES).Describe("Confirm delete?"));
    EXPECT_FALSE(item(pane->proposalsItem, "Variant A").IsOk()) << "the item is gone before the page closes";
    // Checked before any event is pumped: the item and the model entry go within the call itself,
    // while the page closes later through the queue.
    EXPECT_TRUE(getAppState().project->proposals.empty());
    settle();
    EXPECT_EQ(pageTitles(), std::vector<std::string>{"Shed"});
}

TEST_F(ProjectPaneTest, DeleteAnsweredNoChangesNothing)
{
    userSelect(item(pane->sitesItem, "Plot"));
    settle();
    wxTEST_DIALOG(pane->deleteCurrent(), wxExpectModal<wxMessageDialog>(wxNO).Describe("Confirm delete?"));
    settle();
    EXPECT_EQ(getAppState().project->sites.size(), 1u);
    EXPECT_EQ(pageTitles(), std::vector<std::string>{"Plot"});
}

TEST_F(ProjectPaneTest, DeletingABuildingInUseIsRefused)
{
    userSelect(item(pane->buildingsItem, "House"));
    settle();
    // Variant A still uses House, so the expected box is answered with OK, not with Yes or No, and
    // building, item and page all stay.
    wxTEST_DIALOG(pane->deleteCurrent(), wxExpectModal<wxMessageDialog>(wxOK).Describe("refusal"));
    settle();
    EXPECT_EQ(getAppState().project->buildings.size(), 2u);
    EXPECT_TRUE(item(pane->buildingsItem, "House").IsOk());
    EXPECT_EQ(pageTitles(), std::vector<std::string>{"House"});
}

TEST_F(ProjectPaneTest, AllowedDeletionsSaveAndLoadWithoutMending)
{
    // The order matters: Variant A uses House, so the proposal has to go before the building or
    // the deletion would be refused. The containers are stored but each item is looked up by name
    // on its turn, after the earlier deletions have changed the tree.
    for (const auto& [container, name] : std::vector<std::pair<wxDataViewItem, std::string>>{
             {pane->sitesItem, "Plot"}, {pane->proposalsItem, "Variant A"}, {pane->buildingsItem, "House"}}) {
        userSelect(item(container, name));
        settle();
        wxTEST_DIALOG(pane->deleteCurrent(), wxExpectModal<wxMessageDialog>(wxYES).Describe(name));
        settle();
    }
    EXPECT_TRUE(pageTitles().empty());
    ScratchFolder folder;
    getAppState().saveProject(folder.file("after.xsp"));
    // An empty result means the loader had nothing to report, so the deletions left no dangling
    // reference in the saved file.
    EXPECT_TRUE(getAppState().loadProject(folder.file("after.xsp")).empty());
    // Of the two buildings only Shed is left.
    EXPECT_EQ(getAppState().project->buildings.size(), 1u);
}

TEST_F(ProjectPaneTest, RenameRetitlesTheOpenPageOnly)
{
    userSelect(item(pane->sitesItem, "Plot"));
    userSelect(item(pane->buildingsItem, "House"));
    settle();
    // House was selected last, so the page to retitle is not the one in front; it has to be found
    // through the renamed object.
    userRename(item(pane->sitesItem, "Plot"), "Corner plot");
    userRename(item(pane->requirementSetsItem, "Brief"), "Short brief"); // no page
    settle();
    EXPECT_EQ(site->name, "Corner plot");
    EXPECT_EQ(brief->name, "Short brief");
    EXPECT_EQ(pageTitles(), (std::vector<std::string>{"Corner plot", "House"}));
}

TEST_F(ProjectPaneTest, RenameActsOnTheEditedItemNotAnEarlierSelection)
{
    userSelect(item(pane->buildingsItem, "House"));
    settle();
    auto added = std::make_shared<bg::Building>("Building");
    getAppState().project->addBuilding(added);
    postObjectEvent(pane, EVT_BUILDING_ADDED, added);
    settle();
    const wxDataViewItem addedItem = item(pane->buildingsItem, "Building");
    ASSERT_TRUE(addedItem.IsOk());
    // The control selected the new item without reporting it.
    EXPECT_EQ(tree->GetSelection(), addedItem);
    // The pane still remembers House while the tree shows the new item as selected. A rename that
    // went by the remembered building would turn House into Garage.
    EXPECT_EQ(pane->selectedBuilding, house);
    userRename(addedItem, "Garage");
    settle();
    EXPECT_EQ(added->name, "Garage");
    EXPECT_EQ(house->name, "House");
    EXPECT_EQ(tree->GetItemText(item(pane->buildingsItem, "House")), "House");
}

TEST_F(ProjectPaneTest, RootAndContainersCannotBeEditedInPlace)
{
    for (const wxDataViewItem& refused : {pane->rootItem, pane->buildingsItem, pane->sitesItem}) {
        wxDataViewEvent event(wxEVT_DATAVIEW_ITEM_START_EDITING, tree, refused);
        tree->HandleWindowEvent(event);
        // Such an event starts out allowed, so a false value here means that a handler vetoed it.
        EXPECT_FALSE(event.IsAllowed());
    }
    // Nor an object's, unless the rename command asked (see below).
    wxDataViewEvent unasked(wxEVT_DATAVIEW_ITEM_START_EDITING, tree, item(pane->buildingsItem, "Shed"));
    tree->HandleWindowEvent(unasked);
    EXPECT_FALSE(unasked.IsAllowed());
}

// A double click selects the item with its first click; the second click into
// the selected item would start the control's in-place edit, and the double
// click activates the item. It opens the page and never starts an edit: the
// keys typed next rename nothing.
TEST_F(ProjectPaneTest, ADoubleClickOpensThePageAndNeverRenames)
{
    int editsStarted = 0;
    tree->Bind(wxEVT_DATAVIEW_ITEM_EDITING_STARTED, [&](wxDataViewEvent& event) {
        ++editsStarted;
        // Skipping passes the event on, so counting it does not keep the other handlers from
        // seeing it.
        event.Skip();
    });
    const wxDataViewItem houseItem = item(pane->buildingsItem, "House");
    // The first pass opens the page and the later ones meet a page that is already open, with the
    // item already selected; an edit must be refused in both situations.
    for (int time = 0; time < 4; ++time) {
        userSelect(houseItem);
        wxDataViewEvent startEditing(wxEVT_DATAVIEW_ITEM_START_EDITING, tree, houseItem);
        tree->HandleWindowEvent(startEditing);
        EXPECT_FALSE(startEditing.IsAllowed()) << "double click " << time;
        wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, tree, houseItem);
        tree->HandleWindowEvent(activated);
        settle();
        // Must be an ASSERT, since the next line dereferences the result of the same cast, which
        // is null when no page or one of another kind is selected.
        ASSERT_NE(dynamic_cast<BuildingPane*>(selectedPage()), nullptr) << "double click " << time;
        EXPECT_EQ(dynamic_cast<BuildingPane*>(selectedPage())->getBuilding(), house);
        // The keys go to the tree one by one, as if the user typed on after the double click. With
        // an edit under way they could end up in the name.
        for (const char key : std::string("Garage")) {
            wxKeyEvent typed(wxEVT_CHAR);
            typed.m_keyCode = key;
            typed.m_uniChar = static_cast<wxChar>(key);
            tree->HandleWindowEvent(typed);
        }
        settle();
    }
    EXPECT_EQ(editsStarted, 0);
    EXPECT_EQ(house->name, "House");
    EXPECT_EQ(tree->GetItemText(houseItem), "House");
    EXPECT_EQ(pageTitles(), std::vector<std::string>{"House"});

    // The rename command, from the menu or by F2, still edits the name.
    userSelect(houseItem);
    wxKeyEvent f2(wxEVT_CHAR_HOOK);
    f2.m_keyCode = WXK_F2;
    f2.SetEventObject(tree);
    tree->HandleWindowEvent(f2);
    // Pumps until the edit has started, since it need not begin while the key event is being
    // handled.
    pumpEventsUntil([&] { return editsStarted > 0; });
    EXPECT_EQ(editsStarted, 1) << "F2 started no edit";
    // The commit is simulated through the tree's text and event instead of typing into the open
    // editor.
    userRename(houseItem, "Main house");
    settle();
    EXPECT_EQ(house->name, "Main house");
}

TEST_F(ProjectPaneTest, DuplicatingABuildingListsTheCopyLastAndOpensIt)
{
    userSelect(item(pane->buildingsItem, "House"));
    settle();
    pane->duplicateCurrent();
    settle();
    // A reference to the project's own list, so the second duplication further down shows up in it
    // without fetching it again.
    const auto& buildings = getAppState().project->buildings;
    ASSERT_EQ(buildings.size(), 3u);
    EXPECT_EQ(buildings.back()->name, "House_2");
    EXPECT_EQ(buildings.back()->floors.size(), 2u);
    EXPECT_EQ(tree->GetItemText(tree->GetNthChild(pane->buildingsItem, 2)), "House_2");
    EXPECT_EQ(pageTitles(), (std::vector<std::string>{"House", "House_2"}));

    userSelect(item(pane->buildingsItem, "House_2"));
    settle();
    pane->duplicateCurrent();
    settle();
    // The suffix is added to the full name of the source and not counted up: House gives House_2,
    // and House_2 gives House_2_2, not House_3.
    EXPECT_EQ(buildings.back()->name, "House_2_2");
}

TEST_F(ProjectPaneTest, RenameProjectCancelledKeepsTheName)
{
    wxTEST_DIALOG(pane->renameProject(), ExpectTextEntry("ignored", wxID_CANCEL));
    EXPECT_EQ(getAppState().project->name, "Home");
    // No events are pumped between the call and this check, so the root's text must be right as
    // soon as renameProject() returns.
    EXPECT_EQ(tree->GetItemText(pane->rootItem), "Project (Home)");

    wxTEST_DIALOG(pane->renameProject(), ExpectTextEntry("Villa"));
    EXPECT_EQ(getAppState().project->name, "Villa");
    EXPECT_EQ(tree->GetItemText(pane->rootItem), "Project (Villa)");
}

TEST_F(ProjectPaneTest, SelectionOfNoItemEmptiesTheSelectionAndPostsNothing)
{
    userSelect(item(pane->buildingsItem, "Shed"));
    settle();
    // An invalid item stands for a click on empty space: the pane must forget the building it
    // remembered, yet the page that is open stays open.
    userSelect(wxDataViewItem());
    settle();
    EXPECT_FALSE(pane->selectedBuilding);
    EXPECT_FALSE(pane->currentItem.IsOk());
    EXPECT_EQ(pageTitles(), std::vector<std::string>{"Shed"});
}

TEST_F(ProjectPaneTest, LoadedProjectWithTwoPagesOpen)
{
    getAppState().loadProject(dataFile("project.xsp"));
    postEvent(pane, EVT_PROJECT_CHANGED);
    settle();
    // Fetched only after loading, because the application state then holds the loaded project and
    // no longer the fixture's.
    const auto& project = *getAppState().project;
    userSelect(item(pane->buildingsItem, project.buildings.front()->name));
    userSelect(item(pane->proposalsItem, project.proposals.front()->name));
    settle();
    EXPECT_EQ(pageTitles().size(), 2u);
    // Leaves the window time to paint the new pages before the picture is taken.
    pumpEvents(100);
    takeScreenshot("tree-with-pages");
}

} // namespace

namespace {

TEST_F(ProjectPaneTest, ProjectFromThePlatformClosesAllPages)
{
    userSelect(item(pane->buildingsItem, "House"));
    userSelect(item(pane->sitesItem, "Plot"));
    settle();
    // Makes sure that there are pages to close, or the check for none below would prove nothing.
    ASSERT_EQ(pageTitles().size(), 2u);
    // Sent to the window itself, unlike the project event in the other tests, which goes to the
    // pane.
    postEvent(frame, EVT_PROJECT_LOADED);
    settle();
    EXPECT_TRUE(pageTitles().empty());
    EXPECT_EQ(frame->getRibbonBar()->GetActivePage(), RIBBON_PAGE_PROJECT);
    // The project object is the same as before, so its buildings and sites are still valid keys,
    // but none of them may lead to a closed page.
    EXPECT_EQ(getAppState().buildingPages[house], nullptr);
    EXPECT_EQ(getAppState().sitePages[site], nullptr);
}

} // namespace
