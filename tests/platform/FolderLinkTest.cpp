// A folder platform holding symbolic links, in a temporary folder: links are
// listed as what they are and nothing is read, written or deleted through
// them; links to "." and ".." make no loop.

#include "PlatformSupport.h"

#include "platform/FolderStore.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <stdio.h>

using KovraClient::cKovraClient;
using namespace kovra_test;
namespace fs = std::filesystem;

namespace {

// platform/Project holds a file, a link to a folder outside, a link to a file
// outside, and links to "." and "..".
class LinkedFolder : public ::testing::Test {
protected:
    // Both folders lie side by side in the scratch folder, so a step through a link leaves the
    // platform but stays within the test's own files.
    void SetUp() override
    {
        fs::create_directories(root() / "Project");
        // The subfolder has a file of its own, so that a recursive delete through a link would be
        // noticed.
        fs::create_directories(outside() / "sub");
        writeText((outside() / "secret.txt").string(), "outside");
        writeText((outside() / "sub" / "kept.txt").string(), "outside");
        writeText((root() / "Project" / "plan.xsp").string(), "plan");
        fs::create_directory_symlink(outside(), root() / "Project" / "link-out");
        fs::create_symlink(outside() / "secret.txt", root() / "Project" / "link-file");
        // A relative link target is resolved from the folder holding the link: "here" leads back
        // to Project and "up" to the platform folder.
        fs::create_directory_symlink(".", root() / "Project" / "here");
        fs::create_directory_symlink("..", root() / "Project" / "up");
        fs::create_directory_symlink(".", root() / "loop");
    }

    fs::path root() const { return scratch.path() / "platform"; }
    fs::path outside() const { return scratch.path() / "outside"; }
    // The source of an upload lies beside the platform and the outside folder, so it disturbs
    // neither the listings nor the check below.
    std::string local(const std::string& name, const std::string& content) const
    {
        writeText(scratch.file(name), content);
        return scratch.file(name);
    }
    // Contents and names are both compared: a changed file shows in the first two checks, an
    // added, renamed or deleted one in the last.
    void expectOutsideIntact() const
    {
        EXPECT_EQ(readText((outside() / "secret.txt").string()), "outside");
        EXPECT_EQ(readText((outside() / "sub" / "kept.txt").string()), "outside");
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(outside()))
            found.push_back(fs::relative(entry.path(), outside()).string());
        // Directory iteration has no fixed order, so the paths are sorted before they are
        // compared.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, (std::vector<std::string>{"secret.txt", "sub", "sub/kept.txt"}))
            << "nothing was written, renamed or deleted outside";
    }

    ScratchFolder scratch;
};

// Each row takes a path with a link at its end or in its middle; the store has to refuse it,
// whichever operation is asked for.
TEST_F(LinkedFolder, TheStoreNeverGoesThroughALink)
{
    kovraplatform::FolderStore store(root().string());
    // Only a download would create this file, so its mere existence afterwards means that
    // something was read through a link.
    const std::string copy = scratch.file("copy");
    struct Row {
        const char* row;
        std::function<void()> attack;
    };
    // The lambdas run one by one in the loop below, so the local file for the upload is also
    // written only when its row is reached.
    const Row rows[] = {
        {"download a linked file", [&] { store.download("Project/link-file", copy, -1); }},
        {"download through a linked folder", [&] { store.download("Project/link-out/secret.txt", copy, -1); }},
        {"upload into a linked folder", [&] { store.upload(local("new.txt", "new"), "Project/link-out/new.txt"); }},
        {"make a folder in a linked folder", [&] { store.makeFolder("Project/link-out/made"); }},
        {"delete beneath a linked folder", [&] { store.remove("Project/link-out/sub", ""); }},
        {"rename out through a linked folder", [&] { store.move("Project/plan.xsp", "Project/link-out/plan.xsp", ""); }},
        {"rename in from a linked folder", [&] { store.move("Project/link-out/secret.txt", "Project/taken.txt", ""); }},
        {"list a linked folder", [&] { store.list("Project/link-out"); }},
        {"list through a link to the folder itself", [&] { store.list("Project/here/here"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.row);
        const std::string message = thrownMessage(row.attack);
        // Asking for the reason keeps a row from passing on some other failure, such as a mistyped
        // path.
        EXPECT_NE(message.find("symbolic link"), std::string::npos) << message;
        // Checked after each row rather than once at the end, so that the trace names the
        // operation that did the damage.
        expectOutsideIntact();
        EXPECT_FALSE(fs::exists(copy));
        // This file is the source of one of the renames and must still be in its place.
        EXPECT_EQ(readText((root() / "Project" / "plan.xsp").string()), "plan");
    }
}

// The same tree seen through the client, where links appear among the files, with a description
// that sets them apart.
TEST_F(LinkedFolder, LinksAreListedAsLinksAndDeletingOneLeavesItsTarget)
{
    cKovraClient client(scratch.file("default"));
    std::string loginUrl;
    ASSERT_TRUE(client.autorizationRequest(root().string(), "", loginUrl)) << client.lastError();
    ASSERT_TRUE(client.tokenRequest()) << client.lastError();

    // "loop" (a link to the platform folder itself) is no project.
    const auto assets = client.getAssets();
    ASSERT_EQ(namesOf(assets), std::vector<std::string>{"Project"});
    EXPECT_TRUE(client.getFolders(assets.front().id).empty()) << "no link is entered as a folder";
    const auto files = client.getResources(assets.front().id);
    EXPECT_EQ(namesOf(files), (std::vector<std::string>{"here", "link-file", "link-out", "plan.xsp", "up"}));
    for (const auto& file : files)
        EXPECT_EQ(file.description, file.name == "plan.xsp" ? "" : "symbolic link") << file.name;

    // Looks up the id the client gave to a listed name; a name not in the list yields an empty id.
    const auto linked = [&](const std::string& name) {
        for (const auto& file : files)
            if (file.name == name)
                return file.id;
        return std::string();
    };
    EXPECT_FALSE(client.downloadFile(linked("link-file"), scratch.file("copy")));
    EXPECT_NE(client.lastError().find("symbolic link"), std::string::npos) << client.lastError();
    EXPECT_FALSE(fs::exists(scratch.file("copy")));
    // The id of a link to a folder is offered as the parent of an upload and has to be turned
    // down.
    EXPECT_FALSE(thrownMessage([&] { client.importFile(local("new.txt", "n"), linked("link-out")); }).empty());

    client.deleteResource(linked("link-out"));
    // "up" points at the platform folder itself, so a delete that followed it would take the whole
    // platform along.
    client.deleteResource(linked("up"));
    // symlink_status looks at the link itself; a plain exists would follow it and would also be
    // false for a link whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root() / "Project" / "link-out")));
    EXPECT_TRUE(fs::exists(root() / "Project" / "plan.xsp"));
    expectOutsideIntact();
}


// A second thread swaps a folder of the platform with a link to a folder
// outside, and a file with a link to a file outside, as fast as it can
// (RENAME_EXCHANGE: in one step). Every operation, checked and done while the
// swap goes on, must reach nothing outside: nothing read, written, renamed or
// deleted there, nothing of it listed.
class SwappedForLinks : public LinkedFolder, public ::testing::WithParamInterface<kovraplatform::FolderStore::Resolution> {
protected:
    void SetUp() override
    {
        // The base goes first, since it creates the Project and outside folders that the lines
        // below build on.
        LinkedFolder::SetUp();
        fs::create_directories(root() / "Project" / "sub");
        // The same file name exists outside with other content, so one path is valid before and
        // after a swap and the text read tells which side was reached.
        writeText((root() / "Project" / "sub" / "secret.txt").string(), "inside");
        fs::create_directory_symlink(outside(), root() / "Project" / "spare");
        writeText((root() / "Project" / "file.txt").string(), "inside");
        fs::create_symlink(outside() / "secret.txt", root() / "Project" / "file-spare");
    }

    // Swaps a and b (beneath the platform) until stopped.
    class Swapper {
    public:
        // The paths are copied into the thread's function, as the constructor's parameters are
        // gone while the thread still runs.
        Swapper(fs::path a, fs::path b)
            : thread([this, a, b] {
                  while (!stop)
                      ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
              })
        {
        }
        ~Swapper()
        {
            // The flag must be set before the join, or the loop would never end and the join would
            // wait forever.
            stop = true;
            thread.join();
        }

    private:
        // Declared before the thread because members are initialised in this order: the flag has
        // to exist when the thread first reads it.
        std::atomic<bool> stop{false};
        std::thread thread;
    };

    // Nine operations a round make 18,000 calls, each a new chance to meet a swap halfway.
    static constexpr int tries = 2000;
};

TEST_P(SwappedForLinks, NothingOutsideIsReachedWhileALinkIsSwappedIn)
{
    kovraplatform::FolderStore store(root().string(), GetParam());
    const std::string copy = scratch.file("copy");
    const std::string upload = local("new.txt", "new");
    int leakedReads = 0;
    int leakedListings = 0;
    int succeeded = 0;
    {
        // The swappers live in this inner block, so both threads are joined before the results and
        // the outside folder are examined.
        Swapper folderSwap(root() / "Project" / "sub", root() / "Project" / "spare");
        Swapper fileSwap(root() / "Project" / "file.txt", root() / "Project" / "file-spare");
        for (int k = 0; k < tries; ++k) {
            // A refusal is a normal outcome here and is passed over; only StoreError counts as
            // one, and an exception of another type fails the test.
            const auto attempt = [&](auto&& call) {
                try {
                    call();
                    ++succeeded;
                } catch (const kovraplatform::StoreError&) {
                }
            };
            attempt([&] {
                store.download("Project/sub/secret.txt", copy, -1);
                // The comparison adds 1 or 0. It is skipped when the download throws, so an older
                // copy is not counted again.
                leakedReads += readText(copy) == "outside";
            });
            attempt([&] {
                store.download("Project/file.txt", copy, -1);
                leakedReads += readText(copy) == "outside";
            });
            // The round number gives each upload and each new folder a name not used before.
            attempt([&] { store.upload(upload, "Project/sub/new-" + std::to_string(k) + ".txt"); });
            attempt([&] { store.makeFolder("Project/sub/made-" + std::to_string(k)); });
            // The platform's own folder has no "sub", only the outside one does, so a success
            // through the link would show in the final check.
            attempt([&] { store.remove("Project/sub/sub", ""); });
            attempt([&] { store.remove("Project/sub/secret.txt", ""); });
            attempt([&] {
                // For the same reason an entry called "sub" can only come from the outside folder.
                for (const auto& entry : store.list("Project/sub"))
                    leakedListings += entry.name == "sub";
            });
            // The pair moves the file in and back out; if one of them is refused, a later round
            // carries on from where the file lies.
            attempt([&] { store.move("Project/plan.xsp", "Project/sub/plan.xsp", ""); });
            attempt([&] { store.move("Project/sub/plan.xsp", "Project/plan.xsp", ""); });
        }
    }
    EXPECT_EQ(leakedReads, 0);
    EXPECT_EQ(leakedListings, 0);
    EXPECT_GT(succeeded, 0) << "the operations ran while the platform's own folder was in place";
    expectOutsideIntact();
}

// Runs the test once for each way of resolving paths, with a readable suffix in place of the
// default index.
INSTANTIATE_TEST_SUITE_P(Resolutions, SwappedForLinks,
                         ::testing::Values(kovraplatform::FolderStore::Resolution::Kernel,
                                           kovraplatform::FolderStore::Resolution::Stepwise),
                         [](const auto& info) {
                             return info.param == kovraplatform::FolderStore::Resolution::Kernel ? "Kernel"
                                                                                                 : "Stepwise";
                         });

} // namespace
