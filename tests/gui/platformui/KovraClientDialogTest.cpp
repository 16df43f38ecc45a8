// The platform file manager in browse mode on a platform kept in a scratch
// folder: its tree, login, upload, download, open, rename and delete.

#include "PlatformDialogSupport.h"

#include "app/AppState.h"
#include "app/Events.h"
#include "platformui/KovraClientDialog.h"
#include "platformui/PlatformRules.h"

#include "model/Project.h"
#include "support/ModelFixtures.h"
#include "support/PlatformServers.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <sstream>

namespace {

using namespace kovra_test;

// Saves a real bg::Project to text, so the seeded .xsp file can be loaded again when a test opens
// it. The name given here is the one the tests later expect in getAppState().project->name.
std::string projectFileText(const std::string& name)
{
    bg::Project project(name);
    std::stringstream out;
    project.saveToStream(out);
    return out.str();
}

// Gives each test its own folder platform, an owner frame and, once open() or openLoggedIn() is
// called, the dialog under test. Files must be put on the platform before the dialog opens,
// because the tree is filled at that moment and does not follow later changes on disk. The window
// pointers are plain because wxWidgets deletes windows itself after Destroy().
class KovraClientDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application state is global and outlives a single test, so it is cleared both here
        // and in TearDown; a project left over would make the next "Open Project" ask a question.
        getAppState().project.reset();
        getAppState().platformResourceId.clear();
        frame = new wxFrame(nullptr, wxID_ANY, "Owner");
        // The frame is the dialog's parent and stands in for the main window here. Tests that
        // expect the event pump the event loop before they read the count.
        frame->Bind(EVT_PROJECT_LOADED, [this](wxCommandEvent&) { ++projectsLoaded; });
        frame->Show();
        platform.folder("Empty");
        // Only this file holds a loadable project. The files put without a text get "content",
        // which the download test reads back.
        platform.put("House/House.xsp", projectFileText("House"));
        platform.put("House/Plans/Old/draft.txt");
        platform.put("House/Plans/notes.txt");
        platform.put("House/photo.jpg");
    }

    void TearDown() override
    {
        // Stays null in a test that never opened the dialog.
        if (dialog)
            dialog->Destroy();
        frame->Destroy();
        // Destroy() on a top-level window only queues the deletion. Pumping lets it happen now,
        // while the platform client that the dialog points to still exists; the fixture's members
        // go after TearDown.
        pumpEvents(20);
        EXPECT_TRUE(platform.temporaryFolderEmpty()) << "a temporary file was left behind";
        getAppState().project.reset();
        getAppState().platformResourceId.clear();
    }

    // The dialog in browse mode, its browser launches recorded.
    void open(int mode = KovraClientDialog::MODE_BROWSE)
    {
        // The dialog gets a bare pointer to the client, which stays with the platform fixture. The
        // last argument replaces the browser start, so a test can check which addresses would have
        // been opened.
        dialog = new KovraClientDialog(frame, platform.client.get(), nullptr, mode,
                                       [this](const std::string& url) { launched.push_back(url); });
        dialog->Show();
        tree = dialog->tree;
    }
    void openLoggedIn()
    {
        // The login has to come first: the dialog then finds a connected client and fills its tree
        // without a press on Connect.
        platform.login();
        open();
    }

    void press(int id) { pressButton(dialog, id); }
    // Finds a row by the names on the path from the top of the tree, as shown in the first column.
    // The shown text can differ from the platform's own name.
    wxTreeListItem row(std::initializer_list<std::string> names) { return rowAt(tree, names); }
    void select(std::initializer_list<std::string> names)
    {
        const wxTreeListItem item = row(names);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on with the old selection after the failure is reported.
        ASSERT_TRUE(item.IsOk());
        selectRow(tree, item);
    }
    std::string label() { return dialog->userLabel->GetLabel().utf8_string(); }

    FolderPlatform platform;
    wxFrame* frame = nullptr;
    KovraClientDialog* dialog = nullptr;
    wxTreeListCtrl* tree = nullptr;
    std::vector<std::string> launched;
    int projectsLoaded = 0;
};

TEST_F(KovraClientDialogTest, ALoggedInClientShowsTheRepositoryAtOnce)
{
    openLoggedIn();
    EXPECT_EQ(label(), platform.client->getLogginUser().name);
    EXPECT_EQ(childNames(tree, tree->GetRootItem()), (std::vector<std::string>{"Empty", "House"}));
    // Folders come ahead of resources at each level: "Plans" stands before "House.xsp" although it
    // sorts after it by name.
    EXPECT_EQ(childNames(tree, row({"House"})), (std::vector<std::string>{"Plans", "House.xsp", "photo.jpg"}));
    EXPECT_EQ(childNames(tree, row({"House", "Plans"})), (std::vector<std::string>{"Old", "notes.txt"}));
    EXPECT_EQ(childNames(tree, row({"House", "Plans", "Old"})), std::vector<std::string>{"draft.txt"});
    // Resources directly beneath a project show their date, others none.
    EXPECT_FALSE(tree->GetItemText(row({"House", "photo.jpg"}), 2).empty());
    EXPECT_TRUE(tree->GetItemText(row({"House", "Plans", "notes.txt"}), 2).empty());
    EXPECT_TRUE(tree->GetItemText(row({"House", "Plans"}), 2).empty());
    EXPECT_EQ(dialog->platformTree().findEntry(row({"House", "Plans"})).kind, "Folder");
    EXPECT_EQ(dialog->platformTree().findEntry(row({"House", "photo.jpg"})).kind, "Resource");
    // An invalid item is answered with an entry whose kind is empty, so callers can look up a
    // missing selection without checking it first.
    EXPECT_EQ(dialog->platformTree().findEntry(wxTreeListItem()).kind, "");
}

TEST_F(KovraClientDialogTest, ConnectOpensTheLoginAddressAndFillsTheTree)
{
    open();
    EXPECT_EQ(label(), "Not logged in");
    // The root item itself exists even in an empty tree, so emptiness is tested by asking for its
    // first child.
    EXPECT_EQ(tree->GetFirstChild(tree->GetRootItem()).IsOk(), false);
    EXPECT_TRUE(buttonEnabled(dialog, KovraClientDialog::ID_CONNECT));
    EXPECT_FALSE(buttonEnabled(dialog, KovraClientDialog::ID_DISCONNECT));

    // A folder platform needs neither a browser nor a question.
    press(KovraClientDialog::ID_CONNECT);
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(label(), platform.client->getLogginUser().name);
    EXPECT_FALSE(label().empty());
    EXPECT_TRUE(row({"House", "Plans", "notes.txt"}).IsOk());
    EXPECT_FALSE(buttonEnabled(dialog, KovraClientDialog::ID_CONNECT));
    EXPECT_TRUE(buttonEnabled(dialog, KovraClientDialog::ID_DISCONNECT));

    press(KovraClientDialog::ID_DISCONNECT);
    EXPECT_FALSE(platform.client->isConnected());
    EXPECT_EQ(label(), "Not logged in");
    EXPECT_FALSE(tree->GetFirstChild(tree->GetRootItem()).IsOk());
    // The rows and the entries kept behind them are separate stores; disconnecting has to clear
    // both, or old entries would outlive their rows.
    EXPECT_TRUE(dialog->platformTree().getResources().empty());
    EXPECT_TRUE(buttonEnabled(dialog, KovraClientDialog::ID_CONNECT));
}

TEST_F(KovraClientDialogTest, ARefusedLoginSaysSoAndLeavesTheDialogLoggedOut)
{
    open();
    // A folder that is not there is refused, and not made.
    dialog->baseUrl = platform.local("missing").string();
    // wxTEST_DIALOG runs the press and answers the modal dialogs from the listed expectations, in
    // their order. A listed dialog that does not appear fails the test.
    wxTEST_DIALOG(press(KovraClientDialog::ID_CONNECT), ExpectMessage("Cannot connect to the platform: "));
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(label(), "Not logged in");
    EXPECT_FALSE(tree->GetFirstChild(tree->GetRootItem()).IsOk());
}

// Where "New Folder" puts the row beneath the selected parent.
struct FolderInsertionCase {
    // Printed with a failed check, since the generated test name carries only the case's number.
    const char* description;
    std::vector<std::string> folders;   // beneath the parent before
    std::vector<std::string> resources; // beneath the parent before
    std::vector<std::string> expected;  // children afterwards
};

// Deriving from the dialog fixture gives each case a fresh platform, so "Target" holds nothing but
// the entries of that case.
class FolderInsertionTest : public KovraClientDialogTest,
                            public ::testing::WithParamInterface<FolderInsertionCase> {};

// The name "m-new" is chosen to tell order by kind from order by name. With folders a and b and
// the resource c.txt, sorting by name alone would give a, b, c.txt, m-new; the rule gives a, b,
// m-new, c.txt.
TEST_P(FolderInsertionTest, NewFoldersStayAheadOfResources)
{
    // This local hides the fixture's row() helper, which is why the lines below call rowAt(tree,
    // ...) directly.
    const FolderInsertionCase& row = GetParam();
    platform.folder("Target");
    for (const auto& name : row.folders)
        platform.folder("Target/" + name);
    for (const auto& name : row.resources)
        platform.put("Target/" + name);
    openLoggedIn();
    select({"Target"});
    wxTEST_DIALOG(press(PlatformTree::ID_NEW_FOLDER), ExpectTextEntry("m-new"));
    EXPECT_EQ(childNames(tree, rowAt(tree, {"Target"})), row.expected) << row.description;
    EXPECT_TRUE(std::filesystem::is_directory(platform.root() / "Target" / "m-new")) << row.description;
    EXPECT_EQ(dialog->platformTree().findEntry(rowAt(tree, {"Target", "m-new"})).kind, "Folder");
}

// The test names are built from the index because GoogleTest allows only letters, digits and
// underscores in them, while the descriptions hold spaces and commas.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderInsertionTest,
    ::testing::Values(
        FolderInsertionCase{"folder, folder, resource", {"a", "b"}, {"c.txt"}, {"a", "b", "m-new", "c.txt"}},
        FolderInsertionCase{"two resources", {}, {"a.txt", "b.txt"}, {"m-new", "a.txt", "b.txt"}},
        FolderInsertionCase{"empty parent", {}, {}, {"m-new"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A resource cannot hold a folder, so its parent is used: with notes.txt selected, "Sketches" goes
// into Plans, after the folder Old and before notes.txt.
TEST_F(KovraClientDialogTest, NewFolderWithAResourceSelectedLandsBesideIt)
{
    openLoggedIn();
    select({"House", "Plans", "notes.txt"});
    wxTEST_DIALOG(press(PlatformTree::ID_NEW_FOLDER), ExpectTextEntry("Sketches"));
    EXPECT_EQ(childNames(tree, row({"House", "Plans"})), (std::vector<std::string>{"Old", "Sketches", "notes.txt"}));
    EXPECT_TRUE(platform.has("House/Plans/Sketches"));
}

// The name is still asked for, but without a selection there is no parent to create the folder in.
// Both the top level and House are checked, so a fallback to either would be noticed.
TEST_F(KovraClientDialogTest, NewFolderWithNothingSelectedSendsNothing)
{
    openLoggedIn();
    wxTEST_DIALOG(press(PlatformTree::ID_NEW_FOLDER), ExpectTextEntry("Lost"));
    EXPECT_FALSE(platform.has("Lost"));
    EXPECT_FALSE(platform.has("House/Lost"));
}

TEST_F(KovraClientDialogTest, NewProjectAppendsAnAssetAndATakenNameIsShownNotThrown)
{
    openLoggedIn();
    wxTEST_DIALOG(press(PlatformTree::ID_NEW_PROJECT), ExpectTextEntry("Garden"));
    EXPECT_TRUE(std::filesystem::is_directory(platform.root() / "Garden"));
    // The new row goes to the end and is not sorted in: "Garden" follows "House".
    EXPECT_EQ(childNames(tree, tree->GetRootItem()), (std::vector<std::string>{"Empty", "House", "Garden"}));

    // Two dialogs are expected in turn, the name prompt and then the error message. The tree must
    // not gain a second "House" row.
    wxTEST_DIALOG(press(PlatformTree::ID_NEW_PROJECT), ExpectTextEntry("House"), ExpectMessage("House"));
    EXPECT_EQ(childNames(tree, tree->GetRootItem()), (std::vector<std::string>{"Empty", "House", "Garden"}));
}

struct LabelCase {
    const char* fileName;
    const char* label;
};

class DownloadLabelTest : public KovraClientDialogTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(DownloadLabelTest, OnlyTheLastExtensionXspOpensAProject)
{
    platform.put(std::string("Labels/") + GetParam().fileName);
    openLoggedIn();
    select({"Labels", GetParam().fileName});
    EXPECT_EQ(dialog->downloadButton->GetLabel().utf8_string(), GetParam().label) << GetParam().fileName;
    // An invalid item clears the selection, after which the label must fall back to "Download"
    // even if a project file was selected before.
    selectRow(tree, wxTreeListItem());
    EXPECT_EQ(dialog->downloadButton->GetLabel(), "Download");
}

// Only the text after the last point counts, and case matters: house.v2.xsp gives "xsp" and opens
// a project, house.xsp.bak gives "bak" and house.XSP gives "XSP", so both are plain downloads. A
// name without a point counts as its own extension, so "xsp" opens a project too.
INSTANTIATE_TEST_SUITE_P(Names, DownloadLabelTest,
                         ::testing::Values(LabelCase{"house.v2.xsp", "Open Project"}, LabelCase{"house.XSP", "Download"},
                                           LabelCase{"xsp", "Open Project"}, LabelCase{"house.xsp.bak", "Download"},
                                           LabelCase{"house.csv", "Download"}),
                         [](const auto& info) { return "Name" + std::to_string(info.index); });

TEST_F(KovraClientDialogTest, TheSelectionEnablesTheFileCommands)
{
    openLoggedIn();
    for (int id : {KovraClientDialog::ID_UPLOAD, KovraClientDialog::ID_RENAME, KovraClientDialog::ID_DELETE,
                   KovraClientDialog::ID_DOWNLOAD})
        EXPECT_FALSE(buttonEnabled(dialog, id)) << id;
    // These two stay enabled without a selection: a new project needs no parent, and New Folder
    // checks for one only after it was pressed.
    EXPECT_TRUE(buttonEnabled(dialog, PlatformTree::ID_NEW_PROJECT));
    EXPECT_TRUE(buttonEnabled(dialog, PlatformTree::ID_NEW_FOLDER));
    select({"House", "Plans"});
    for (int id : {KovraClientDialog::ID_UPLOAD, KovraClientDialog::ID_RENAME, KovraClientDialog::ID_DELETE})
        EXPECT_TRUE(buttonEnabled(dialog, id)) << id;
    // A folder can be uploaded into, renamed and deleted, but there is no single file to download.
    EXPECT_FALSE(buttonEnabled(dialog, KovraClientDialog::ID_DOWNLOAD));
    select({"House", "photo.jpg"});
    EXPECT_TRUE(buttonEnabled(dialog, KovraClientDialog::ID_DOWNLOAD));
}

TEST_F(KovraClientDialogTest, UploadGoesIntoTheFolderOrBesideTheSelectedFile)
{
    writeText(platform.local("plan.pdf").string(), "pdf");
    openLoggedIn();
    select({"House", "Plans"});
    wxTEST_DIALOG(press(KovraClientDialog::ID_UPLOAD), wxExpectModal<wxFileDialog>(platform.local("plan.pdf").string()));
    EXPECT_EQ(platform.read("House/Plans/plan.pdf"), "pdf");
    // An uploaded file is added behind the existing resources.
    EXPECT_EQ(childNames(tree, row({"House", "Plans"})), (std::vector<std::string>{"Old", "notes.txt", "plan.pdf"}));

    select({"House", "photo.jpg"});
    wxTEST_DIALOG(press(KovraClientDialog::ID_UPLOAD), wxExpectModal<wxFileDialog>(platform.local("plan.pdf").string()));
    EXPECT_EQ(platform.read("House/plan.pdf"), "pdf");
    EXPECT_TRUE(row({"House", "plan.pdf"}).IsOk());
    // Dated at once, as reopening the dialog would show it.
    EXPECT_FALSE(tree->GetItemText(row({"House", "plan.pdf"}), 2).empty());
    // The date rule depends on depth: the copy directly beneath House shows one, the copy inside
    // Plans does not.
    EXPECT_TRUE(tree->GetItemText(row({"House", "Plans", "plan.pdf"}), 2).empty());
    // The platform numbers a taken name; the row shows what it gave.
    wxTEST_DIALOG(press(KovraClientDialog::ID_UPLOAD), wxExpectModal<wxFileDialog>(platform.local("plan.pdf").string()));
    // House already holds plan.pdf from the upload before, so this one is stored as "plan
    // (2).pdf". The row has to use the name the platform returned, not the name of the local file.
    EXPECT_TRUE(platform.has("House/plan (2).pdf"));
    EXPECT_TRUE(row({"House", "plan (2).pdf"}).IsOk());
}

TEST_F(KovraClientDialogTest, AFailedUploadShowsTheClientsTextAndChangesNothing)
{
    writeText(platform.local("plan.pdf").string(), "pdf");
    openLoggedIn();
    select({"House", "Plans", "Old"});
    // The folder is removed behind the dialog's back. Its row is still there and selected, so the
    // upload is sent and fails on the platform's side.
    std::filesystem::remove_all(platform.root() / "House" / "Plans" / "Old");
    wxTEST_DIALOG(press(KovraClientDialog::ID_UPLOAD), wxExpectModal<wxFileDialog>(platform.local("plan.pdf").string()),
                  ExpectMessage("Old"));
    // The tree is not read again after a failure, so the row and its child remain although the
    // folder is gone from disk.
    EXPECT_EQ(childNames(tree, row({"House", "Plans", "Old"})), std::vector<std::string>{"draft.txt"});
    EXPECT_FALSE(platform.has("House/Plans/Old"));
    EXPECT_TRUE(dialog->IsShown());
}

TEST_F(KovraClientDialogTest, DownloadWritesTheChosenFileAndCloses)
{
    openLoggedIn();
    select({"House", "photo.jpg"});
    const std::string target = platform.local("copy.jpg").string();
    OfferedFile offered;
    // The save dialog comes first and the confirmation after the file is written. ExpectFile
    // answers with the target path and also records what the dialog offered, for the checks below.
    wxTEST_DIALOG(press(KovraClientDialog::ID_DOWNLOAD), ExpectFile(target, &offered),
                  ExpectMessage("File downloaded"));
    EXPECT_EQ(readText(target), "content");
    // A photo is offered under its own name, not as a project.
    EXPECT_EQ(offered.title, "Save file");
    EXPECT_EQ(offered.name, "photo.jpg");
    EXPECT_EQ(offered.wildcard, "All files (*)|*");
    // The dialog is hidden but not yet destroyed, so it may still be asked here; TearDown destroys
    // it.
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(KovraClientDialogTest, OpenProjectWithoutAnOpenProjectLoadsAtOnce)
{
    openLoggedIn();
    select({"House", "House.xsp"});
    ASSERT_EQ(dialog->downloadButton->GetLabel(), "Open Project");
    // Read before the press, because it is compared with the id the application state must hold
    // after loading.
    const std::string id = dialog->platformTree().selectedEntry().platformId;
    // No dialog is expected here: with no project open there is nothing to discard, so no question
    // is due.
    press(KovraClientDialog::ID_DOWNLOAD);
    ASSERT_TRUE(getAppState().project);
    EXPECT_EQ(getAppState().project->name, "House");
    EXPECT_EQ(getAppState().platformResourceId, id);
    EXPECT_FALSE(dialog->IsShown());
    // The project is set by the time the press returns, but the event may still wait in the queue,
    // so the loop is pumped until the frame has counted it.
    EXPECT_TRUE(pumpEventsUntil([&] { return projectsLoaded == 1; }));
}

TEST_F(KovraClientDialogTest, OpenProjectAsksBeforeDiscardingTheOpenOne)
{
    // Keeping a second shared pointer lets the test compare identity: after "No", the state must
    // hold this very object and not an equal copy.
    auto current = std::make_shared<bg::Project>("Open");
    getAppState().project = current;
    openLoggedIn();
    select({"House", "House.xsp"});
    wxTEST_DIALOG(press(KovraClientDialog::ID_DOWNLOAD), ExpectMessage("Discard current project", wxNO));
    EXPECT_EQ(getAppState().project, current);
    EXPECT_FALSE(dialog->IsShown());

    // Answering "No" closes the dialog as well. Showing it again keeps the same selection, so the
    // second press concerns the same file.
    dialog->Show();
    wxTEST_DIALOG(press(KovraClientDialog::ID_DOWNLOAD), ExpectMessage("Discard current project", wxYES));
    ASSERT_TRUE(getAppState().project);
    EXPECT_EQ(getAppState().project->name, "House");
    EXPECT_TRUE(pumpEventsUntil([&] { return projectsLoaded == 1; }));
}

TEST_F(KovraClientDialogTest, OpeningAFileThatIsNoProjectKeepsTheOpenProject)
{
    platform.put("House/broken.xsp", "not a project");
    auto current = std::make_shared<bg::Project>("Open");
    getAppState().project = current;
    getAppState().platformResourceId = "earlier";
    openLoggedIn();
    select({"House", "broken.xsp"});
    wxTEST_DIALOG(press(KovraClientDialog::ID_DOWNLOAD), ExpectMessage("Discard current project", wxYES),
                  ExpectMessage("is not a Kovra project"));
    // Loading has to succeed before anything is replaced. Although the user agreed to discard the
    // project, both it and its platform id stay as they were.
    EXPECT_EQ(getAppState().project, current);
    EXPECT_EQ(getAppState().platformResourceId, "earlier");
    // An absent event can only be tested by giving a stray one time to arrive; without the pumping
    // the count would be zero in any case.
    pumpEvents(50);
    EXPECT_EQ(projectsLoaded, 0);
}

// A project file far larger than any project is refused before it is read,
// with the reason; the open project stays.
TEST_F(KovraClientDialogTest, AProjectFileTooLargeIsRefusedBeforeItIsRead)
{
    platform.put("House/Huge.xsp", "");
    // Extends the empty file to 3 × 2^30 = 3221225472 bytes, shown as "3.0 GB", without writing
    // any content. The LL suffix is needed because the shifted value does not fit in a 32-bit int.
    std::filesystem::resize_file(platform.root() / "House" / "Huge.xsp", 3LL << 30);
    auto current = std::make_shared<bg::Project>("Open");
    getAppState().project = current;
    openLoggedIn();
    select({"House", "Huge.xsp"});
    wxTEST_DIALOG(press(KovraClientDialog::ID_DOWNLOAD), ExpectMessage("Discard current project", wxYES),
                  ExpectMessage("\"Huge.xsp\" is 3.0 GB; Kovra takes files of up to 256 MB"));
    EXPECT_EQ(getAppState().project, current);
}

// Names that look alike, or hold invisible characters or bytes that are no
// UTF-8, are shown so that they can be told apart; the platform keeps them.
TEST_F(KovraClientDialogTest, NamesThatLookAlikeAreShownApart)
{
    platform.put("Look/Plan.xsp");
    // The two bytes D0 B0 are the Cyrillic letter U+0430, which looks like a Latin "a". A hex
    // escape takes in every hex digit that follows, so the next character in these literals must
    // not be one; "n", "p" and "." are fine.
    platform.put("Look/Pl\xD0\xB0n.xsp");
    platform.put("Look/plan\xE2\x80\xAEpsx.exe");
    platform.put("Look/bad\xFF.txt");
    openLoggedIn();
    // The order follows the stored names without regard to case. Sorted by the shown text,
    // "Pl<U+0430>n.xsp" would come before "Plan.xsp", since "<" precedes "a".
    EXPECT_EQ(childNames(tree, row({"Look"})),
              (std::vector<std::string>{"bad\\xFF.txt", "Plan.xsp", "plan<U+202E>psx.exe", "Pl<U+0430>n.xsp"}));
    select({"Look", "Pl<U+0430>n.xsp"});
    // The row is found by its shown text, but the entry behind it keeps the real bytes, which are
    // what the platform knows the file by.
    EXPECT_EQ(dialog->platformTree().selectedEntry().name, "Pl\xD0\xB0n.xsp");
    pumpEventsUntil([&] { return dialog->IsShownOnScreen(); });
    pumpEvents(100);
    takeScreenshot("platform-look-alike-names");
}

TEST_F(KovraClientDialogTest, RenameShowsTheNewNameOnlyWhenThePlatformTookIt)
{
    openLoggedIn();
    select({"House", "photo.jpg"});
    // The item is fetched before the rename, because afterwards the row can no longer be found
    // under "photo.jpg".
    const wxTreeListItem item = row({"House", "photo.jpg"});
    wxTEST_DIALOG(press(KovraClientDialog::ID_RENAME), ExpectTextEntry("front.jpg"));
    EXPECT_TRUE(platform.has("House/front.jpg"));
    EXPECT_EQ(tree->GetItemText(item, 0), "front.jpg");
    EXPECT_EQ(dialog->platformTree().findEntry(item).name, "photo.jpg") << "entries keep the name they were added with";

    // House.xsp already exists in the same folder, so the platform refuses the name and the row
    // must keep the text from the first rename.
    wxTEST_DIALOG(press(KovraClientDialog::ID_RENAME), ExpectTextEntry("House.xsp"), ExpectMessage("House.xsp"));
    EXPECT_EQ(tree->GetItemText(item, 0), "front.jpg");
    EXPECT_TRUE(platform.has("House/front.jpg"));
}

TEST_F(KovraClientDialogTest, DeletingAnAssetRemovesItsRowsAndTheirEntries)
{
    openLoggedIn();
    select({"House"});
    wxTEST_DIALOG(press(KovraClientDialog::ID_DELETE), ExpectMessage("Confirm delete?", wxNO));
    EXPECT_TRUE(platform.has("House"));

    wxTEST_DIALOG(press(KovraClientDialog::ID_DELETE), ExpectMessage("Confirm delete?", wxYES));
    EXPECT_FALSE(platform.has("House"));
    EXPECT_EQ(childNames(tree, tree->GetRootItem()), std::vector<std::string>{"Empty"});
    const PlatformTree& repository = dialog->platformTree();
    EXPECT_EQ(repository.getAssets().size(), 1u);
    // The seeded folders and resources all lay beneath House, so deleting it must leave none,
    // including those of nested rows such as Old and draft.txt.
    EXPECT_TRUE(repository.getFolders().empty());
    EXPECT_TRUE(repository.getResources().empty());

    // Rows added afterwards answer with their own entries only.
    select({"Empty"});
    for (const char* name : {"a", "b", "c", "d"})
        wxTEST_DIALOG(press(PlatformTree::ID_NEW_FOLDER), ExpectTextEntry(name));
    for (wxTreeListItem child = tree->GetFirstChild(row({"Empty"})); child.IsOk(); child = tree->GetNextSibling(child)) {
        // A new row may get the same handle as a deleted one. An entry left behind by the deletion
        // could then answer for the new row, which the comparison of kind and name would show.
        const PlatformEntry entry = repository.findEntry(child);
        EXPECT_EQ(entry.kind, "Folder");
        EXPECT_EQ(entry.name, tree->GetItemText(child, 0).utf8_string());
    }
}

TEST_F(KovraClientDialogTest, OpenedWhileLoggedOutTheTreeIsEmpty)
{
    open();
    EXPECT_FALSE(tree->GetFirstChild(tree->GetRootItem()).IsOk());
    // The command can be pressed while logged out: the name is asked for first, then the failure
    // is shown as a message and nothing is created.
    wxTEST_DIALOG(press(PlatformTree::ID_NEW_PROJECT), ExpectTextEntry("Garden"), ExpectMessage(""));
    EXPECT_FALSE(platform.has("Garden"));
}

TEST(PlatformRules, ExtensionsAndNames)
{
    EXPECT_EQ(lastExtension("a.b.xsp"), "xsp");
    EXPECT_EQ(lastExtension("xsp"), "xsp");
    // A closing point leaves an empty extension, unlike a name with no point at all, which is
    // returned whole.
    EXPECT_EQ(lastExtension("a."), "");
    EXPECT_TRUE(isRequirementFileName("House_Rooms.old.csv"));
    EXPECT_FALSE(isRequirementFileName("House_Rooms.csv.bak"));
    EXPECT_FALSE(isProjectFileName("House.XSP"));
    // The name is cut at the first point while the extension starts after the last one, so the
    // "old" in House_Rooms.old.csv belongs to neither part.
    EXPECT_EQ(nameBeforeFirstPoint("House_Rooms.old.csv"), "House_Rooms");
    EXPECT_EQ(nameBeforeFirstPoint("Rooms"), "Rooms");
}

} // namespace

namespace {

using namespace kovra_test;

// The dialog against Apache's WebDAV share on loopback, the account in a
// netrc file written for the test.
TEST(KovraClientDialogOnWebDav, ConnectLogsInAndShowsTheShare)
{
    ScratchFolder scratch;
    DavServer server;
    writeText(scratch.file("netrc"), server.netrcLine());
    ::setenv("KOVRA_NETRC", scratch.file("netrc").c_str(), 1);
    ::unsetenv("KOVRA_PLATFORM_URL");
    // The share is filled directly on disk, so the listing shown after login can only have come
    // through the server.
    const std::filesystem::path share = server.shareFolder();
    std::filesystem::create_directories(share / "House" / "Plans" / "Old");
    writeText((share / "House" / "House.xsp").string(), projectFileText("House"));
    writeText((share / "House" / "Plans" / "notes.txt").string(), "notes");
    writeText((share / "House" / "Plans" / "Old" / "draft.txt").string(), "draft");
    std::filesystem::create_directories(share / "Garden");

    // Built after the environment variables are set, so that the client meets the test's account
    // file from the start.
    KovraClient::cKovraClient client(scratch.file("default"));
    std::vector<std::string> launched;
    // There is no parent window here, and both the client and the list of addresses are locals
    // that the dialog refers to. It must therefore be gone before this test returns.
    auto* dialog = new KovraClientDialog(nullptr, &client, nullptr, KovraClientDialog::MODE_BROWSE,
                                         [&](const std::string& url) { launched.push_back(url); });
    dialog->baseUrl = server.filesUrl();
    dialog->Show();
    pumpEventsUntil([&] { return dialog->IsShownOnScreen(); });
    takeScreenshot("platform-dialog-before-login");

    // A login that is not confirmed changes nothing.
    wxTEST_DIALOG(pressButton(dialog, KovraClientDialog::ID_CONNECT), ExpectMessage("Please log in", wxCANCEL));
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(dialog->userLabel->GetLabel(), "Not logged in");
    wxTEST_DIALOG(pressButton(dialog, KovraClientDialog::ID_CONNECT), ExpectMessage("Please log in", wxOK));
    EXPECT_TRUE(client.isConnected());
    // Both attempts opened the login address, the cancelled one too. A folder platform opens none.
    EXPECT_EQ(launched.size(), 2u);
    EXPECT_EQ(dialog->userLabel->GetLabel(), server.user());
    wxTreeListCtrl* tree = dialog->tree;
    EXPECT_EQ(childNames(tree, tree->GetRootItem()), (std::vector<std::string>{"Garden", "House"}));
    EXPECT_EQ(childNames(tree, rowAt(tree, {"House"})), (std::vector<std::string>{"Plans", "House.xsp"}));
    EXPECT_EQ(childNames(tree, rowAt(tree, {"House", "Plans", "Old"})), std::vector<std::string>{"draft.txt"});
    selectRow(tree, rowAt(tree, {"House", "House.xsp"}));
    EXPECT_TRUE(buttonEnabled(dialog, KovraClientDialog::ID_DOWNLOAD));
    EXPECT_EQ(dialog->downloadButton->GetLabel(), "Open Project");
    pumpEvents(100);
    takeScreenshot("platform-dialog-after-login");

    pressButton(dialog, KovraClientDialog::ID_DISCONNECT);
    EXPECT_FALSE(client.isConnected());
    dialog->Destroy();
    // Lets the queued deletion run while client and launched are still in scope.
    pumpEvents(20);
    ::unsetenv("KOVRA_NETRC");
}

} // namespace
