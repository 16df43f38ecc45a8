/*
 * Opens the real main window and checks what it shows at the start, that its ribbon mirrors the
 * ribbon table, when its commands are enabled, and how quitting, the report pane, the about dialog
 * and the command keys behave. The window and the tests share the project in the global
 * application state, so the fixture empties it around each test. Windows are created, shown and
 * destroyed through the event loop, which is why events are pumped before a result is read. Modal
 * dialogs are answered by expectations listed in the order in which the dialogs appear.
 */
#include "GuiSupport.h"

#include "shell/AboutDialog.h"
#include "app/AppState.h"
#include "shell/CommandRules.h"
#include "shell/MainFrame.h"
#include "shell/ProjectPane.h"
#include "shell/ReportPane.h"
#include "app/RibbonTable.h"

#include "model/Project.h"
#include "support/ModelFixtures.h"

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/dataview.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include "DialogTesting.h"
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// A shown main window, destroyed with the fixture; the open project is
// emptied before and after.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application state outlives the fixture, so a project left by another test would
        // change what the new window shows and enables.
        getAppState().project.reset();
        frame = new MainFrame();
        frame->Show();
        pumpEventsUntil([&] { return frame->IsShownOnScreen(); });
    }

    void TearDown() override
    {
        // The quit test closes the window itself, and the weak reference is then already null.
        if (frame)
            frame->Destroy();
        // Destroy() on a top-level window only schedules the deletion. Pumping until the reference
        // turns null makes sure that the window is gone before the project is emptied and the next
        // test opens its own.
        pumpEventsUntil([&] { return !frame; });
        getAppState().project.reset();
    }

    // Whether the buttons of id are enabled, asked as the ribbon asks: a
    // button nobody disables stays enabled.
    bool enabled(int id)
    {
        // The event is sent through the frame's handlers by hand, with the ribbon bar as its
        // source. If no handler called Enable(), GetSetEnabled() is false and the button counts as
        // enabled. Otherwise the handler's answer decides.
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame->getRibbonBar());
        frame->GetEventHandler()->ProcessEvent(event);
        return !event.GetSetEnabled() || event.GetEnabled();
    }

    // Turns null by itself when the window is deleted, so tests can both wait for the deletion and
    // check that it did not happen.
    wxWeakRef<MainFrame> frame;
};

// Children of other types are skipped and the order of the children is kept. The ribbon table test
// relies on that order when it compares panels by index.
std::vector<wxRibbonPanel*> panelsOf(wxRibbonPage* page)
{
    std::vector<wxRibbonPanel*> panels;
    for (wxWindow* child : page->GetChildren()) {
        if (auto* panel = dynamic_cast<wxRibbonPanel*>(child))
            panels.push_back(panel);
    }
    return panels;
}

// Gives the first button bar, or null if the panel has none, so callers have to check before they
// use it.
wxRibbonButtonBar* buttonBarOf(wxRibbonPanel* panel)
{
    for (wxWindow* child : panel->GetChildren()) {
        if (auto* bar = dynamic_cast<wxRibbonButtonBar*>(child))
            return bar;
    }
    return nullptr;
}

} // namespace

TEST_F(MainFrameTest, StartsWithOnlyTheProjectRibbonPageTheTreeAndAnEmptyNotebook)
{
    EXPECT_EQ(frame->GetTitle(), "Kovra Floorsmith V1.5");
    EXPECT_EQ(frame->GetId(), ID_MAIN_FRAME);
    EXPECT_EQ(frame->GetStatusBar(), nullptr);
    EXPECT_EQ(frame->GetMenuBar(), nullptr);

    wxRibbonBar* ribbon = frame->getRibbonBar();
    ASSERT_EQ(ribbon->GetPageCount(), 5u);
    EXPECT_EQ(ribbon->GetActivePage(), RIBBON_PAGE_PROJECT);
    // Pages that are hidden still count, so all five exist while the project page alone is shown.
    for (size_t k = 0; k < ribbon->GetPageCount(); ++k)
        EXPECT_EQ(ribbon->IsPageShown(k), k == RIBBON_PAGE_PROJECT) << "ribbon page " << k;

    const wxAuiPaneInfo& tree = frame->getAuiManager().GetPane(frame->getProjectPane());
    ASSERT_TRUE(tree.IsOk());
    EXPECT_EQ(tree.caption, "Project");
    EXPECT_TRUE(tree.IsShown());
    EXPECT_FALSE(tree.HasCloseButton());
    ASSERT_NE(frame->getReportPane(), nullptr);
    const wxAuiPaneInfo& report = frame->getAuiManager().GetPane(frame->getReportPane());
    EXPECT_EQ(report.caption, "Report");
    EXPECT_FALSE(report.IsShown());
    EXPECT_EQ(frame->getNotebook()->GetPageCount(), 0u);

    // The creating buttons show disabled: no project is open.
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    // Gives the new enabled states time to be painted before the picture is taken.
    pumpEvents(50);
    takeScreenshot("main-window");
}

TEST_F(MainFrameTest, TakesTwoThirdsOfTheWorkAreaButWhatThePagesNeed)
{
    // The client area is the part of the display that task bars and the like leave free. The
    // expected size comes from the same rule function the window size is meant to follow, so this
    // checks its use, while the numbers are checked with the command rules.
    const wxRect area = wxDisplay(frame).GetClientArea();
    const FrameSize expected = initialFrameSize(area.width, area.height);
    EXPECT_EQ(frame->GetSize(), wxSize(expected.width, expected.height));
    EXPECT_LE(frame->GetSize().x, area.width);
    EXPECT_LE(frame->GetSize().y, area.height);
}

// Every page, panel and button of the ribbon table is on the built ribbon in
// the table's order, with its label, id, kind and a bitmap that loaded.
TEST_F(MainFrameTest, RibbonHoldsTheRibbonTable)
{
    wxRibbonBar* ribbon = frame->getRibbonBar();
    const auto& table = ribbonTable();
    // The counts are asserted before each loop, because the entries are then read by index from
    // the table and the ribbon side by side.
    ASSERT_EQ(ribbon->GetPageCount(), table.size());
    for (size_t k = 0; k < table.size(); ++k) {
        const RibbonPageEntry& pageEntry = table[k];
        wxRibbonPage* page = ribbon->GetPage(static_cast<int>(k));
        SCOPED_TRACE(pageEntry.label);
        EXPECT_EQ(page->GetLabel(), pageEntry.label);
        // A table entry with wxID_ANY leaves the choice of an id to the toolkit, so there is no
        // fixed value to compare with.
        if (pageEntry.id != wxID_ANY) {
            EXPECT_EQ(page->GetId(), pageEntry.id);
        }
        const auto panels = panelsOf(page);
        ASSERT_EQ(panels.size(), pageEntry.panels.size());
        for (size_t p = 0; p < panels.size(); ++p) {
            const RibbonPanelEntry& panelEntry = pageEntry.panels[p];
            SCOPED_TRACE(panelEntry.label);
            EXPECT_EQ(panels[p]->GetLabel(), panelEntry.label);
            wxRibbonButtonBar* buttons = buttonBarOf(panels[p]);
            ASSERT_NE(buttons, nullptr);
            ASSERT_EQ(buttons->GetButtonCount(), panelEntry.buttons.size());
            for (size_t b = 0; b < panelEntry.buttons.size(); ++b) {
                const RibbonButtonEntry& buttonEntry = panelEntry.buttons[b];
                SCOPED_TRACE(buttonEntry.label);
                wxRibbonButtonBarButtonBase* item = buttons->GetItem(b);
                EXPECT_EQ(buttons->GetItemId(item), buttonEntry.id);
                auto* data = dynamic_cast<RibbonButtonData*>(buttons->GetItemClientObject(item));
                ASSERT_NE(data, nullptr);
                // Compares addresses, not contents: the button has to point at the entry inside
                // the table itself. The table must therefore stay in place for as long as the
                // ribbon uses it.
                EXPECT_EQ(data->entry, &buttonEntry);
                EXPECT_TRUE(data->bitmapLoaded) << buttonEntry.bitmap;
            }
        }
    }
}

TEST(RibbonTable, NamesEachCommandIdWithOneHandlerAndOnlyKnownBitmaps)
{
    std::map<int, RibbonHandler> handlers;
    for (const auto& page : ribbonTable()) {
        EXPECT_EQ(std::string(page.helpText), page.translated ? "Help String" : "") << page.label;
        for (const auto& panel : page.panels) {
            for (const auto& button : panel.buttons) {
                // emplace() keeps the handler stored first for an id and returns that entry. An id
                // may stand on several buttons, but a later one with another handler fails the
                // next check.
                auto known = handlers.emplace(button.id, button.handler).first;
                EXPECT_EQ(known->second, button.handler) << button.label;
                EXPECT_TRUE(loadRibbonBitmap(button.bitmap).IsOk()) << button.bitmap;
            }
        }
    }
    // The toggles of the table.
    EXPECT_EQ(ribbonTable()[RIBBON_PAGE_PROPOSAL].panels[0].buttons[0].kind, RibbonButtonKind::Toggle);
    EXPECT_EQ(ribbonTable()[RIBBON_PAGE_PROJECT].panels[2].buttons[3].kind, RibbonButtonKind::Normal);
}

struct EnablingCase {
    const char* what;
    bool project;
    int buildings;
    int requirementSets;
    bool newBuilding, withBuilding, newProposal;
};

// Takes the window from the plain fixture and adds the parameter through WithParamInterface, as
// the base fixture is not parameterised itself.
class MainFrameEnabling : public MainFrameTest, public ::testing::WithParamInterface<EnablingCase> {};

TEST_P(MainFrameEnabling, CreatingCommandsNeedWhatTheyBuildOn)
{
    const EnablingCase& c = GetParam();
    // Without a project the state stays empty and the counts of the row are not used.
    if (c.project) {
        auto project = std::make_shared<bg::Project>("P");
        for (int i = 0; i < c.buildings; ++i)
            project->addBuilding(kovra_test::makeRectBuilding(10, 8));
        for (int i = 0; i < c.requirementSets; ++i)
            project->addRequirementSet(std::make_shared<bg::RequirementSet>("R"));
        // Set after the window is already shown and without any change event. The enabled state is
        // worked out anew for each query, so the buttons follow all the same.
        getAppState().project = project;
    }
    EXPECT_EQ(enabled(ID_NEW_BUILDING), c.newBuilding);
    EXPECT_EQ(enabled(ID_NEW_REQUIREMENT_SET), c.withBuilding);
    EXPECT_EQ(enabled(ID_IMPORT_REQUIREMENT_SET), c.withBuilding);
    EXPECT_EQ(enabled(ID_NEW_SITE), c.withBuilding);
    EXPECT_EQ(enabled(ID_NEW_PROPOSAL), c.newProposal);
    // Never logged in to the platform yet.
    EXPECT_FALSE(enabled(ID_PLATFORM_SAVE_PROJECT));
    for (int always : {ID_PLATFORM, ID_NEW_PROJECT, ID_LOAD_PROJECT, ID_SAVE_PROJECT, ID_SETTINGS, ID_ABOUT})
        EXPECT_TRUE(enabled(always)) << always;
}

// The rows add one condition at a time: an open project allows a building, a building allows sets
// and sites, and a building together with a set allows a proposal. Requirements without a building
// allow no more than the empty project does.
INSTANTIATE_TEST_SUITE_P(Projects, MainFrameEnabling,
                         ::testing::Values(EnablingCase{"none", false, 0, 0, false, false, false},
                                           EnablingCase{"empty", true, 0, 0, true, false, false},
                                           EnablingCase{"requirements only", true, 0, 1, true, false, false},
                                           EnablingCase{"building", true, 1, 0, true, true, false},
                                           EnablingCase{"both", true, 2, 1, true, true, true}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             // Spaces are not allowed in a GoogleTest parameter name, so
                             // "requirements only" becomes requirements_only.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(MainFrameTest, QuitQuestionAnsweredNoKeepsTheWindowAndYesClosesIt)
{
    auto project = std::make_shared<bg::Project>("Kept");
    getAppState().project = project;

    wxTEST_DIALOG(frame->Close(), wxExpectModal<wxMessageDialog>(wxNO).Describe("quit question"));
    // A deletion scheduled in spite of the answer would run here, so the window being alive
    // afterwards proves that the close was refused.
    pumpEvents(50);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(getAppState().project, project);

    wxTEST_DIALOG(frame->Close(), wxExpectModal<wxMessageDialog>(wxYES).Describe("quit question"));
    // The window is deleted in the event loop after Close() has returned. TearDown then finds the
    // reference null.
    EXPECT_TRUE(pumpEventsUntil([&] { return !frame; }));
}

TEST_F(MainFrameTest, ReportPaneIsAnEmptyInertTable)
{
    ReportPane* report = frame->getReportPane();
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(report->table->GetColumnCount(), 4u);
    const char* titles[] = {"Proposal", "Name", "Value", "Description"};
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(report->table->GetColumn(i)->GetTitle(), titles[i]);
    // The event goes straight to the refresh button's handlers, without a mouse. The table has to
    // stay without rows afterwards.
    wxCommandEvent click(wxEVT_BUTTON, ReportPane::ID_REPORT_REFRESH);
    report->FindWindow(ReportPane::ID_REPORT_REFRESH)->ProcessWindowEvent(click);
    pumpEvents(20);
    EXPECT_EQ(report->table->GetItemCount(), 0);
}

TEST_F(MainFrameTest, AboutDialogShowsTheThreeTextsWithUmlauts)
{
    AboutDialog dialog(frame);
    ASSERT_EQ(dialog.notebook->GetPageCount(), 3u);
    const char* labels[] = {"About", "Licence", "Nutzungsbedingungen"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(dialog.notebook->GetPageText(i), labels[i]);
        // Relies on the text control being the first child of its page; the cast and the assertion
        // catch a page built in another way.
        auto* text = dynamic_cast<wxTextCtrl*>(dialog.notebook->GetPage(i)->GetChildren().front());
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(text->GetValue().empty()) << labels[i];
    }
    EXPECT_EQ(dialog.notebook->GetSelection(), 0);
    auto* terms = dynamic_cast<wxTextCtrl*>(dialog.notebook->GetPage(2)->GetChildren().front());
    // A file read with the wrong encoding would turn the umlaut into other characters, and the
    // word would not be found.
    EXPECT_TRUE(terms->GetValue().Contains(wxString::FromUTF8("für"))) << terms->GetValue();

    dialog.notebook->SetSelection(2);
    dialog.Show();
    pumpEventsUntil([&] { return dialog.IsShownOnScreen(); });
    pumpEvents(100);
    takeScreenshot("about-dialog");
    dialog.Hide();
}

TEST_F(MainFrameTest, AboutDialogClosesByKey)
{
    AboutDialog dialog(frame);
    // Enter presses the default button, Escape the dialog's escape button.
    auto* close = dialog.FindWindow(wxID_CLOSE);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(dialog.GetDefaultItem(), close);
    EXPECT_EQ(dialog.GetAffirmativeId(), wxID_CLOSE);
    wxWeakRef<AboutDialog> ref(&dialog);
    // ShowModal() blocks, so the key press is queued beforehand and runs inside the modal loop. If
    // Escape does not close the dialog, it is ended with -1, and the test fails on the result
    // instead of hanging.
    dialog.CallAfter([ref] {
        pressKeyIn(*ref, WXK_ESCAPE);
        if (ref && ref->IsModal())
            ref->EndModal(-1);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CLOSE);
}

TEST_F(MainFrameTest, ControlKeysRunTheProjectCommands)
{
    const std::vector<CommandKey> expected = {
        {'N', ID_NEW_PROJECT}, {'O', ID_LOAD_PROJECT}, {'S', ID_SAVE_PROJECT}};
    ASSERT_EQ(projectCommandKeys().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(projectCommandKeys()[i].key, expected[i].key) << i;
        EXPECT_EQ(projectCommandKeys()[i].id, expected[i].id) << i;
    }
    // A key's command reaches the same handler as the ribbon's button.
    auto runKeyCommand = [&](int id) {
        // Accelerator keys arrive as menu events with the command's id, so this event stands for
        // the key press itself.
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(command);
    };
    // The order matters. With no project, saving gives a notice and New asks just for a name. With
    // "Keys" open, loading first asks the save question, and No ends the command before any file
    // dialog.
    wxTEST_DIALOG(runKeyCommand(ID_SAVE_PROJECT), wxExpectModal<wxMessageDialog>(wxOK).Describe("nothing to save"));
    wxTEST_DIALOG(runKeyCommand(ID_NEW_PROJECT), ExpectTextEntry("Keys"));
    ASSERT_TRUE(getAppState().project);
    EXPECT_EQ(getAppState().project->name, "Keys");
    wxTEST_DIALOG(runKeyCommand(ID_LOAD_PROJECT), wxExpectModal<wxMessageDialog>(wxNO).Describe("save question"));
    EXPECT_EQ(getAppState().project->name, "Keys");
}

TEST(AboutText, ReadsUtf8AndGivesNothingForAMissingFile)
{
    EXPECT_TRUE(readTextFile("text/Nutzungsbedingungen.txt").Contains(wxString::FromUTF8("Grüße")));
    EXPECT_TRUE(readTextFile("text/no-such-file.txt").empty());
}
