// The building page as the main window opens it: in the notebook, with the
// ribbon's "View all" and "View one".
#include "DialogTesting.h"
#include "GuiSupport.h"

#include "app/AppState.h"
#include "building/BuildingEditorCtrl.h"
#include "building/BuildingPane.h"
#include "shell/MainFrame.h"
#include "app/RibbonTable.h"

#include "model/Building.h"
#include "model/Project.h"
#include "support/ModelFixtures.h"
#include "support/SamePolygon.h"
#include "RibbonSupport.h"

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/scrolwin.h>
#include <wx/weakref.h>

namespace {

class BuildingPageInMainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The project is part of the shared application state, so it is put in place before the
        // frame that works on it is built.
        getAppState().project = std::make_shared<bg::Project>("Home");
        frame = new MainFrame();
        frame->Show();
        ASSERT_TRUE(pumpEventsUntil([&] { return frame->IsShownOnScreen(); }));
    }

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        // The frame is really gone only after the event loop has run. The project is released
        // after that, so no window outlives the data it shows.
        pumpEventsUntil([&] { return !frame; });
        getAppState().project.reset();
    }

    BuildingPane* openPage(const std::shared_ptr<bg::Building>& building)
    {
        getAppState().project->addBuilding(building);
        frame->openBuildingPage(building);
        // Opening a page can leave events queued, and these are handled before the page is looked
        // up.
        wxTheApp->ProcessPendingEvents();
        // The lookup inserts a null entry if no page was registered, and the cast then gives null
        // as well. Tests have to check the result before using it.
        return dynamic_cast<BuildingPane*>(getAppState().buildingPages[building]);
    }

    void ribbonClick(int id)
    {
        // The event is built by hand and processed at once, without the ribbon button itself. It
        // is sent from the bar, where the commands are expected to arrive.
        wxRibbonButtonBarEvent event(wxEVT_RIBBONBUTTONBAR_CLICKED, id);
        event.SetEventObject(frame->getRibbonBar());
        frame->getRibbonBar()->GetEventHandler()->ProcessEvent(event);
    }

    wxWeakRef<MainFrame> frame;
};

TEST_F(BuildingPageInMainFrameTest, NewBuildingOpensOnItsRootFloor)
{
    auto building = std::make_shared<bg::Building>("Annex");
    BuildingPane* page = openPage(building);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(frame->getNotebook()->GetPageText(0), "Annex");
    // The building was created without floors, so this one was added while the page was opening.
    ASSERT_EQ(building->floors.size(), 1u);
    EXPECT_EQ(page->getCurrentFloor(), building->root);
    EXPECT_EQ(frame->getRibbonBar()->GetActivePage(), RIBBON_PAGE_BUILDING);
}

// The main window opens at two thirds of the display, too low for the whole
// column of floor and parameter fields: the column scrolls to reach them,
// and "Apply changes" stays in view below it without scrolling.
TEST_F(BuildingPageInMainFrameTest, ALowWindowScrollsTheColumnAndKeepsApplyChangesInView)
{
    BuildingPane* page = openPage(kovra_test::makeRectBuilding(15, 15, 3));
    ASSERT_NE(page, nullptr);
    frame->SetSize(wxSize(1000, 560));
    pumpEvents(50);
    auto* apply = dynamic_cast<wxButton*>(page->FindWindow(BuildingPane::ID_APPLY_CHANGES));
    ASSERT_NE(apply, nullptr);
    // Only a child of the page itself stays put when the column scrolls.
    EXPECT_EQ(apply->GetParent(), page) << "the button is in the column that scrolls";
    auto* column = dynamic_cast<wxScrolledWindow*>(page->getFloorTable()->GetParent());
    ASSERT_NE(column, nullptr);
    // This guards the test itself: if the column fitted without scrolling, the checks below would
    // pass without showing anything.
    ASSERT_LT(column->GetClientSize().y, column->GetVirtualSize().y) << "the window is not low enough to tell";
    // A child's rectangle is relative to its parent's client area, so the page's area starts at
    // (0, 0) here.
    const wxRect pageRect(wxPoint(0, 0), page->GetClientSize());
    EXPECT_TRUE(pageRect.Contains(apply->GetRect())) << "Apply changes is out of view";

    // The last parameter field comes into view when the column scrolls.
    wxWindow* last = page->FindWindow(20068); // "Window height: "
    ASSERT_NE(last, nullptr);
    // Positions are relative to the visible area and change as the column scrolls, so the same
    // measure tells before and after whether the field is in view.
    const auto bottomOf = [&](wxWindow* window) {
        return window->GetPosition().y + window->GetSize().y;
    };
    EXPECT_GT(bottomOf(last), column->GetClientSize().y);
    // Scroll counts in scroll steps, not pixels. The pixel height is simply more than enough, and
    // the position stops at the end.
    column->Scroll(0, column->GetVirtualSize().y);
    pumpEvents(50);
    EXPECT_LE(bottomOf(last), column->GetClientSize().y);
    EXPECT_TRUE(pageRect.Contains(apply->GetRect()));
}

// The L-shaped example house, opened by the file command: its page shows the
// L, its corner and its notch, and "Update Value" after a change of the
// height alone keeps the outline and its area.
TEST_F(BuildingPageInMainFrameTest, TheLHouseKeepsItsLThroughUpdateValue)
{
    const std::string path = std::string(KOVRA_SOURCE_DIR) + "/examples/l-house.xsp";
    // The expectations are met in the order given: first the question about saving, answered with
    // yes, then the file dialog, which returns the path. The test would otherwise wait on a modal
    // dialog.
    wxTEST_DIALOG(clickRibbon(frame->getRibbonBar(), ID_LOAD_PROJECT),
                  wxExpectModal<wxMessageDialog>(wxYES).Describe("save question"), wxExpectModal<wxFileDialog>(path));
    pumpEvents(50);
    ASSERT_EQ(getAppState().project->buildings.size(), 1u);
    // The project is fetched from the state again because the load replaced the one made in the
    // set-up.
    const auto building = getAppState().project->buildings.front();
    // This is a copy, so it keeps the loaded outline even if the update rewrites the floor's
    // contour.
    const std::vector<Vec2> outline = building->root->contour;
    frame->openBuildingPage(building);
    wxTheApp->ProcessPendingEvents();
    auto* page = dynamic_cast<BuildingPane*>(getAppState().buildingPages[building]);
    ASSERT_NE(page, nullptr);
    // The cast is used unchecked, so an id passed here must belong to an existing text field.
    const auto text = [&](int id) { return dynamic_cast<wxTextCtrl*>(page->FindWindow(id))->GetValue(); };
    auto* lShape = dynamic_cast<wxCheckBox*>(page->FindWindow(BuildingPane::ID_L_SHAPE));
    auto* corner = dynamic_cast<wxComboBox*>(page->FindWindow(BuildingPane::ID_CORNER));
    EXPECT_TRUE(lShape->IsChecked());
    EXPECT_EQ(corner->GetStringSelection(), "Top-Right");
    EXPECT_TRUE(corner->IsEnabled());
    EXPECT_EQ(text(BuildingPane::ID_FLOOR_LENGTH), "13.000000");
    EXPECT_EQ(text(BuildingPane::ID_FLOOR_WIDTH), "11.000000");
    EXPECT_EQ(page->getCornerLengthField()->GetValue(), "4.000000");
    EXPECT_EQ(page->getCornerWidthField()->GetValue(), "4.000000");
    EXPECT_TRUE(page->getCornerWidthField()->IsEnabled());
    // Column 3 shows the area: 13 * 11 less the notch of 4 * 4 is 127. A plain rectangle would
    // show 143.
    EXPECT_EQ(page->getFloorTable()->GetTextValue(0, 3), "127.00");
    frame->Update();
    pumpEvents(300); // lets the display draw it, for the screenshot only
    takeScreenshot("building-page-l-house-before-update-value");

    auto* height = dynamic_cast<wxTextCtrl*>(page->FindWindow(BuildingPane::ID_FLOOR_HEIGHT));
    height->SetValue("3.1");
    auto* update = dynamic_cast<wxButton*>(page->FindWindow(BuildingPane::ID_UPDATE_VALUE));
    wxCommandEvent click(wxEVT_BUTTON, BuildingPane::ID_UPDATE_VALUE);
    click.SetEventObject(update);
    // The handler runs inside this call, so the building can be examined right after it.
    update->GetEventHandler()->ProcessEvent(click);

    EXPECT_DOUBLE_EQ(building->root->height, 3.1);
    // The update must put the notch back from the fields. Were it to write only length and width,
    // the floor would become a rectangle and the area would rise to 143.
    EXPECT_TRUE(kovra_test::samePolygon(building->root->contour, outline));
    EXPECT_EQ(page->getFloorTable()->GetTextValue(0, 3), "127.00");
    EXPECT_TRUE(lShape->IsChecked());
    frame->Update();
    pumpEvents(300);
    takeScreenshot("building-page-l-house-after-update-value");
}

TEST_F(BuildingPageInMainFrameTest, ViewCommandsActOnThePageSelectedLast)
{
    auto house = kovra_test::makeRectBuilding(15, 15, 3);
    house->name = "House";
    auto shed = kovra_test::makeRectBuilding(6, 4);
    shed->name = "Shed";
    BuildingPane* housePage = openPage(house);
    // The shed is opened second and is therefore the selected page when the first command comes.
    BuildingPane* shedPage = openPage(shed);
    ASSERT_TRUE(housePage && shedPage);

    ribbonClick(ID_BUILDING_VIEW_ALL);
    EXPECT_EQ(shedPage->showAllFloors, 1);
    EXPECT_EQ(housePage->showAllFloors, 0);

    // Page 0 is the house. The wait and the pending events let the change of selection take effect
    // before the next click.
    frame->getNotebook()->SetSelection(0);
    ASSERT_TRUE(pumpEventsUntil([&] { return frame->getNotebook()->GetSelection() == 0; }));
    wxTheApp->ProcessPendingEvents();
    ribbonClick(ID_BUILDING_VIEW_ALL);
    EXPECT_EQ(housePage->showAllFloors, 1);
    EXPECT_TRUE(housePage->getEditor()->isShowingAll());
    frame->Update();
    pumpEvents(300); // lets the display draw it, for the screenshot only
    takeScreenshot("building-page-in-main-window-view-all");

    ribbonClick(ID_BUILDING_VIEW_ONE);
    EXPECT_EQ(housePage->showAllFloors, 0);
    // The shed keeps its earlier setting, since "View one" went to the selected house page alone.
    EXPECT_EQ(shedPage->showAllFloors, 1);
}

TEST_F(BuildingPageInMainFrameTest, ClosingThePageUnregistersIt)
{
    auto building = kovra_test::makeRectBuilding(10, 8);
    openPage(building);
    // Deleting the page destroys its window, so the state must not hold on to the old pointer.
    frame->getNotebook()->DeletePage(0);
    EXPECT_EQ(getAppState().buildingPages[building], nullptr);
    ribbonClick(ID_BUILDING_VIEW_ALL); // no handler of the closed page is left
}

} // namespace
