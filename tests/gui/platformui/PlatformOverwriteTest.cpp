// Two sessions that opened the same project file save over it, one after the
// other and at the same moment, on a folder platform and on the WebDAV
// stand-in (tests/support/hostile_dav.py, which honours If-Match and
// If-None-Match and here refuses any change of a file that carries neither).
// However the saves fall, no copy is lost: an overwrite replaces only the
// copy its session opened, every name said to be stored holds that session's
// bytes, and the sessions' local files stay as they were.

#include "PlatformDialogSupport.h"

#include "platformui/PlatformUpload.h"

#include <map>
#include <thread>
#include <vector>

namespace {

using namespace kovra_test;
using KovraClient::cKovraClient;

struct Shared {
    const char* row;
    bool dav;
    const char* delay; // seconds the stand-in waits before each answer
};

// The platform both sessions work on: a folder, or the stand-in on loopback.
class SharedPlatform {
public:
    explicit SharedPlatform(const Shared& kind)
    {
        if (kind.dav) {
            server = std::make_unique<StandIn>(
                "honest",
                std::vector<std::string>{"--require-conditions", "--delay", kind.delay, "--max-seconds", "8",
                                         "--lifetime", "300"},
                "hostile_dav.py");
            writeText(scratch.file("netrc"), "machine 127.0.0.1 login alice password any\n");
            ::setenv("KOVRA_NETRC", scratch.file("netrc").c_str(), 1);
            base = server->url() + "/dav/";
        } else {
            std::filesystem::create_directories(scratch.path() / "platform" / "Project");
            base = (scratch.path() / "platform").string();
        }
    }
    ~SharedPlatform() { ::unsetenv("KOVRA_NETRC"); }

    std::unique_ptr<cKovraClient> session() const
    {
        auto client = std::make_unique<cKovraClient>(scratch.file("default"));
        std::string loginUrl;
        EXPECT_TRUE(client->autorizationRequest(base, "", loginUrl)) << client->lastError();
        EXPECT_TRUE(client->tokenRequest()) << client->lastError();
        return client;
    }

    // A local file with content, as a session's project file or staged copy.
    std::string local(const std::string& name, const std::string& content) const
    {
        writeText(scratch.file(name), content);
        return scratch.file(name);
    }

    std::unique_ptr<StandIn> server;
    ScratchFolder scratch;
    std::string base;
};

std::string projectOf(cKovraClient& client)
{
    for (const auto& asset : client.getAssets())
        if (asset.name == "Project")
            return asset.id;
    ADD_FAILURE() << "no project";
    return {};
}

std::string idOf(cKovraClient& client, const std::string& name)
{
    for (const auto& resource : client.getResources(projectOf(client)))
        if (resource.name == name)
            return resource.id;
    return {};
}

// Every file of the project by name, with its content, as a fresh session
// reads it.
std::map<std::string, std::string> stored(const SharedPlatform& platform)
{
    const auto reader = platform.session();
    std::map<std::string, std::string> files;
    for (const auto& resource : reader->getResources(projectOf(*reader))) {
        const std::string copy = platform.scratch.file("read-back");
        files[resource.name] = reader->downloadFile(resource.id, copy) ? readText(copy) : "(unreadable)";
    }
    files.erase("plan.xsp"); // the stand-in's own, beside the sessions' files
    return files;
}

// A session that opened name: its client, the id it opened and the local
// file it downloaded to.
struct Opened {
    std::unique_ptr<cKovraClient> client;
    std::string id;
    std::string local;
};

Opened open(const SharedPlatform& platform, const std::string& name, const std::string& local)
{
    Opened opened{platform.session(), {}, platform.scratch.file(local)};
    opened.id = idOf(*opened.client, name);
    EXPECT_TRUE(opened.client->downloadFile(opened.id, opened.local)) << opened.client->lastError();
    return opened;
}

const Shared platforms[] = {
    {"Folder", false, "0"},
    {"StandIn", true, "0"},
    {"StandInSlow", true, "0.05"},
};

class TwoSessions : public ::testing::TestWithParam<Shared> {};

TEST_P(TwoSessions, AnOverwriteOfACopyChangedSinceItWasOpenedKeepsTheOtherCopy)
{
    SharedPlatform platform(GetParam());
    {
        const auto seeder = platform.session();
        seeder->importFileAs(platform.local("seed", "the first house"), projectOf(*seeder), "House.xsp");
    }
    Opened a = open(platform, "House.xsp", "a-local.xsp");
    Opened b = open(platform, "House.xsp", "b-local.xsp");
    EXPECT_EQ(a.client->heldCopyChange(a.id), "");

    const std::string stagedB = platform.local("b-staged", "B's house");
    const Upload savedB = upload(*b.client, stagedB, "House.xsp", projectOf(*b.client), b.id);
    EXPECT_TRUE(savedB.replaced);
    EXPECT_EQ(savedB.resource.name, "House.xsp");
    EXPECT_TRUE(savedB.notice.empty()) << savedB.notice;

    // The dialog asks before such an overwrite; were it made all the same,
    // B's copy stays and A's lands beside it.
    EXPECT_NE(a.client->heldCopyChange(a.id).find("has been changed on the platform"), std::string::npos)
        << a.client->heldCopyChange(a.id);
    const std::string stagedA = platform.local("a-staged", "A's house");
    const Upload savedA = upload(*a.client, stagedA, "House.xsp", projectOf(*a.client), a.id);
    EXPECT_FALSE(savedA.replaced);
    EXPECT_TRUE(savedA.listed);
    EXPECT_EQ(savedA.resource.name, "House (2).xsp");
    EXPECT_NE(savedA.notice.find("That copy was kept, and yours is stored beside it as \"House (2).xsp\""),
              std::string::npos)
        << savedA.notice;

    EXPECT_EQ(stored(platform), (std::map<std::string, std::string>{{"House (2).xsp", "A's house"},
                                                                     {"House.xsp", "B's house"}}));
    EXPECT_EQ(readText(a.local), "the first house");
    EXPECT_EQ(readText(b.local), "the first house");
    EXPECT_EQ(readText(stagedA), "A's house");

    // A's new copy is the one A holds now: its next overwrite replaces it.
    const Upload again = upload(*a.client, platform.local("a-again", "A's house, later"), "House (2).xsp",
                                projectOf(*a.client), savedA.resource.id);
    EXPECT_TRUE(again.replaced) << again.notice;
    EXPECT_EQ(stored(platform), (std::map<std::string, std::string>{{"House (2).xsp", "A's house, later"},
                                                                     {"House.xsp", "B's house"}}));
    if (platform.server)
        for (const std::string& line : platform.server->conditionLog()) {
            SCOPED_TRACE(line);
            if (line.rfind("PUT ", 0) == 0)
                EXPECT_NE(line.find(" - *"), std::string::npos) << "a new name is stored with If-None-Match: *";
            else
                EXPECT_NE(line.find(" '"), std::string::npos) << "a change of a file names its version";
        }
}

TEST_P(TwoSessions, AnOverwriteOfACopyDeletedSinceItWasOpenedStoresTheNewOneUnderItsName)
{
    SharedPlatform platform(GetParam());
    {
        const auto seeder = platform.session();
        seeder->importFileAs(platform.local("seed", "the first house"), projectOf(*seeder), "House.xsp");
    }
    Opened a = open(platform, "House.xsp", "a-local.xsp");
    Opened b = open(platform, "House.xsp", "b-local.xsp");
    b.client->deleteResource(b.id);
    EXPECT_NE(a.client->heldCopyChange(a.id).find("is no longer on the platform"), std::string::npos);
    const Upload saved = upload(*a.client, platform.local("a-staged", "A's house"), "House.xsp",
                                projectOf(*a.client), a.id);
    EXPECT_FALSE(saved.replaced);
    EXPECT_EQ(saved.resource.name, "House.xsp");
    EXPECT_EQ(saved.notice, "The copy you opened is no longer on the platform. Yours is stored as \"House.xsp\".");
    EXPECT_EQ(stored(platform), (std::map<std::string, std::string>{{"House.xsp", "A's house"}}));
    EXPECT_EQ(readText(a.local), "the first house");
}

// Both sessions save over the file they opened at the same moment, round
// after round: each session's bytes are on the platform under the name it
// was told, at most one of them replaced the opened copy, and neither was
// told of a name that holds anything else.
TEST_P(TwoSessions, TwoOverwritesAtTheSameMomentLoseNoCopy)
{
    SharedPlatform platform(GetParam());
    const int rounds = GetParam().dav ? 8 : 20;
    const auto seeder = platform.session();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string name = "Plan " + std::to_string(round) + ".xsp";
        seeder->importFileAs(platform.local("seed", "opened " + std::to_string(round)), projectOf(*seeder), name);
        Opened a = open(platform, name, "a-local.xsp");
        Opened b = open(platform, name, "b-local.xsp");
        const std::string textA = "A's plan " + std::to_string(round);
        const std::string textB = "B's plan " + std::to_string(round);
        const std::string stagedA = platform.local("a-staged", textA);
        const std::string stagedB = platform.local("b-staged", textB);
        const std::string parentA = projectOf(*a.client);
        const std::string parentB = projectOf(*b.client);

        Upload savedA;
        Upload savedB;
        std::string failedA;
        std::string failedB;
        std::thread sideA([&] {
            try {
                savedA = upload(*a.client, stagedA, name, parentA, a.id);
            } catch (const std::exception& error) {
                failedA = error.what();
            }
        });
        std::thread sideB([&] {
            try {
                savedB = upload(*b.client, stagedB, name, parentB, b.id);
            } catch (const std::exception& error) {
                failedB = error.what();
            }
        });
        sideA.join();
        sideB.join();
        ASSERT_EQ(failedA, "");
        ASSERT_EQ(failedB, "");

        const auto files = stored(platform);
        for (const auto& [saved, text] : {std::pair{&savedA, textA}, std::pair{&savedB, textB}}) {
            ASSERT_TRUE(saved->listed) << saved->notice;
            ASSERT_TRUE(files.count(saved->resource.name)) << saved->resource.name << " is not on the platform";
            EXPECT_EQ(files.at(saved->resource.name), text) << saved->notice;
        }
        EXPECT_FALSE(savedA.replaced && savedB.replaced) << "only one can replace the opened copy";
        const bool openedKept = std::any_of(files.begin(), files.end(), [&](const auto& file) {
            return file.second == "opened " + std::to_string(round);
        });
        EXPECT_EQ(openedKept, !savedA.replaced && !savedB.replaced);
        EXPECT_EQ(readText(a.local), "opened " + std::to_string(round));
        EXPECT_EQ(readText(b.local), "opened " + std::to_string(round));
        EXPECT_EQ(readText(stagedA), textA);
        EXPECT_EQ(readText(stagedB), textB);
    }
}

// A copy the platform does not list is looked for again, a few times: the
// other session's delete of the copy both opened may hold it aside for an
// instant. Any other answer stands at once.
TEST(ListedNow, LooksAgainOnlyWhileTheCopyIsMissing)
{
    using kovraplatform::StoreError;
    enum Answer { listed, missing, unreachable };
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        int looks, waits;
        const char* thrown; // empty: the copy is listed
    };
    const Case cases[] = {
        {"listed at once", {listed}, 1, 0, ""},
        {"missing for two looks", {missing, missing, listed}, 3, 2, ""},
        {"missing to the last look", {missing, missing, missing, missing, missing, listed}, 5, 4, "gone"},
        {"the platform out of reach", {unreachable, listed}, 1, 0, "out of reach"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int looks = 0;
        std::vector<int> waited;
        std::string thrown;
        try {
            const KovraClient::KovraResource found = listedNow(
                [&]() -> KovraClient::KovraResource {
                    switch (c.answers[static_cast<std::size_t>(looks++)]) {
                    case missing:
                        throw StoreError(StoreError::Kind::NotFound, "gone");
                    case unreachable:
                        throw StoreError(StoreError::Kind::Unreachable, "out of reach");
                    default:
                        return {"id-1", "Plan.xsp", "", ""};
                    }
                },
                [&](int n) { waited.push_back(n); });
            EXPECT_EQ(found.name, "Plan.xsp");
        } catch (const StoreError& error) {
            thrown = error.what();
        }
        EXPECT_EQ(thrown, c.thrown);
        EXPECT_EQ(looks, c.looks);
        std::vector<int> expected(static_cast<std::size_t>(c.waits));
        for (int n = 0; n < c.waits; ++n)
            expected[static_cast<std::size_t>(n)] = n;
        EXPECT_EQ(waited, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Platforms, TwoSessions, ::testing::ValuesIn(platforms),
                         [](const auto& info) { return std::string(info.param.row); });

} // namespace
