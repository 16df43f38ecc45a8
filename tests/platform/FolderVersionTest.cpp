// Conditional deletes on a folder platform: a version other than the one
// named is never touched, not even for a moment, since a session that has
// just stored it under that name looks for it there; the version named goes.

#include "PlatformSupport.h"

#include "platform/FolderStore.h"

#include <chrono>
#include <thread>

#include <sys/stat.h>

using namespace kovra_test;
namespace fs = std::filesystem;

namespace {

TEST(FolderVersions, ADeleteOfAnotherVersionLeavesThatFileAsItIs)
{
    ScratchFolder scratch;
    const fs::path project = scratch.path() / "platform" / "Project";
    fs::create_directories(project);
    const std::string plan = (project / "plan.xsp").string();
    writeText(plan, "opened");
    kovraplatform::FolderStore store((scratch.path() / "platform").string());
    const std::string opened = store.stat("Project/plan.xsp")->version;

    // Someone else saves over it.
    fs::remove(plan);
    writeText(plan, "theirs");
    struct stat before {};
    ASSERT_EQ(::stat(plan.c_str(), &before), 0);
    // A rename, even one undone, would move the status-change time on.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    try {
        store.remove("Project/plan.xsp", opened);
        ADD_FAILURE() << "another version was deleted";
    } catch (const kovraplatform::StoreError& error) {
        EXPECT_EQ(error.kind(), kovraplatform::StoreError::Kind::Changed) << error.what();
    }
    struct stat after {};
    ASSERT_EQ(::stat(plan.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec) << "the file was taken away and put back";
    EXPECT_EQ(readText(plan), "theirs");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(project))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"plan.xsp"});

    store.remove("Project/plan.xsp", store.stat("Project/plan.xsp")->version);
    EXPECT_FALSE(fs::exists(plan));
}

} // namespace
