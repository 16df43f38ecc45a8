// Saving the open project and its IFC model to the platform, and moving
// requirement sets to and from it, on a platform kept in a scratch folder;
// once more end to end against Apache's WebDAV share on loopback.

#include "PlatformDialogSupport.h"
#include "ProposalTesting.h"

#include "app/AppState.h"
#include "requirements/DiagramCtrl.h"
#include "app/Events.h"
#include "model/InnerContours.h"
#include "platformui/KovraClientDialog.h"
#include "platformui/RequirementPlatformDialog.h"
#include "requirements/RequirementSetPane.h"

#include "model/Project.h"
#include "model/Proposal.h"
#include "model/Requirement.h"
#include "model/RequirementFile.h"
#include "support/ExternalTool.h"
#include "support/ModelFixtures.h"

#include <wx/checklst.h>
#include <wx/dataview.h>
#include <wx/frame.h>

#include <functional>
#include <sstream>

namespace {

using namespace kovra_test;

// Lists the regular files directly in the folder, without subfolders. They are sorted because
// directory iteration has no fixed order, so expected lists must be in byte order: "House (2).xsp"
// comes before "House.xsp", as a space sorts before a point, and capitals come before "notes.txt".
std::vector<std::string> filesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The whole project as text, so that two projects can be compared in one step; callers mask the
// ids first.
std::string projectText(const bg::Project& project)
{
    std::stringstream out;
    project.saveToStream(out);
    return out.str();
}

// What IfcOpenShell, the reader of the export tests, makes of an IFC file:
// its schema, the author in its header and how many storeys and spaces it
// holds, one a line; the reader's complaint when it cannot read the file.
std::string ifcSummary(const std::string& path)
{
    // The script holds line breaks, parentheses and single quotes, so it is passed through
    // shellQuote, like the path, to reach python3 as one argument.
    const std::string script = "import sys, ifcopenshell\n"
                               "f = ifcopenshell.open(sys.argv[1])\n"
                               "print(f.schema)\n"
                               "print(f.header.file_name.author[0])\n"
                               "print(len(f.by_type('IfcBuildingStorey')))\n"
                               "print(len(f.by_type('IfcSpace')))\n";
    return testsupport::runCommand("python3 -c " + testsupport::shellQuote(script) + " " +
                                   testsupport::shellQuote(path))
        .output;
}

// Answers the requirement-set dialog with what the function does to it.
class ExpectSetsDialog : public wxExpectModalBase<RequirementPlatformDialog, ExpectSetsDialog> {
public:
    explicit ExpectSetsDialog(std::function<int(RequirementPlatformDialog&)> answer) : answer(std::move(answer)) {}

protected:
    // Called in place of the modal loop; the value returned is what the caller of ShowModal
    // receives.
    int OnInvoked(RequirementPlatformDialog* dialog) const override { return answer(*dialog); }

private:
    std::function<int(RequirementPlatformDialog&)> answer;
};

// The open project "House" (a solved proposal), an owner window, the save
// dialog and the moves a user makes on it, on either platform.
template <typename Platform>
class SaveDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto project = bg::Project::load(dataFile("solved-house.xsp"));
        // The expected file names build on this name: House.xsp, House.ifc and, for a set called
        // Rooms, House_Rooms.csv.
        project->name = "House";
        // As the main window does with a project it loads.
        recomputeInnerContours(project.get());
        getAppState().project = project;
        // An empty id marks a project without a platform copy, for which saving asks no overwrite
        // question.
        getAppState().platformResourceId.clear();
        frame = new wxFrame(nullptr, wxID_ANY, "Owner");
        frame->Show();
        platform.login();
    }

    void TearDown() override
    {
        // Tests that use only the requirement-set dialog have no save dialog, so it may be null
        // here.
        if (dialog)
            dialog->Destroy();
        frame->Destroy();
        // The windows really go only when events run, so the temporary folder is checked after
        // this.
        pumpEvents(20);
        EXPECT_TRUE(platform.temporaryFolderEmpty()) << "a temporary file was left behind";
        getAppState().project.reset();
        getAppState().platformResourceId.clear();
    }

    // A fresh save dialog, as the main window makes one per command.
    void open()
    {
        if (dialog)
            dialog->Destroy();
        dialog = new KovraClientDialog(frame, platform.client.get(), nullptr, KovraClientDialog::MODE_SAVE);
        dialog->Show();
        // The tree belongs to the current dialog. Row items fetched before a call to open() belong
        // to the previous tree and must be looked up again.
        tree = dialog->tree;
    }
    // Selects the row reached by the names from the top level down, as {"House", "Plans"}. The
    // ASSERT leaves only this function when no such row exists, so the test body goes on with the
    // selection it had.
    void select(std::initializer_list<std::string> names)
    {
        const wxTreeListItem item = rowAt(tree, names);
        ASSERT_TRUE(item.IsOk());
        selectRow(tree, item);
    }
    // Entry 0 of the list is the project file and entry 1 the IFC model. Both are set each time,
    // so the result does not depend on what was ticked before.
    void tick(bool projectFile, bool ifcFile)
    {
        dialog->fileTypes->Check(0, projectFile);
        dialog->fileTypes->Check(1, ifcFile);
    }
    void save() { pressButton(dialog, KovraClientDialog::ID_SAVE); }
    // Reads the file from the platform's folder, not through the client, and returns the name kept
    // inside it. That name is apart from the file name: a copy saved as Variant.xsp still gives
    // "House".
    std::string storedProjectName(const std::string& path)
    {
        return bg::Project::load((platform.root() / path).string())->name;
    }

    // The requirement-set dialog over the owner window, shown.
    RequirementPlatformDialog* openSets(const std::shared_ptr<bg::RequirementSet>& set, int mode)
    {
        // The test that opens this dialog destroys it itself, as TearDown knows only the save
        // dialog.
        auto* sets = new RequirementPlatformDialog(frame, platform.client.get(), nullptr, set, mode);
        sets->Show();
        return sets;
    }

    // The dialogs hold a plain pointer to the platform's client. TearDown destroys them while this
    // member is still alive.
    Platform platform;
    wxFrame* frame = nullptr;
    KovraClientDialog* dialog = nullptr;
    wxTreeListCtrl* tree = nullptr;
};

// Requirement-file rows read back compare equal to the set's requirements.
void expectSameRequirements(const bg::RequirementSet& read, const bg::RequirementSet& written)
{
    // A differing count ends the check here, since the loop indexes both lists by the written
    // set's size. The set names are left out because an import takes the name from the file:
    // "Rooms" comes back as "House_Rooms".
    ASSERT_EQ(read.requirements.size(), written.requirements.size());
    for (size_t k = 0; k < written.requirements.size(); ++k) {
        const bg::Requirement& mine = *written.requirements[k];
        const bg::Requirement& back = *read.requirements[k];
        EXPECT_EQ(back.index, mine.index) << k;
        EXPECT_EQ(back.name, mine.name) << k;
        EXPECT_EQ(back.roomType, mine.roomType) << k;
        // The area must come back to the last few bits, while the lengths below may differ by up
        // to a millionth.
        EXPECT_DOUBLE_EQ(back.area, mine.area) << k;
        EXPECT_NEAR(back.minLength, mine.minLength, 1e-6) << k;
        EXPECT_NEAR(back.maxWidth, mine.maxWidth, 1e-6) << k;
        EXPECT_EQ(back.level, mine.level) << k;
        EXPECT_EQ(back.adjacency, mine.adjacency) << k;
    }
}

// Runs the save dialog on a platform that is a plain folder with House (holding Plans and
// notes.txt) and Other. Tests can change files there behind the client's back, as another user
// would.
class PlatformSaveTest : public SaveDialogTest<FolderPlatform> {
protected:
    void SetUp() override
    {
        // The folders and the file exist before the base class logs in.
        platform.folder("House/Plans");
        platform.folder("Other");
        platform.put("House/notes.txt");
        SaveDialogTest::SetUp();
    }

    // Stores the project once, in House, so that it has a platform copy.
    void saveOnce()
    {
        // Relies on the project having no id and House having no House.xsp, so that no question
        // comes up. The dialog stays until the next open() replaces it.
        open();
        select({"House"});
        save();
        ASSERT_TRUE(platform.has("House/House.xsp"));
        ASSERT_FALSE(getAppState().platformResourceId.empty());
    }
};

TEST_F(PlatformSaveTest, AProjectNeverStoredIsSavedWithoutAQuestion)
{
    open();
    EXPECT_TRUE(dialog->fileTypes->IsChecked(0));
    EXPECT_FALSE(dialog->fileTypes->IsChecked(1));
    // A file is selected, not a folder: the project must go into the folder that holds the file.
    select({"House", "notes.txt"});
    save();
    EXPECT_EQ(filesIn(platform.root() / "House"), (std::vector<std::string>{"House.xsp", "notes.txt"}));
    EXPECT_EQ(storedProjectName("House/House.xsp"), "House");
    // The id in the application state must be that of the row the save added to the tree, since a
    // later overwrite finds the copy by it.
    const PlatformEntry row = dialog->platformTree().findEntry(rowAt(tree, {"House", "House.xsp"}));
    EXPECT_EQ(getAppState().platformResourceId, row.platformId);
    EXPECT_FALSE(row.date.empty());
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(PlatformSaveTest, OverwriteReplacesTheCopyInItsOwnFolder)
{
    saveOnce();
    const std::string oldId = getAppState().platformResourceId;
    // The added set makes the project differ from its stored copy, so the equal counts below show
    // that the new content was uploaded.
    getAppState().project->addRequirementSet(makeRequirementSet({makeRequirement(0, "Den", 9)}, "Later"));
    open();
    EXPECT_EQ(dialog->platformTree().selectedEntry().platformId, oldId) << "the project's file starts selected";
    pumpEventsUntil([&] { return dialog->IsShownOnScreen(); });
    pumpEvents(100);
    takeScreenshot("platform-save-dialog");
    wxTEST_DIALOG(save(), ExpectMessage("Overwrite current project", wxYES));
    EXPECT_EQ(filesIn(platform.root() / "House"), (std::vector<std::string>{"House.xsp", "notes.txt"}));
    auto stored = bg::Project::load((platform.root() / "House/House.xsp").string());
    EXPECT_EQ(stored->requirementSets.size(), getAppState().project->requirementSets.size());
    // An overwrite gives the project a new id, so the state must follow it; the old one no longer
    // names the copy.
    EXPECT_NE(getAppState().platformResourceId, oldId);
    // This is the order of the tree, not of filesIn: the folder first, then the files, with the
    // replaced file's new row at the end.
    EXPECT_EQ(childNames(tree, rowAt(tree, {"House"})), (std::vector<std::string>{"Plans", "notes.txt", "House.xsp"}));
}

// Someone else has saved over the project's file since it was opened:
// "Overwrite" asks, Cancel stores nothing, and "Save as New Copy" stores the
// project beside the other copy, which is kept.
TEST_F(PlatformSaveTest, AnOverwriteOfACopyChangedByOthersAsksAndKeepsIt)
{
    saveOnce();
    // Written straight into the folder, so the client learns of the change only when it next asks
    // the platform.
    platform.put("House/House.xsp", "someone else's");
    open();
    std::string question;
    // The first answer agrees to overwrite; the second dialog is the warning, whose text is kept
    // for the check below and which is answered with No, that is Cancel.
    wxTEST_DIALOG(save(), ExpectMessage("Overwrite current project", wxYES),
                  KeepMessage(&question, wxID_NO, "platform-changed-copy-question"));
    EXPECT_NE(question.find("\"House.xsp\" has been changed on the platform since it was opened"),
              std::string::npos)
        << question;
    EXPECT_EQ(filesIn(platform.root() / "House"), (std::vector<std::string>{"House.xsp", "notes.txt"}));
    EXPECT_EQ(platform.read("House/House.xsp"), "someone else's");
    EXPECT_TRUE(dialog->IsShown());

    // Yes to the warning now means a new copy. As House.xsp is taken, the name gets " (2)" and a
    // last message tells the user so.
    wxTEST_DIALOG(save(), ExpectMessage("Overwrite current project", wxYES),
                  ExpectMessage("has been changed on the platform", wxYES), ExpectMessage("House (2).xsp"));
    EXPECT_EQ(filesIn(platform.root() / "House"),
              (std::vector<std::string>{"House (2).xsp", "House.xsp", "notes.txt"}));
    EXPECT_EQ(platform.read("House/House.xsp"), "someone else's");
    EXPECT_EQ(storedProjectName("House/House (2).xsp"), "House");
    const PlatformEntry stored = dialog->platformTree().findEntry(rowAt(tree, {"House", "House (2).xsp"}));
    // From here on the project belongs to the new copy, so the next overwrite would not touch the
    // other one.
    EXPECT_EQ(getAppState().platformResourceId, stored.platformId);
    EXPECT_TRUE(rowAt(tree, {"House", "House.xsp"}).IsOk()) << "the other copy keeps its row";
}

// After logging in again the project's copy is one this login has not
// read: "Overwrite" asks as for a changed copy, and a new copy keeps the old.
TEST_F(PlatformSaveTest, AnOverwriteAfterANewLoginAsksAndKeepsTheOldCopy)
{
    saveOnce();
    const std::string before = platform.read("House/House.xsp");
    // The application state keeps the project's id across the logout, but the client no longer
    // knows in what state it last saw the file, so it cannot tell whether others changed it.
    platform.client->logout();
    platform.login();
    open();
    select({"House"});
    wxTEST_DIALOG(save(), ExpectMessage("Overwrite current project", wxYES),
                  ExpectMessage("not known to this login", wxYES), ExpectMessage("House (2).xsp"));
    EXPECT_EQ(filesIn(platform.root() / "House"),
              (std::vector<std::string>{"House (2).xsp", "House.xsp", "notes.txt"}));
    EXPECT_EQ(platform.read("House/House.xsp"), before);
}

TEST_F(PlatformSaveTest, OverwriteIntoAnotherFolderRemovesTheOldCopyWhereItWas)
{
    saveOnce();
    open();
    // Overwriting with another folder selected amounts to a move: the project is stored in Other,
    // and the copy in House is removed with its row.
    select({"Other"});
    wxTEST_DIALOG(save(), ExpectMessage("Overwrite current project", wxYES));
    EXPECT_EQ(filesIn(platform.root() / "Other"), std::vector<std::string>{"House.xsp"});
    EXPECT_EQ(filesIn(platform.root() / "House"), std::vector<std::string>{"notes.txt"});
    EXPECT_FALSE(rowAt(tree, {"House", "House.xsp"}).IsOk());
}

TEST_F(PlatformSaveTest, AFailedUploadKeepsTheOldCopyAndTheStatesId)
{
    saveOnce();
    const std::string oldId = getAppState().platformResourceId;
    const std::string before = platform.read("House/House.xsp");
    open();
    select({"House", "Plans"});
    // The folder goes after the dialog has read the tree, so its row can still be selected and the
    // failure comes from the upload itself. The old copy may be removed only after an upload has
    // succeeded, or this would lose the project.
    std::filesystem::remove_all(platform.root() / "House" / "Plans");
    wxTEST_DIALOG(save(), ExpectMessage("Overwrite current project", wxYES), ExpectMessage("Plans"));
    EXPECT_EQ(platform.read("House/House.xsp"), before);
    EXPECT_EQ(getAppState().platformResourceId, oldId);
    EXPECT_TRUE(dialog->IsShown());
}

TEST_F(PlatformSaveTest, RenameKeepsTheOldCopyAndCancelSavesNothing)
{
    saveOnce();
    open();
    // The question has three answers: Yes overwrites, No asks for a new name and Cancel gives up
    // with the dialog still open.
    wxTEST_DIALOG(save(), ExpectMessage("Overwrite current project", wxCANCEL));
    EXPECT_EQ(filesIn(platform.root() / "House"), (std::vector<std::string>{"House.xsp", "notes.txt"}));
    EXPECT_TRUE(dialog->IsShown());

    const std::string oldId = getAppState().platformResourceId;
    // The name is typed without an extension; the dialog adds .xsp. The project inside keeps its
    // own name, and the old copy stays because this is no overwrite.
    wxTEST_DIALOG(save(), ExpectMessage("Overwrite current project", wxNO), ExpectTextEntry("Variant"));
    EXPECT_EQ(filesIn(platform.root() / "House"), (std::vector<std::string>{"House.xsp", "Variant.xsp", "notes.txt"}));
    EXPECT_EQ(storedProjectName("House/Variant.xsp"), "House");
    EXPECT_NE(getAppState().platformResourceId, oldId);
}

TEST_F(PlatformSaveTest, ANameTakenByAnotherFileKeepsBothAndSaysSo)
{
    // This file is not the project's copy, so a rename to the same name must go round it, as "Copy
    // (2).xsp", and not replace it.
    platform.put("Other/Copy.xsp", "someone else's");
    saveOnce();
    open();
    select({"Other"});
    wxTEST_DIALOG(save(), ExpectMessage("Overwrite current project", wxNO), ExpectTextEntry("Copy"),
                  ExpectMessage("Copy (2).xsp"));
    EXPECT_EQ(platform.read("Other/Copy.xsp"), "someone else's");
    EXPECT_EQ(storedProjectName("Other/Copy (2).xsp"), "House");
    EXPECT_TRUE(rowAt(tree, {"Other", "Copy (2).xsp"}).IsOk());
}

TEST_F(PlatformSaveTest, IfcFileAloneKeepsThePlatformId)
{
    saveOnce();
    const std::string id = getAppState().platformResourceId;
    open();
    // House.xsp starts selected, so the model lands beside it in House. The overwrite question
    // still comes, although the project file itself is not saved.
    tick(false, true);
    wxTEST_DIALOG(save(), ExpectMessage("Overwrite current project", wxYES));
    EXPECT_EQ(filesIn(platform.root() / "House"), (std::vector<std::string>{"House.ifc", "House.xsp", "notes.txt"}));
    const std::string ifc = platform.read("House/House.ifc");
    // Finding the text at position 0 means the file begins with the STEP header.
    EXPECT_EQ(ifc.rfind("ISO-10303-21;", 0), 0u);
    EXPECT_NE(ifc.find("FILE_SCHEMA(('IFC4'))"), std::string::npos);
    EXPECT_NE(ifc.find(platform.client->getLogginUser().name), std::string::npos) << "the author";
    // The id stands for the project file, so storing only the model must leave it alone.
    EXPECT_EQ(getAppState().platformResourceId, id);
}

TEST_F(PlatformSaveTest, NoSelectionIsAskedForAfterTheQuestion)
{
    open();
    // A default-made item is no row, so this clears the selection the dialog started with.
    selectRow(tree, wxTreeListItem());
    wxTEST_DIALOG(save(), ExpectMessage("Please select a location"));
    EXPECT_EQ(filesIn(platform.root() / "House"), std::vector<std::string>{"notes.txt"});
    EXPECT_TRUE(dialog->IsShown());

    saveOnce();
    open();
    selectRow(tree, wxTreeListItem());
    // For a project with a platform copy the overwrite question comes first, and only then is the
    // missing location noticed.
    wxTEST_DIALOG(save(), ExpectMessage("Overwrite current project", wxYES), ExpectMessage("Please select a location"));
    EXPECT_TRUE(dialog->IsShown());
}

TEST_F(PlatformSaveTest, NeitherItemTickedClosesWithoutUploading)
{
    open();
    select({"Other"});
    tick(false, false);
    // With nothing to store the command simply ends: no message and no file, and the dialog
    // closes.
    save();
    EXPECT_TRUE(filesIn(platform.root() / "Other").empty());
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(PlatformSaveTest, AFirstProposalWithoutBuildingSkipsTheIfcFile)
{
    // The model is made from the first proposal. Putting an empty one ahead of the solved one
    // leaves it without a building, which is no failure: the user is told and the project is
    // stored without House.ifc.
    getAppState().project->proposals.push_front(std::make_shared<bg::Proposal>("Empty"));
    open();
    select({"Other"});
    tick(true, true);
    wxTEST_DIALOG(save(), ExpectMessage("no building"));
    EXPECT_EQ(filesIn(platform.root() / "Other"), std::vector<std::string>{"House.xsp"});
}

// A model the export refuses (a floor without an outline) stores nothing,
// not even the project, and the notice names the floor and the way out.
TEST_F(PlatformSaveTest, AModelThatCannotBeWrittenStoresNothingAndSaysWhy)
{
    // Here the building exists but one floor has lost its outline, so writing the model fails. It
    // must therefore be written before anything is uploaded, or the project would already be
    // stored when the notice comes.
    getAppState().project->proposals.front()->building->floors.front()->contour.clear();
    open();
    select({"Other"});
    tick(true, true);
    wxTEST_DIALOG(save(), ExpectMessage("Nothing was saved: the IFC model cannot be written. The floor on level 0"));
    EXPECT_TRUE(filesIn(platform.root() / "Other").empty());
    EXPECT_TRUE(getAppState().platformResourceId.empty());
    EXPECT_TRUE(dialog->IsShown());

    // The way out, in the same dialog: with the IFC item unticked the project alone is stored.
    tick(true, false);
    save();
    EXPECT_EQ(filesIn(platform.root() / "Other"), std::vector<std::string>{"House.xsp"});
}

// The requirement-set dialog on the same platform.
using RequirementPlatformTest = PlatformSaveTest;

TEST_F(RequirementPlatformTest, ASetIsSavedAsProjectAndSetNameAndImportedAgain)
{
    // The file name joins project and set as "House_Rooms.csv". On import the set takes the file
    // name without its extension, so it comes back as "House_Rooms".
    auto rooms = makeRequirementSet({makeRequirement(0, "Living", 24), makeRequirement(1, "Kitchen", 11)}, "Rooms");
    auto* sets = openSets(rooms, RequirementPlatformDialog::MODE_SAVE);
    EXPECT_TRUE(buttonEnabled(sets, RequirementPlatformDialog::ID_SAVE));
    selectRow(sets->tree, rowAt(sets->tree, {"House", "notes.txt"}));
    pumpEventsUntil([&] { return sets->IsShownOnScreen(); });
    pumpEvents(100);
    takeScreenshot("platform-requirement-dialog");
    wxTEST_DIALOG(pressButton(sets, RequirementPlatformDialog::ID_SAVE), ExpectMessage("File successfully saved."));
    EXPECT_TRUE(platform.has("House/House_Rooms.csv"));
    EXPECT_TRUE(rowAt(sets->tree, {"House", "House_Rooms.csv"}).IsOk());
    EXPECT_EQ(sets->GetReturnCode(), wxID_OK);
    sets->Destroy();

    // The dialog fills this very set, so the test sees the imported rooms without fetching a
    // result.
    auto imported = std::make_shared<bg::RequirementSet>();
    sets = openSets(imported, RequirementPlatformDialog::MODE_IMPORT);
    EXPECT_FALSE(buttonEnabled(sets, RequirementPlatformDialog::ID_SAVE));
    selectRow(sets->tree, rowAt(sets->tree, {"House", "House_Rooms.csv"}));
    EXPECT_TRUE(buttonEnabled(sets, RequirementPlatformDialog::ID_IMPORT));
    wxTEST_DIALOG(pressButton(sets, RequirementPlatformDialog::ID_IMPORT), ExpectMessage("File imported"));
    EXPECT_EQ(imported->name, "House_Rooms");
    expectSameRequirements(*imported, *rooms);
    EXPECT_EQ(sets->GetReturnCode(), wxID_OK);
    sets->Destroy();
}

TEST_F(RequirementPlatformTest, AMalformedFileLeavesTheSetAsItWas)
{
    // The row has two columns, too few for a requirement. The file must be read completely before
    // the set is changed, otherwise the failed import would leave it renamed or emptied.
    platform.put("House/broken.csv", "Index;Name\n1;only two\n");
    auto rooms = makeRequirementSet({makeRequirement(0, "Living", 24)}, "Rooms");
    auto* sets = openSets(rooms, RequirementPlatformDialog::MODE_IMPORT);
    selectRow(sets->tree, rowAt(sets->tree, {"House", "broken.csv"}));
    wxTEST_DIALOG(pressButton(sets, RequirementPlatformDialog::ID_IMPORT), ExpectMessage("broken"));
    EXPECT_EQ(rooms->name, "Rooms");
    ASSERT_EQ(rooms->requirements.size(), 1u);
    EXPECT_EQ(rooms->requirements[0]->name, "Living");
    EXPECT_TRUE(sets->IsShown());
    sets->Destroy();
}

// "Import" also works in the dialog the requirement page opens to save its
// set; the page then shows the rooms the file brought.
TEST_F(RequirementPlatformTest, AnImportFromTheRequirementPageShowsTheImportedRooms)
{
    // The neighbours are given from both sides: Hall names Study, Study names Hall and Bath, Bath
    // names Study. That makes 1 + 2 + 1 = 4 entries, the four edges expected in the diagram below.
    auto stored = makeRequirementSet({makeRequirement(0, "Hall", 8, 0, {1}), makeRequirement(1, "Study", 10, 0, {0, 2}),
                                      makeRequirement(2, "Bath", 6, 0, {1})},
                                     "Stored");
    // Written straight into the platform's folder, so the import does not depend on a save through
    // the dialog.
    bg::exportRequirementsCsv(stored, (platform.root() / "House" / "House_Stored.csv").string());
    auto rooms = makeRequirementSet({makeRequirement(0, "Living", 24)}, "Rooms");
    auto* page = new RequirementSetPane(frame, nullptr, rooms, makeRectBuilding(10, 10));
    page->client = platform.client.get();
    ASSERT_EQ(page->table->GetItemCount(), 1);
    std::string retitledTo;
    // The event carries a plain pointer to the set, so the name is copied while the event is
    // handled.
    frame->Bind(EVT_REQUIREMENT_SET_NAME_CHANGED, [&](wxCommandEvent& event) {
        retitledTo = static_cast<bg::RequirementSet*>(event.GetClientData())->name;
    });

    // The dialogs are listed in the order they appear. "File imported" comes up while the
    // requirement-set dialog is still being answered, yet it stands after it.
    wxTEST_DIALOG(page->saveRequirements(), ExpectMessage("Kovra Platform", wxYES),
                  ExpectSetsDialog([](RequirementPlatformDialog& sets) {
                      EXPECT_EQ(sets.mode, RequirementPlatformDialog::MODE_SAVE);
                      selectRow(sets.tree, rowAt(sets.tree, {"House", "House_Stored.csv"}));
                      pressButton(&sets, RequirementPlatformDialog::ID_IMPORT);
                      // Pressing the button has set the return code; passing it on lets the page
                      // go on as after a real modal dialog.
                      return sets.GetReturnCode();
                  }).Describe("the requirement-set dialog"),
                  ExpectMessage("File imported"));
    EXPECT_EQ(rooms->name, "House_Stored");
    std::vector<std::string> names;
    // Column 1 of the table holds the room names, in the order of the file.
    for (int row = 0; row < page->table->GetItemCount(); ++row)
        names.push_back(page->table->GetTextValue(static_cast<unsigned>(row), 1).utf8_string());
    EXPECT_EQ(names, (std::vector<std::string>{"Hall", "Study", "Bath"}));
    EXPECT_EQ(page->diagram->graph.nodes.size(), 3u);
    EXPECT_EQ(page->diagram->graph.edges.size(), 4u);
    // The import renamed the set: its page's tab is told to follow.
    pumpEvents(20);
    EXPECT_EQ(retitledTo, "House_Stored");
}

TEST_F(RequirementPlatformTest, OnlyRequirementFilesCanBeImported)
{
    // Only the last extension decides: rooms.old.csv can be imported, while rooms.csv.bak and a
    // folder cannot.
    platform.put("House/rooms.old.csv");
    platform.put("House/rooms.csv.bak");
    auto* sets = openSets(std::make_shared<bg::RequirementSet>(), RequirementPlatformDialog::MODE_IMPORT);
    selectRow(sets->tree, rowAt(sets->tree, {"House", "rooms.old.csv"}));
    EXPECT_TRUE(buttonEnabled(sets, RequirementPlatformDialog::ID_IMPORT));
    selectRow(sets->tree, rowAt(sets->tree, {"House", "rooms.csv.bak"}));
    EXPECT_FALSE(buttonEnabled(sets, RequirementPlatformDialog::ID_IMPORT));
    selectRow(sets->tree, rowAt(sets->tree, {"House"}));
    EXPECT_FALSE(buttonEnabled(sets, RequirementPlatformDialog::ID_IMPORT));
    sets->Destroy();
}

// End to end against Apache's WebDAV share: the files the commands store
// are read back from the server's folder and through the client.
class PlatformSaveOnWebDavTest : public SaveDialogTest<DavPlatform> {
protected:
    void SetUp() override
    {
        // The base class comes first here, because the folder is made through the client, which
        // must be logged in.
        SaveDialogTest::SetUp();
        platform.client->createAsset("House");
    }
};

TEST_F(PlatformSaveOnWebDavTest, TheProjectAndItsIfcModelAreStoredOnTheServer)
{
    open();
    select({"House"});
    // Both files go up in one save, with no question, as the project has no platform copy yet.
    tick(true, true);
    save();
    EXPECT_FALSE(dialog->IsShown());
    const std::filesystem::path house = platform.root() / "House";
    EXPECT_EQ(filesIn(house), (std::vector<std::string>{"House.ifc", "House.xsp"}));
    const bg::Project& mine = *getAppState().project;
    const auto stored = bg::Project::load((house / "House.xsp").string());
    EXPECT_EQ(stored->name, "House");
    // The texts are compared in full with the ids masked on both sides, so nothing but the ids may
    // differ.
    EXPECT_EQ(maskIds(projectText(*stored)), maskIds(projectText(mine)));
    EXPECT_EQ(getAppState().platformResourceId,
              dialog->platformTree().findEntry(rowAt(tree, {"House", "House.xsp"})).platformId);

    const auto& proposal = mine.proposals.front();
    // The five parts form the four lines ifcSummary prints: the schema, the login's user as
    // author, one storey for each floor and one space for each room.
    EXPECT_EQ(ifcSummary((house / "House.ifc").string()),
              "IFC4\n" + platform.user() + "\n" + std::to_string(proposal->building->floors.size()) + "\n" +
                  std::to_string(proposal->getRooms().size()) + "\n");
}

TEST_F(PlatformSaveOnWebDavTest, ARequirementSetIsSavedAndImportedAgain)
{
    // The rooms name each other as neighbours and one has a room type of its own, so these columns
    // are also checked on the way through the server.
    auto rooms = makeRequirementSet({makeRequirement(0, "Living", 24, 0, {1}),
                                     makeRequirement(1, "Kitchen", 11, 0, {0}, "Kitchen and cleaning")},
                                    "Rooms");
    auto* sets = openSets(rooms, RequirementPlatformDialog::MODE_SAVE);
    selectRow(sets->tree, rowAt(sets->tree, {"House"}));
    wxTEST_DIALOG(pressButton(sets, RequirementPlatformDialog::ID_SAVE), ExpectMessage("File successfully saved."));
    sets->Destroy();
    EXPECT_EQ(filesIn(platform.root() / "House"), std::vector<std::string>{"House_Rooms.csv"});

    auto imported = std::make_shared<bg::RequirementSet>();
    sets = openSets(imported, RequirementPlatformDialog::MODE_IMPORT);
    selectRow(sets->tree, rowAt(sets->tree, {"House", "House_Rooms.csv"}));
    wxTEST_DIALOG(pressButton(sets, RequirementPlatformDialog::ID_IMPORT), ExpectMessage("File imported"));
    EXPECT_EQ(sets->GetReturnCode(), wxID_OK);
    sets->Destroy();
    EXPECT_EQ(imported->name, "House_Rooms");
    expectSameRequirements(*imported, *rooms);
}

} // namespace

// Project and set names are free text read verbatim from project files: a
// name that would reach outside the staging folder or hide the file on the
// platform stores nothing, writes nothing outside, and says why.
struct HostileName {
    const char* row;
    std::string name; // "<outside>" stands for the absolute path of the outside file's stem
};

// The names cover climbing out by "..", replacing the folder by an absolute path, a file hidden by
// its leading point, and characters that split a name or a line. A backslash is an ordinary
// character in a Linux file name, yet it is refused as well.
std::vector<HostileName> hostileNames()
{
    return {{"two folders up", "../../outside/thesis"},
            {"absolute path", "<outside>"},
            {"parent", ".."},
            {"leading point", ".thesis"},
            {"backslash", "a\\b"},
            {"line break", "thesis\nold"}};
}

TEST_F(PlatformSaveTest, AProjectNameThatReachesOutsideStoresNothingAndWritesNothingOutside)
{
    const std::filesystem::path outside = platform.local("outside");
    std::filesystem::create_directories(outside);
    for (const HostileName& row : hostileNames()) {
        SCOPED_TRACE(row.row);
        // These are the files a name reaching outside would hit: "../../outside/thesis" with
        // ".xsp" added ends at thesis.xsp in that folder. They are written anew for each row, so
        // one row's damage does not show up in the next.
        for (const char* extension : {".xsp", ".ifc", "_Rooms.csv"})
            writeText((outside / (std::string("thesis") + extension)).string(), "mine");
        // The absolute path is known only at run time, so the table holds a marker that is
        // replaced here.
        const std::string name = row.name == "<outside>" ? (outside / "thesis").string() : row.name;
        getAppState().project->name = name;
        open();
        select({"House"});
        tick(true, true);
        wxTEST_DIALOG(save(), ExpectMessage("cannot be used"));

        auto rooms = makeRequirementSet({makeRequirement(0, "Living", 24)}, "Rooms");
        // The set's file name begins with the project's name, so the same name must be refused
        // here too, although "Rooms" itself is harmless.
        auto* sets = openSets(rooms, RequirementPlatformDialog::MODE_SAVE);
        selectRow(sets->tree, rowAt(sets->tree, {"House"}));
        wxTEST_DIALOG(pressButton(sets, RequirementPlatformDialog::ID_SAVE), ExpectMessage("cannot be used"));
        sets->Destroy();

        for (const char* extension : {".xsp", ".ifc", "_Rooms.csv"})
            EXPECT_EQ(readText((outside / (std::string("thesis") + extension)).string()), "mine") << extension;
        // Unchanged contents are not enough: a fourth file would mean that something was written
        // beside them.
        EXPECT_EQ(filesIn(outside).size(), 3u);
        EXPECT_EQ(filesIn(platform.root() / "House"), std::vector<std::string>{"notes.txt"});
        EXPECT_TRUE(getAppState().platformResourceId.empty());
        // Lets the destroyed dialog go before the temporary folder is checked, within each row, so
        // that a leftover is reported under the name that caused it.
        pumpEvents(5);
        EXPECT_TRUE(platform.temporaryFolderEmpty());
    }
}
