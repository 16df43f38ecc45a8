// One contract for both kinds of platform: a local folder and a WebDAV
// server (Apache on loopback).

#include "PlatformSupport.h"

#include "platform/Store.h"

#include <filesystem>
#include <functional>
#include <set>

using KovraClient::cKovraClient;
using namespace kovra_test;

namespace {

// Every test runs once per platform kind, on a platform and a client of its own, so no test sees
// what another one stored.
class PlatformContract : public ::testing::TestWithParam<PlatformKind> {
protected:
    void SetUp() override
    {
        // The platform must exist before the client, whose constructor argument is a path that the
        // platform hands out.
        platform = std::make_unique<TestPlatform>(GetParam());
        client = std::make_unique<cKovraClient>(platform->scratchFile("unused-default"));
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the client goes first, so it does not outlive the platform it
        // was logged in to.
        client.reset();
        platform.reset();
    }

    // Left out of SetUp because the first test needs a client that has not logged in yet. The
    // other tests call it themselves.
    void login() { platform->login(*client); }

    std::unique_ptr<TestPlatform> platform;
    std::unique_ptr<cKovraClient> client;
};

// Each call in the table must fail with the same message before login, whatever its arguments are.
// The check on the text matters, because an unknown id such as "any" could make a call throw for
// another reason.
TEST_P(PlatformContract, ANewClientIsNotConnectedAndThrowsBeforeLogin)
{
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(client->getLogginUser().name, "");
    // A file that really exists, so importFile has no missing file to complain about and only the
    // login can be the cause.
    const std::string local = platform->localFile("plan.xsp", "x");
    struct Call {
        const char* name;
        std::function<void(cKovraClient&)> call;
    };
    // The two transfer entries capture the test's locals by reference, which holds because the
    // table is used up inside this test.
    const Call calls[] = {
        {"getUsers", [](cKovraClient& c) { c.getUsers(); }},
        {"getAssets", [](cKovraClient& c) { c.getAssets(); }},
        {"createAsset", [](cKovraClient& c) { c.createAsset("House"); }},
        {"getFolders", [](cKovraClient& c) { c.getFolders("any"); }},
        {"getResources", [](cKovraClient& c) { c.getResources("any"); }},
        {"createFolder", [](cKovraClient& c) { c.createFolder("Plans", "any"); }},
        {"getResource", [](cKovraClient& c) { c.getResource("any"); }},
        {"renameAsset", [](cKovraClient& c) { c.renameAsset("any", "x"); }},
        {"renameFolder", [](cKovraClient& c) { c.renameFolder("any", "x"); }},
        {"renameResource", [](cKovraClient& c) { c.renameResource("any", "x"); }},
        {"deleteAsset", [](cKovraClient& c) { c.deleteAsset("any"); }},
        {"deleteFolder", [](cKovraClient& c) { c.deleteFolder("any"); }},
        {"deleteResource", [](cKovraClient& c) { c.deleteResource("any"); }},
        {"importFile", [&](cKovraClient& c) { c.importFile(local, "any"); }},
        {"downloadFile", [&](cKovraClient& c) { c.downloadFile("any", platform->scratchFile("out")); }},
    };
    for (const Call& call : calls)
        EXPECT_EQ(thrownMessage([&] { call.call(*client); }), "Not logged in to the platform.") << call.name;
}

// After logout the client must act like a new one: not connected, no user name, and listings
// throw. What was stored survives the logout, but the ids do not.
TEST_P(PlatformContract, LoginNamesTheUserAndLogoutForgetsIt)
{
    login();
    const std::string user = client->getLogginUser().name;
    EXPECT_FALSE(user.empty());
    const auto users = client->getUsers();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users.front().name, user);
    // The user name of the server is known in advance. For a folder the test asks only that the
    // name is not empty and that both calls agree on it.
    if (platform->kind() == PlatformKind::WebDav) {
        EXPECT_EQ(user, "alice");
    }

    // Created before the logout, so the second login finds the same project and its new id can be
    // compared with this one.
    const std::string asset = client->createAsset("House");
    client->logout();
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(client->getLogginUser().name, "");
    EXPECT_THROW(client->getAssets(), std::exception);

    login();
    const auto assets = client->getAssets();
    ASSERT_EQ(namesOf(assets), std::vector<std::string>{"House"});
    EXPECT_NE(assets.front().id, asset) << "ids of an ended login are not reused";
}

// Ids returned by createAsset must be the ones that later listings carry, since callers keep them
// between calls.
TEST_P(PlatformContract, AssetsAreTheTopLevelFoldersInNameOrderWithStableIds)
{
    login();
    // Created in another order than the expected one, so a listing in order of creation would
    // fail.
    const std::string beta = client->createAsset("beta");
    const std::string alpha = client->createAsset("Alpha");
    const std::string gamma = client->createAsset("gamma");
    // Written straight into the storage, past the client. A plain file at the top level must not
    // be listed as a project.
    writeText((platform->storage() / "loose.txt").string(), "a file beside the projects");

    const auto assets = client->getAssets();
    EXPECT_EQ(namesOf(assets), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    ASSERT_EQ(assets.size(), 3u);
    EXPECT_EQ(assets[0].id, alpha);
    EXPECT_EQ(assets[1].id, beta);
    EXPECT_EQ(assets[2].id, gamma);
    for (const auto& asset : assets) {
        EXPECT_EQ(asset.description, "");
        // Sixteen characters are 10 for the day, 1 for the space and 5 for the time, which puts
        // the separators checked below at positions 4, 10 and 13.
        EXPECT_EQ(asset.date.size(), 16u) << asset.date; // YYYY-MM-DD HH:MM
        EXPECT_EQ(asset.date[4], '-');
        EXPECT_EQ(asset.date[10], ' ');
        EXPECT_EQ(asset.date[13], ':');
    }
    // A second listing must hand out the ids of the first one, not fresh ones for the same
    // folders.
    const auto again = client->getAssets();
    for (std::size_t i = 0; i < assets.size(); ++i)
        EXPECT_EQ(again[i].id, assets[i].id) << assets[i].name;
}

// The tree has three levels, so a listing that descends too far shows up: "deep", "inner.txt" and
// "deepest.txt" must not appear among the children of House. Folders and files are each created in
// reverse name order.
TEST_P(PlatformContract, ChildrenAreTheDirectOnesInNameOrder)
{
    login();
    const std::string house = client->createAsset("House");
    const std::string b = client->createFolder("b", house);
    const std::string a = client->createFolder("a", house);
    const std::string deep = client->createFolder("deep", a);
    const std::string z = client->importFile(platform->localFile("z.txt", "z"), house);
    const std::string m = client->importFile(platform->localFile("m.txt", "m"), house);
    const std::string inner = client->importFile(platform->localFile("inner.txt", "i"), a);
    client->importFile(platform->localFile("deepest.txt", "d"), deep);

    const auto folders = client->getFolders(house);
    EXPECT_EQ(namesOf(folders), (std::vector<std::string>{"a", "b"}));
    // at() throws on a list that is too short, which is needed because the name check before it
    // does not stop the test.
    EXPECT_EQ(folders.at(0).id, a);
    EXPECT_EQ(folders.at(1).id, b);
    const auto resources = client->getResources(house);
    EXPECT_EQ(namesOf(resources), (std::vector<std::string>{"m.txt", "z.txt"}));
    EXPECT_EQ(resources.at(0).id, m);
    EXPECT_EQ(resources.at(1).id, z);
    EXPECT_EQ(namesOf(client->getFolders(a)), std::vector<std::string>{"deep"});
    const auto insideA = client->getResources(a);
    ASSERT_EQ(namesOf(insideA), std::vector<std::string>{"inner.txt"});
    EXPECT_EQ(insideA.front().id, inner);
    EXPECT_TRUE(client->getFolders(b).empty());
    EXPECT_TRUE(client->getResources(b).empty());

    const auto resource = client->getResource(m);
    EXPECT_EQ(resource.id, m);
    EXPECT_EQ(resource.name, "m.txt");
    EXPECT_EQ(resource.date.size(), 16u);
}

// An id stands for the object and not for its path. Renaming a project therefore has to carry
// along the ids of the folders and files below it, here a file two levels down.
TEST_P(PlatformContract, RenameKeepsTheIdsOfTheObjectAndOfEverythingBeneath)
{
    login();
    const std::string house = client->createAsset("House");
    const std::string plans = client->createFolder("Plans", house);
    const std::string plan = client->importFile(platform->localFile("plan.xsp", "<project/>"), plans);

    client->renameAsset(house, "Villa");
    // The parent has just been renamed, so the old id of "Plans" must already lead to its place
    // under "Villa".
    client->renameFolder(plans, "Drawings");
    const auto assets = client->getAssets();
    ASSERT_EQ(namesOf(assets), std::vector<std::string>{"Villa"});
    EXPECT_EQ(assets.front().id, house);
    const auto folders = client->getFolders(house);
    ASSERT_EQ(namesOf(folders), std::vector<std::string>{"Drawings"});
    EXPECT_EQ(folders.front().id, plans);
    EXPECT_EQ(client->getResource(plan).name, "plan.xsp");

    // As a save does: upload, rename, and read back by the id of the upload.
    client->renameResource(plan, "Villa.xsp");
    EXPECT_EQ(client->getResource(plan).name, "Villa.xsp");
    const std::string copy = platform->scratchFile("copy.xsp");
    ASSERT_TRUE(client->downloadFile(plan, copy)) << client->lastError();
    EXPECT_EQ(readText(copy), "<project/>");
    // Looks at the storage itself: all three renames must have reached it, not just the names that
    // the client reports.
    EXPECT_TRUE(std::filesystem::exists(platform->storage() / "Villa" / "Drawings" / "Villa.xsp"));
}

// A clash must be refused for files, projects and folders alike. Afterwards both names are still
// listed and both files still hold their own text, so neither side of the refused rename was lost.
TEST_P(PlatformContract, RenameOntoATakenNameThrowsNamingItAndReplacesNothing)
{
    login();
    const std::string house = client->createAsset("House");
    const std::string garden = client->createAsset("Garden");
    const std::string a = client->importFile(platform->localFile("a.txt", "first"), house);
    const std::string b = client->importFile(platform->localFile("b.txt", "second"), house);
    const std::string folder = client->createFolder("Plans", house);
    client->createFolder("Sketches", house);

    // Only the quoted name is searched for, so the rest of the message may change without breaking
    // the test.
    EXPECT_NE(thrownMessage([&] { client->renameResource(a, "b.txt"); }).find("\"b.txt\""), std::string::npos);
    EXPECT_NE(thrownMessage([&] { client->renameAsset(house, "Garden"); }).find("\"Garden\""), std::string::npos);
    EXPECT_NE(thrownMessage([&] { client->renameFolder(folder, "Sketches"); }).find("\"Sketches\""),
              std::string::npos);

    EXPECT_EQ(namesOf(client->getAssets()), (std::vector<std::string>{"Garden", "House"}));
    EXPECT_EQ(namesOf(client->getResources(house)), (std::vector<std::string>{"a.txt", "b.txt"}));
    const std::string copy = platform->scratchFile("copy.txt");
    // The file that held the wanted name is read first, since a rename that overwrites would have
    // put "first" into it.
    ASSERT_TRUE(client->downloadFile(b, copy));
    EXPECT_EQ(readText(copy), "second");
    ASSERT_TRUE(client->downloadFile(a, copy));
    EXPECT_EQ(readText(copy), "first");
    EXPECT_EQ(client->getResource(a).name, "a.txt");
    (void)garden;
}

// The name is taken, but by the object itself. A clash check that does not leave out the object
// being renamed would throw here.
TEST_P(PlatformContract, RenameToTheCurrentNameSucceeds)
{
    login();
    const std::string house = client->createAsset("House");
    const std::string plan = client->importFile(platform->localFile("plan.xsp", "p"), house);
    EXPECT_NO_THROW(client->renameAsset(house, "House"));
    EXPECT_NO_THROW(client->renameResource(plan, "plan.xsp"));
    EXPECT_EQ(client->getResource(plan).name, "plan.xsp");
}

// Deleting "Plans" must also retire the ids of "Old" and of the file inside it, though neither was
// deleted by its own id. Queries on a retired id throw, while a download reports it by returning
// false.
TEST_P(PlatformContract, DeleteRemovesTheSubtreeAndRetiresItsIds)
{
    login();
    const std::string house = client->createAsset("House");
    const std::string plans = client->createFolder("Plans", house);
    const std::string old = client->createFolder("Old", plans);
    const std::string plan = client->importFile(platform->localFile("plan.xsp", "p"), old);
    const std::string kept = client->importFile(platform->localFile("kept.txt", "k"), house);

    client->deleteFolder(plans);
    EXPECT_TRUE(client->getFolders(house).empty());
    EXPECT_EQ(namesOf(client->getResources(house)), std::vector<std::string>{"kept.txt"});
    EXPECT_FALSE(std::filesystem::exists(platform->storage() / "House" / "Plans"));
    EXPECT_THROW(client->getResource(plan), std::exception);
    EXPECT_THROW(client->getFolders(old), std::exception);
    EXPECT_FALSE(client->downloadFile(plan, platform->scratchFile("gone")));

    // Same name and same parent as the deleted folder, so an id derived from the path alone would
    // come back to life here.
    const std::string again = client->createFolder("Plans", house);
    EXPECT_NE(again, plans) << "a new object at an old place is another object";

    client->deleteResource(kept);
    // The project is not empty at this point, because "Plans" was created again above. Deleting it
    // has to take that folder along.
    client->deleteAsset(house);
    EXPECT_TRUE(client->getAssets().empty());
    EXPECT_FALSE(std::filesystem::exists(platform->storage() / "House"));
}

// What an overwrite relies on before it deletes an older copy.
TEST_P(PlatformContract, AStoredCopyReadsBackAsSentAndAnotherSizeIsNamed)
{
    login();
    const std::string house = client->createAsset("House");
    // importFileAs stores the file under the name given last, whatever the local file is called,
    // here "staged".
    const std::string id = client->importFileAs(platform->localFile("staged", "twelve bytes"), house, "plan.xsp");
    EXPECT_EQ(client->getResource(id).name, "plan.xsp");
    // "twelve bytes" is 6 + 1 + 5 = 12 characters long. An empty result means that the stored copy
    // has the expected size.
    EXPECT_EQ(client->storedCopyProblem(id, 12), "");
    // A wrong size comes back as text with both numbers, the stored 12 and the expected 13, and is
    // not thrown.
    EXPECT_NE(client->storedCopyProblem(id, 13).find("12 bytes, not the 13 bytes sent"), std::string::npos);
    client->deleteResource(id);
    // A missing copy is thrown and not returned as text, so a caller has to handle both ways of
    // failing.
    EXPECT_ANY_THROW(client->storedCopyProblem(id, 12)) << "a retired id names no copy";
}

// Importing one local file three times gives three files. The number goes before the extension and
// takes the next free value, so the third import skips the taken "plan (2).xsp" and becomes "plan
// (3).xsp".
TEST_P(PlatformContract, ImportGivesATakenNameANumberAndReplacesNothing)
{
    login();
    const std::string house = client->createAsset("House");
    const std::string local = platform->localFile("plan.xsp", "version 1");
    const std::string first = client->importFile(local, house);
    // The local file changes between the imports, so the text read back later tells which import a
    // stored file came from.
    writeText(local, "version 2");
    const std::string second = client->importFile(local, house);
    writeText(local, "version 3");
    const std::string third = client->importFile(local, house);

    EXPECT_EQ(client->getResource(first).name, "plan.xsp");
    EXPECT_EQ(client->getResource(second).name, "plan (2).xsp");
    EXPECT_EQ(client->getResource(third).name, "plan (3).xsp");
    // A set drops duplicates, so its size is 3 only if all three ids differ.
    EXPECT_EQ(std::set<std::string>({first, second, third}).size(), 3u);
    const std::string copy = platform->scratchFile("copy.xsp");
    ASSERT_TRUE(client->downloadFile(first, copy));
    EXPECT_EQ(readText(copy), "version 1");
    ASSERT_TRUE(client->downloadFile(third, copy));
    EXPECT_EQ(readText(copy), "version 3");
}

// Projects and folders do not get a number as imported files do. Creating one under a taken name
// throws, and the message quotes that name.
TEST_P(PlatformContract, ATakenProjectOrFolderNameIsRefused)
{
    login();
    const std::string house = client->createAsset("House");
    client->createFolder("Plans", house);
    EXPECT_NE(thrownMessage([&] { client->createAsset("House"); }).find("\"House\" already exists"),
              std::string::npos);
    EXPECT_NE(thrownMessage([&] { client->createFolder("Plans", house); }).find("\"Plans\" already exists"),
              std::string::npos);
}

// Two ways to have no file behind an id: one that was never handed out, and one that belongs to a
// project. Both return false without throwing, and the existing target must keep its text, so it
// may not be emptied before the source is known.
TEST_P(PlatformContract, DownloadOfAnUnknownIdIsFalseAndLeavesTheFileAlone)
{
    login();
    const std::string house = client->createAsset("House");
    const std::string target = platform->scratchFile("target.xsp");
    writeText(target, "precious");
    EXPECT_FALSE(client->downloadFile("no-such-id", target));
    EXPECT_FALSE(client->downloadFile(house, target)) << "a project is no file";
    EXPECT_EQ(readText(target), "precious");
}

TEST_P(PlatformContract, NonAsciiAndSpecialNamesRoundTrip)
{
    login();
    // Besides umlauts, the three names hold spaces, "#", "&", "%" and "?". In a URL, "#" starts
    // the fragment, "?" the query and "%" an escape, so a name sent to the server unescaped would
    // be cut short or misread.
    const std::string assetName = "Müller Haus";
    const std::string folderName = "Grundriß #1 & Co";
    const std::string fileName = "plan ü€ 50% ?.xsp";
    const std::string house = client->createAsset(assetName);
    const std::string folder = client->createFolder(folderName, house);
    const std::string plan = client->importFile(platform->localFile(fileName, "Inhalt ä"), folder);

    EXPECT_EQ(namesOf(client->getAssets()), std::vector<std::string>{assetName});
    EXPECT_EQ(namesOf(client->getFolders(house)), std::vector<std::string>{folderName});
    const auto resources = client->getResources(folder);
    ASSERT_EQ(namesOf(resources), std::vector<std::string>{fileName});
    EXPECT_EQ(resources.front().id, plan);
    const std::string copy = platform->scratchFile("copy");
    ASSERT_TRUE(client->downloadFile(plan, copy)) << client->lastError();
    EXPECT_EQ(readText(copy), "Inhalt ä");
    // The storage must hold the names as given, not in an escaped form.
    EXPECT_TRUE(std::filesystem::exists(platform->storage() / assetName / folderName / fileName));

    client->renameResource(plan, "Ärger.xsp");
    EXPECT_EQ(namesOf(client->getResources(folder)), std::vector<std::string>{"Ärger.xsp"});
}

TEST_P(PlatformContract, ADownloadReplacesAnExistingFileWithTheWholeContent)
{
    login();
    const std::string house = client->createAsset("House");
    std::string content(300000, 'k');
    // The mark at the very end makes a download that stops early differ from the content, which is
    // 300003 bytes long.
    content += "end";
    const std::string plan = client->importFile(platform->localFile("big.xsp", content), house);
    // The copy's temporary name does not grow with the target's: a name near
    // the longest a folder takes is downloaded to as well.
    for (const std::string& name : {std::string("target.xsp"), std::string(246, 't') + ".xsp"}) {
        // Adds the name's length, 10 or 250, to any failure message. The long name leaves just 5
        // of the 255 bytes that common file systems allow, too few for a suffix to be appended.
        SCOPED_TRACE(name.size());
        const std::string target = platform->scratchFile(name);
        // The target already exists and is much shorter, so the download must replace it and not
        // merely create a new file.
        writeText(target, "old");
        ASSERT_TRUE(client->downloadFile(plan, target)) << client->lastError();
        EXPECT_EQ(readText(target), content);
    }
    // After both downloads the scratch folder may hold no entry with ".kovra-" in its name, the
    // mark of a temporary copy.
    for (const auto& entry : std::filesystem::directory_iterator(platform->scratch()))
        EXPECT_EQ(entry.path().filename().string().find(".kovra-"), std::string::npos) << entry.path();
}

// "Cancel" in the middle of a transfer: the call ends with a cancel, and
// neither the platform nor the local side holds anything new or less.
TEST_P(PlatformContract, ACancelledTransferLeavesBothSidesAsTheyWere)
{
    login();
    const std::string house = client->createAsset("House");
    const std::string big = platform->localFile("big.xsp", std::string(4 << 20, 'x'));
    const std::string id = client->importFile(platform->localFile("plan.xsp", "the plan"), house);
    // Stopped once some of the big file has moved, not in a listing before.
    const auto stopMidway = [](long long done, long long total) { return !(total == (4 << 20) && done > 0); };
    // The watcher returns true to go on and false to cancel. It cancels only when the total is 4
    // << 20 = 4194304 bytes and some of them have moved, so steps with another total run through.
    client->watch(stopMidway);

    // Stays empty if the import ends without an error, and takes the error's own text if it fails
    // for another reason. Either way the comparison below fails and shows what happened.
    std::string kind;
    try {
        client->importFile(big, house);
    } catch (const kovraplatform::StoreError& error) {
        kind = error.kind() == kovraplatform::StoreError::Kind::Cancelled ? "cancelled" : error.what();
    }
    EXPECT_EQ(kind, "cancelled");
    // An empty watcher lets the calls that follow run without being cancelled.
    client->watch({});
    // Only the file imported earlier may be listed; the part of the big file already sent must not
    // remain under any name.
    EXPECT_EQ(namesOf(client->getResources(house)), std::vector<std::string>{"plan.xsp"});
    EXPECT_EQ(readText(big).size(), 4u << 20);

    const std::string target = platform->localFile("mine.xsp", "my own");
    // This time the upload runs to its end, because the cancelled download needs a complete file
    // on the platform to read from.
    const std::string bigId = [&] {
        client->watch({});
        return client->importFile(big, house);
    }();
    client->watch(stopMidway);
    // A cancelled download returns false and leaves the reason in lastError, whereas the cancelled
    // import above throws.
    EXPECT_FALSE(client->downloadFile(bigId, target));
    EXPECT_NE(client->lastError().find("cancelled"), std::string::npos) << client->lastError();
    EXPECT_EQ(readText(target), "my own");
    std::size_t beside = 0;
    // Each comparison adds 0 or 1, so the sum counts the entries beside the target that carry the
    // mark of a temporary copy.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(target).parent_path()))
        beside += entry.path().filename().string().find(".kovra-") != std::string::npos;
    EXPECT_EQ(beside, 0u) << "no partial download is left beside the file";
    client->watch({});
    // The same client must still work after a cancel, and the target that was spared above is now
    // replaced as usual.
    EXPECT_TRUE(client->downloadFile(id, target)) << client->lastError();
    EXPECT_EQ(readText(target), "the plan");
}

// Runs each test for both kinds. The last argument turns the kind into the end of the test's name,
// which GoogleTest requires to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(BothStores, PlatformContract,
                         ::testing::Values(PlatformKind::Folder, PlatformKind::WebDav),
                         [](const auto& info) { return kindName(info.param); });

} // namespace
