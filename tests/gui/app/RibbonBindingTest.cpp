/*
 * Checks that a ribbon command reaches only the workspace page selected last, and that the ribbon
 * shows the pages belonging to that selection. Recording pages are added to the notebook of a real
 * main window and write their names to a log shared with the fixture. A click is then judged by
 * the exact content of that log, so a missing, doubled or misdirected call shows up. Selection
 * changes need the event loop to run before the ribbon is examined or clicked, which is why the
 * helpers and tests pump events in between.
 */
#include "GuiSupport.h"

#include "app/AppState.h"
#include "app/KovraPage.h"
#include "shell/MainFrame.h"
#include "app/RibbonEventHandler.h"
#include "RibbonSupport.h"

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

namespace {

// A workspace page that records which page handled "Start".
class RecordingPage : public KovraPage, public RibbonEventHandler {
public:
    // The page keeps a plain pointer to the log, so the vector has to outlive it. The fixture
    // ensures this by destroying the frame in TearDown, before its own members go.
    RecordingPage(wxWindow* parent, RibbonPage kind, std::string name, std::vector<std::string>* log)
        : KovraPage(parent, kind), name(std::move(name)), log(log)
    {
    }

    void bindRibbonEvents(wxRibbonBar* ribbonBar) override
    {
        bindRibbon(ribbonBar, wxEVT_RIBBONBUTTONBAR_CLICKED, ID_LAYOUT_START, &RecordingPage::onStart);
    }

private:
    void onStart(wxRibbonButtonBarEvent&) { log->push_back(name); }

    std::string name;
    std::vector<std::string>* log;
};

class RibbonBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new MainFrame();
        frame->Show();
        pumpEventsUntil([&] { return frame->IsShownOnScreen(); });
    }

    void TearDown() override
    {
        // A top-level window is not deleted inside Destroy but later from the event loop. Pumping
        // until the weak reference is null keeps one test's frame from reaching into the next.
        frame->Destroy();
        pumpEventsUntil([&] { return !frame; });
    }

    // The assertion returns only from this helper. A test goes on after a failed click, though it
    // is already marked as failed.
    void click(int id) { ASSERT_TRUE(clickRibbon(frame->getRibbonBar(), id)); }

    RecordingPage* addPage(const std::string& name, RibbonPage kind = RIBBON_PAGE_PROPOSAL)
    {
        auto* page = new RecordingPage(frame->getNotebook(), kind, name, &log);
        // The last argument selects the new page, so the page added last is the current one. The
        // notebook owns it from here on.
        frame->getNotebook()->AddPage(page, name, true);
        pumpEvents(20);
        return page;
    }

    wxWeakRef<MainFrame> frame;
    std::vector<std::string> log;
};

TEST_F(RibbonBindingTest, ThePageSelectedLastHandlesTheCommandOnce)
{
    RecordingPage* a = addPage("A");
    addPage("B");
    click(ID_LAYOUT_START);
    // Comparing the whole log, not just its last entry, also fails if "A" had handled the click as
    // well.
    EXPECT_EQ(log, std::vector<std::string>{"B"});

    frame->getNotebook()->SetSelection(frame->getNotebook()->GetPageIndex(a));
    pumpEvents(20);
    log.clear();
    click(ID_LAYOUT_START);
    EXPECT_EQ(log, std::vector<std::string>{"A"});
}

TEST_F(RibbonBindingTest, PageBoundTwiceHandlesAClickOnce)
{
    RecordingPage* page = addPage("A");
    // These calls come while the page is already selected. If bindings piled up, one click would
    // log "A" more than once.
    page->bindRibbonEvents(frame->getRibbonBar());
    page->bindRibbonEvents(frame->getRibbonBar());
    click(ID_LAYOUT_START);
    EXPECT_EQ(log, std::vector<std::string>{"A"});
}

TEST_F(RibbonBindingTest, DestroyedPageNeverHandlesAgain)
{
    addPage("A");
    RecordingPage* b = addPage("B");
    // DeletePage destroys the window too. A binding left behind would call into a deleted page on
    // the next click.
    frame->getNotebook()->DeletePage(frame->getNotebook()->GetPageIndex(b));
    pumpEvents(20);
    click(ID_LAYOUT_START);
    EXPECT_EQ(log, std::vector<std::string>{"A"});

    // With no page left, the click must find no handler at all.
    frame->getNotebook()->DeleteAllPages();
    pumpEvents(20);
    log.clear();
    click(ID_LAYOUT_START);
    EXPECT_TRUE(log.empty());
}


// The fixture already derives from Test, so the parameter comes in through WithParamInterface,
// which adds GetParam without a second Test base.
class RibbonFollowsPage : public RibbonBindingTest, public ::testing::WithParamInterface<RibbonPage> {};

TEST_P(RibbonFollowsPage, SelectedPageShowsItsRibbonPageBesideProject)
{
    const RibbonPage kind = GetParam();
    // The first page must differ in kind from the tested one, otherwise the ribbon would have
    // nothing to switch. A building page is therefore preceded by a site page, the others by a
    // building page.
    addPage("other", kind == RIBBON_PAGE_BUILDING ? RIBBON_PAGE_SITE : RIBBON_PAGE_BUILDING);
    addPage("page", kind);
    wxRibbonBar* ribbon = frame->getRibbonBar();
    // The RIBBON_PAGE constants double as positions in the ribbon bar, so the loop index can be
    // compared with them directly.
    for (size_t k = 0; k < ribbon->GetPageCount(); ++k)
        EXPECT_EQ(ribbon->IsPageShown(k), k == RIBBON_PAGE_PROJECT || static_cast<int>(k) == kind) << k;
    EXPECT_EQ(ribbon->GetActivePage(), kind);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RibbonFollowsPage,
                         ::testing::Values(RIBBON_PAGE_BUILDING, RIBBON_PAGE_REQUIREMENTS, RIBBON_PAGE_PROPOSAL,
                                           RIBBON_PAGE_SITE));

TEST_F(RibbonBindingTest, TreeRequestShowsOneWorkspaceRibbonPage)
{
    frame->showRibbonPage(RIBBON_PAGE_SITE);
    // The second request has to hide the site page again, leaving only this one beside the project
    // page. No notebook page is involved.
    frame->showRibbonPage(RIBBON_PAGE_REQUIREMENTS);
    wxRibbonBar* ribbon = frame->getRibbonBar();
    for (size_t k = 0; k < ribbon->GetPageCount(); ++k)
        EXPECT_EQ(ribbon->IsPageShown(k), k == RIBBON_PAGE_PROJECT || k == RIBBON_PAGE_REQUIREMENTS) << k;
    EXPECT_EQ(ribbon->GetActivePage(), RIBBON_PAGE_REQUIREMENTS);

    // Going to the project page changes only which page is active. The requirements page stays
    // visible.
    frame->showRibbonPage(RIBBON_PAGE_PROJECT);
    EXPECT_TRUE(ribbon->IsPageShown(RIBBON_PAGE_REQUIREMENTS));
    EXPECT_EQ(ribbon->GetActivePage(), RIBBON_PAGE_PROJECT);
}

} // namespace
