// The platform dialogs' rules for names and progress, headless, and the
// progress window once through the real file manager: a project that
// arrives slowly shows its progress, and "Cancel" leaves the open project,
// the platform and the temporary folder as they were.

#include "PlatformDialogSupport.h"

#include "app/AppState.h"
#include "platformui/KovraClientDialog.h"
#include "platformui/PlatformProgress.h"
#include "platformui/PlatformRules.h"

#include "model/Project.h"

#include <wx/frame.h>
#include <wx/button.h>
#include <wx/progdlg.h>

namespace {

using namespace kovra_test;

// Each row gives a name as raw UTF-8 bytes and the text displayName must make of it. Valid but
// misleading characters become their code point and undecodable bytes become \xNN, one escape a
// byte. In the Cyrillic a row, D0 B0 decodes to (0x10 << 6) | 0x30 = 0x430, hence <U+0430>. Mixing
// of alphabets counts within a word: a Cyrillic word beside "House" or before ".xsp" is left
// alone.
TEST(PlatformRules, NamesThatLookAlikeAreShownApart)
{
    struct Row {
        const char* row;
        std::string name;
        std::string shown;
    };
    // Where a "b" follows a hex escape the literal is split in two, since the compiler would
    // otherwise read the b as one more hex digit. The overlong row would decode to 0x2F, a slash,
    // so its bytes are shown rather than the character.
    const Row rows[] = {
        {"plain", "House.xsp", "House.xsp"},
        {"accented Latin stays", "Müller Haus.xsp", "Müller Haus.xsp"},
        {"all Cyrillic stays", "\xD0\x94\xD0\xBE\xD0\xBC.xsp", "\xD0\x94\xD0\xBE\xD0\xBC.xsp"},
        {"a Cyrillic a among Latin letters", "Pl\xD0\xB0n.xsp", "Pl<U+0430>n.xsp"},
        {"a Greek omicron among Latin letters", "H\xCE\xBFuse.xsp", "H<U+03BF>use.xsp"},
        {"a Cyrillic word beside a Latin one stays", "\xD0\x94\xD0\xBE\xD0\xBC House", "\xD0\x94\xD0\xBE\xD0\xBC House"},
        {"right-to-left override", "plan\xE2\x80\xAEpsx.exe", "plan<U+202E>psx.exe"},
        {"zero-width space", "Ho\xE2\x80\x8Buse.xsp", "Ho<U+200B>use.xsp"},
        {"zero-width joiner", "a\xE2\x80\x8D" "b", "a<U+200D>b"},
        {"byte-order mark", "\xEF\xBB\xBFHouse.xsp", "<U+FEFF>House.xsp"},
        {"soft hyphen", "Ho\xC2\xADuse", "Ho<U+00AD>use"},
        {"a byte that is no UTF-8", "bad\xFF.txt", "bad\\xFF.txt"},
        {"a sequence cut short", "cut\xE2\x80", "cut\\xE2\\x80"},
        {"an overlong slash", "a\xC0\xAF" "b", "a\\xC0\\xAFb"},
        {"an encoded surrogate", "s\xED\xA0\x80", "s\\xED\\xA0\\x80"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.row);
        EXPECT_EQ(displayName(row.name), row.shown);
    }
    // The table checks exact texts; this states the purpose, that two names drawn alike on screen
    // must differ once shown.
    EXPECT_NE(displayName("Pl\xD0\xB0n.xsp"), displayName("Plan.xsp"));
    // Only the first 60 bytes are kept and the full size is told, so an enormous name still fits a
    // message box.
    EXPECT_EQ(shortDisplayName(std::string(200000, 'n')), "\"" + std::string(60, 'n') + "...\" (200000 bytes)");
}

TEST(PlatformRules, ProgressTextsAndPace)
{
    // A total of -1 means the size is not known, so the text leaves out the "of" part.
    EXPECT_EQ(transferText(512, -1), "512 bytes");
    // At 1024 bytes a KB these are 1.46 and 14.6, so the expected 2 and 15 come from rounding up,
    // not to the nearest.
    EXPECT_EQ(transferText(1500, 15000), "2 KB of 15 KB");
    EXPECT_EQ(transferText(3 << 20, 12 << 20), "3.0 MB of 12.0 MB");
    // The LL is needed: 3 << 30 is 3221225472, more than a 32-bit int holds.
    EXPECT_EQ(transferText(3LL << 30, 3LL << 30), "3.0 GB of 3.0 GB");
    EXPECT_EQ(listingText(1), "1 folder read");
    EXPECT_EQ(listingText(243), "243 folders read");
    EXPECT_EQ(transferPercent(5, -1), -1);
    EXPECT_EQ(transferPercent(1, 3), 33);
    // More bytes than announced would give 233 percent, so the value is capped at 100.
    EXPECT_EQ(transferPercent(7, 3), 100);

    // The pace keeps state between calls, so the order of these lines matters. Nothing is due
    // before 0.4 seconds; 0.45 is refused as only 0.05 after the last update, and 0.55 is accepted
    // at 0.15 after it.
    ProgressPace pace;
    EXPECT_FALSE(pace.due(0.0)) << "a quick command shows no window";
    EXPECT_FALSE(pace.due(0.39));
    EXPECT_TRUE(pace.due(0.4));
    EXPECT_FALSE(pace.due(0.45)) << "not more often than the interval";
    EXPECT_TRUE(pace.due(0.55));

    // Without a detail the sentence stands alone, with no blank lines trailing after it.
    EXPECT_EQ(failureText(""), "Fail, please try again.");
    EXPECT_EQ(failureText("\"a.xsp\" is 3.0 GB"), "Fail, please try again.\n\n\"a.xsp\" is 3.0 GB");
}

// The file manager over the stand-in, which sends files a byte at a time
// (pause seconds apart), with "Project/plan.xsp" selected and a project open.
class SlowPlatform : public ::testing::Test {
protected:
    void start(const char* pause, const char* mode = "slow-download")
    {
        server = std::make_unique<StandIn>(
            mode, std::vector<std::string>{"--pause", pause, "--max-seconds", "20", "--lifetime", "60"},
            "hostile_dav.py");
        // The login file and the variable naming it are in place before the client is made and
        // logs in.
        writeText(scratch.file("netrc"), "machine 127.0.0.1 login alice password any\n");
        ::setenv("KOVRA_NETRC", scratch.file("netrc").c_str(), 1);
        client = std::make_unique<KovraClient::cKovraClient>(scratch.file("default"));
        std::string loginUrl;
        ASSERT_TRUE(client->autorizationRequest(server->url() + "/dav/", "", loginUrl)) << client->lastError();
        ASSERT_TRUE(client->tokenRequest()) << client->lastError();
        // These two values are what expectNothingChanged looks for after a command was cancelled
        // or failed.
        getAppState().project = current;
        getAppState().platformResourceId = "earlier";
        frame = new wxFrame(nullptr, wxID_ANY, "Owner");
        frame->Show();
    }
    // The tree is read within this call, so a test that wants to see the progress of that reading
    // must set testHook beforehand.
    void openDialog()
    {
        dialog = new KovraClientDialog(frame, client.get(), nullptr, KovraClientDialog::MODE_BROWSE);
        dialog->Show();
    }
    void openWithPlanSelected()
    {
        openDialog();
        selectRow(dialog->tree, rowAt(dialog->tree, {"Project", "plan.xsp"}));
        ASSERT_EQ(dialog->downloadButton->GetLabel(), "Open Project");
    }

    void TearDown() override
    {
        // The hook holds references to locals of the test body, which are gone by now, so it is
        // cleared before any event can run.
        PlatformProgress::testHook = nullptr;
        // Both windows may be null, as a failed ASSERT in start leaves before they are made. The
        // dialog goes before the frame that owns it.
        if (dialog)
            dialog->Destroy();
        if (frame)
            frame->Destroy();
        // Destroy on a top-level window is only carried out later by the event loop, so events run
        // before the temporary folder is checked.
        pumpEvents(20);
        EXPECT_TRUE(temporaries.empty()) << "a temporary file was left behind";
        getAppState().project.reset();
        getAppState().platformResourceId.clear();
        ::unsetenv("KOVRA_NETRC");
    }

    void expectNothingChanged()
    {
        // Pointers are compared, so even an equal project loaded afresh would count as a change.
        EXPECT_EQ(getAppState().project, current);
        EXPECT_EQ(getAppState().platformResourceId, "earlier");
        const auto files = client->getResources(client->getAssets().at(0).id);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].name, "plan.xsp");
    }

    // The temporary folder lies inside scratch, so scratch must be declared first; it is then also
    // destroyed last.
    ScratchFolder scratch;
    RedirectedTemporaryFolder temporaries{scratch.path() / "tmp"};
    std::unique_ptr<StandIn> server;
    std::unique_ptr<KovraClient::cKovraClient> client;
    std::shared_ptr<bg::Project> current = std::make_shared<bg::Project>("Open");
    wxFrame* frame = nullptr;
    KovraClientDialog* dialog = nullptr;
};

// The progress window shows, and its "Cancel" ends the command at once with
// nothing changed and nothing said.
TEST_F(SlowPlatform, CancellingAnOpenLeavesTheOpenProjectAndThePlatformAsTheyWere)
{
    // The file has 15 bytes, so at 0.2 seconds each the transfer takes about 3 seconds, far beyond
    // the 0.4 at which the window first shows.
    start("0.2");
    openWithPlanSelected();
    int updates = 0;
    wxString shownTitle;
    wxString shownText;
    // Only the first update acts. Later ones are still counted, so a transfer that went on after
    // the cancel would show in the count.
    PlatformProgress::testHook = [&](wxProgressDialog& window) {
        if (++updates > 1)
            return;
        // The texts are copied here because the window is gone once the command returns.
        shownTitle = window.GetTitle();
        shownText = window.GetMessage();
        pumpEventsUntil([&] { return window.IsShownOnScreen(); });
        pumpEvents(100);
        takeScreenshot("platform-progress");
        pressButton(&window, wxID_CANCEL);
    };
    // The question is the only dialog listed, so a message after the cancel would fail the test.
    wxTEST_DIALOG(pressButton(dialog, KovraClientDialog::ID_DOWNLOAD),
                  ExpectMessage("Discard current project", wxYES));
    EXPECT_EQ(updates, 1) << "the window showed once and the cancel ended the transfer";
    EXPECT_EQ(shownTitle, "Opening the project");
    EXPECT_TRUE(shownText.StartsWith("Opening the project: ")) << shownText;
    EXPECT_TRUE(shownText.EndsWith(" of 15 bytes")) << shownText;
    expectNothingChanged();
}

// A transfer that runs to its end with the window shown ends the command as
// usual, with the command's own message after it.
TEST_F(SlowPlatform, ATransferRunToItsEndClosesTheWindowWithTheCommand)
{
    // 15 bytes at 0.06 seconds take about 0.9 seconds, which leaves half a second after the window
    // appears for further updates.
    start("0.06");
    openWithPlanSelected();
    int updates = 0;
    PlatformProgress::testHook = [&](wxProgressDialog&) { ++updates; };
    // The 15 bytes are no project, so a complete transfer ends in this message and the open
    // project stays.
    wxTEST_DIALOG(pressButton(dialog, KovraClientDialog::ID_DOWNLOAD),
                  ExpectMessage("Discard current project", wxYES), ExpectMessage("is not a Kovra project"));
    EXPECT_GT(updates, 1);
    expectNothingChanged();
}

// Reading the tree of a platform that lists slowly: the progress window
// counts the folders read, and "Cancel" leaves the tree as it was (empty for
// a dialog just opened) without a word.
TEST_F(SlowPlatform, CancellingATreeReadingLeavesTheTreeAsItWas)
{
    start("0.05", "slow-listing");
    int updates = 0;
    PlatformProgress::testHook = [&](wxProgressDialog& window) {
        if (++updates == 1)
            pressButton(&window, wxID_CANCEL);
    };
    openDialog();
    EXPECT_EQ(updates, 1);
    // Both the control and the data behind it must be empty, so that no half-read tree remains in
    // either.
    EXPECT_TRUE(childNames(dialog->tree, dialog->tree->GetRootItem()).empty());
    EXPECT_TRUE(dialog->platformTree().getAssets().empty());
    EXPECT_EQ(getAppState().project, current);
}

} // namespace
