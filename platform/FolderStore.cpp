#include "platform/FolderStore.h"

#include "platform/Names.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace kovraplatform {

class FolderStore::Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

namespace {

// The deepest folder a delete descends into: folders cannot loop without
// links, which are never entered, so this only bounds the recursion.
constexpr int maxRemoveDepth = 256;

std::string versionOf(const struct stat& info)
{
    return std::to_string(static_cast<long long>(info.st_size)) + ":" +
           std::to_string(static_cast<long long>(info.st_mtim.tv_sec)) + "." +
           std::to_string(static_cast<long long>(info.st_mtim.tv_nsec)) + ":" +
           std::to_string(static_cast<unsigned long long>(info.st_ino));
}

// A symbolic link is listed as what it is, never as what it points to: a
// link may lead out of the platform folder or back into it (a loop).
std::optional<StoreEntry> entryOf(const struct stat& info, const std::string& name)
{
    StoreEntry entry;
    entry.name = name;
    entry.folder = S_ISDIR(info.st_mode);
    entry.modified = formatDate(info.st_mtime);
    if (S_ISLNK(info.st_mode)) {
        entry.link = true;
    } else if (S_ISREG(info.st_mode)) {
        entry.size = static_cast<long long>(info.st_size);
        entry.version = versionOf(info);
    } else if (!S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    return entry;
}

std::vector<std::string> segments(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string linkMessage(const std::string& path)
{
    return "The way to \"" + baseName(path) +
           "\" leads through a symbolic link; Kovra does not follow links in the platform folder.";
}

std::string megabytes(long long bytes)
{
    if (bytes < (1LL << 20))
        return std::to_string(bytes / 1024) + " KB";
    return std::to_string(bytes >> 20) + " MB";
}

enum class Copied { Whole, ReadFailed, WriteFailed, TooLarge, Cancelled };

// Copies in to out, at most maxBytes (-1: no bound), telling moved how far.
Copied copyData(int in, int out, long long maxBytes, const std::function<bool(long long)>& moved)
{
    char buffer[65536];
    long long done = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            return Copied::Whole;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Copied::ReadFailed;
        }
        if (maxBytes >= 0 && done + n > maxBytes)
            return Copied::TooLarge;
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(out, buffer + written, static_cast<size_t>(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return Copied::WriteFailed;
            written += w;
        }
        done += n;
        if (!moved(done))
            return Copied::Cancelled;
    }
}

// Writes the folder's entries to the disk, so that a name just made in it
// survives a crash: 0, or the errno of the failure. A folder that cannot be
// opened for reading (one of write and search permission only) or whose file
// system cannot sync folders (EINVAL) is left as it is; nothing more can be
// done there.
int syncFolder(int folder)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error;
}

std::string randomHex()
{
    std::random_device device;
    char text[24];
    std::snprintf(text, sizeof text, "%08x%08x", static_cast<unsigned>(device()), static_cast<unsigned>(device()));
    return text;
}

// Removes name beneath parent with everything beneath it, acting on links as
// links. False with errno set on failure.
bool removeTree(int parent, const std::string& name, int depth)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (::unlinkat(parent, name.c_str(), 0) == 0)
            return true;
        if (errno != EISDIR && errno != EPERM)
            return false;
        if (depth >= maxRemoveDepth) {
            errno = ELOOP;
            return false;
        }
        const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // Swapped for a link or a file since: unlink that, as it is.
            if (errno == ELOOP || errno == ENOTDIR)
                continue;
            return false;
        }
        DIR* folder = ::fdopendir(fd);
        if (!folder) {
            ::close(fd);
            return false;
        }
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(folder)) {
            const std::string child = entry->d_name;
            if (child != "." && child != "..")
                names.push_back(child);
        }
        bool ok = true;
        for (const std::string& child : names)
            ok = removeTree(::dirfd(folder), child, depth + 1) && ok;
        ::closedir(folder);
        if (!ok)
            return false;
        if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0)
            return true;
        if (errno != ENOTEMPTY)
            return false;
        // Something was put inside meanwhile: go round once more.
    }
    return false;
}

} // namespace

FolderStore::FolderStore(std::string root, Resolution resolution)
    : root_(std::move(root)), resolution_(resolution)
{
    while (root_.size() > 1 && root_.back() == '/')
        root_.pop_back();
}

void FolderStore::missing(const std::string& path) const
{
    struct stat info {};
    if (::stat(root_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw StoreError(StoreError::Kind::Unreachable, "Cannot reach the platform at " + root_ + ".");
    throw StoreError(StoreError::Kind::NotFound, "\"" + baseName(path) + "\" no longer exists on the platform.");
}

void FolderStore::fail(int error, const std::string& path, const std::string& doing) const
{
    switch (error) {
    case ELOOP:
    case EXDEV:
        throw StoreError(StoreError::Kind::Other, linkMessage(path));
    case ENOTDIR:
        // What stands where a folder was wanted may be a link.
        if (linkOnTheWay(path))
            throw StoreError(StoreError::Kind::Other, linkMessage(path));
        missing(path);
    case ENOENT:
        missing(path);
    case EEXIST:
    case ENOTEMPTY:
        throw StoreError(StoreError::Kind::Exists, "\"" + baseName(path) + "\" already exists on the platform.");
    default:
        throw StoreError(StoreError::Kind::Other, "Cannot " + doing + " \"" + baseName(path) +
                                                      "\" on the platform: " + std::strerror(error) + ".");
    }
}

bool FolderStore::linkOnTheWay(const std::string& path) const
{
    // Only for the message: the operation has already been refused.
    const int root = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (root < 0)
        return false;
    Descriptor folder(root);
    for (const std::string& part : segments(path)) {
        struct stat info {};
        if (::fstatat(folder.get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        if (S_ISLNK(info.st_mode))
            return true;
        const int next = ::openat(folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            return false;
        folder = Descriptor(next);
    }
    return false;
}

FolderStore::Descriptor FolderStore::openRoot() const
{
    // The root itself is the user's choice and may be reached through a link.
    const int fd = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw StoreError(StoreError::Kind::Unreachable, "Cannot reach the platform at " + root_ + ".");
    return Descriptor(fd);
}

FolderStore::Descriptor FolderStore::open(const std::string& path, int flags, unsigned mode) const
{
    const Descriptor root = openRoot();
    const std::vector<std::string> parts = segments(path);
    for (const std::string& part : parts)
        if (part == "." || part == "..")
            fail(EXDEV, path, "reach");
    flags |= O_NOFOLLOW | O_CLOEXEC;
    const std::string relative = parts.empty() ? std::string(".") : path;

    if (resolution_ == Resolution::Kernel) {
        open_how how{};
        how.flags = static_cast<unsigned long long>(flags);
        how.mode = (flags & O_CREAT) ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        for (int attempt = 0; attempt < 8; ++attempt) {
            const long fd = ::syscall(SYS_openat2, root.get(), relative.c_str(), &how, sizeof how);
            if (fd >= 0)
                return Descriptor(static_cast<int>(fd));
            // EAGAIN: a rename raced the lookup; the kernel asks for a retry.
            if (errno != EAGAIN)
                break;
        }
        const int error = errno;
        if (error != ENOSYS && error != EPERM && error != E2BIG && error != EINVAL)
            fail(error, path, "open");
    }

    // One step at a time, each folder opened beneath the last without
    // following a link.
    Descriptor folder(::fcntl(root.get(), F_DUPFD_CLOEXEC, 0));
    if (folder.get() < 0)
        fail(errno, path, "open");
    if (parts.empty()) {
        const int fd = ::openat(folder.get(), ".", flags, mode);
        if (fd < 0)
            fail(errno, path, "open");
        return Descriptor(fd);
    }
    for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
        const int next = ::openat(folder.get(), parts[k].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            const int error = errno;
            struct stat info {};
            if (error == ENOTDIR && ::fstatat(folder.get(), parts[k].c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(info.st_mode))
                fail(ELOOP, path, "open");
            fail(error, path, "open");
        }
        folder = Descriptor(next);
        struct stat info {};
        if (::fstat(folder.get(), &info) != 0 || !S_ISDIR(info.st_mode))
            fail(ELOOP, path, "open");
    }
    const int fd = ::openat(folder.get(), parts.back().c_str(), flags, mode);
    if (fd < 0) {
        const int error = errno;
        struct stat info {};
        if (error == ENOTDIR && ::fstatat(folder.get(), parts.back().c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(info.st_mode))
            fail(ELOOP, path, "open");
        fail(error, path, "open");
    }
    return Descriptor(fd);
}

FolderStore::Descriptor FolderStore::parentOf(const std::string& path) const
{
    Descriptor parent = open(parentPath(path), O_PATH | O_DIRECTORY);
    struct stat info {};
    if (::fstat(parent.get(), &info) != 0 || !S_ISDIR(info.st_mode))
        fail(ELOOP, path, "open");
    return parent;
}

std::vector<StoreEntry> FolderStore::list(const std::string& path)
{
    Descriptor opened = open(path, O_RDONLY | O_DIRECTORY);
    DIR* folder = ::fdopendir(opened.get());
    if (!folder)
        fail(errno, path, "list");
    opened.release();
    std::vector<StoreEntry> entries;
    errno = 0;
    while (const dirent* child = ::readdir(folder)) {
        const std::string name = child->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(folder), child->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
            if (auto entry = entryOf(info, name))
                entries.push_back(*entry);
        errno = 0;
    }
    const int error = errno;
    ::closedir(folder);
    if (error != 0)
        fail(error, path, "list");
    return entries;
}

std::optional<StoreEntry> FolderStore::stat(const std::string& path)
{
    struct stat info {};
    if (path.empty()) {
        const Descriptor root = openRoot();
        if (::fstat(root.get(), &info) != 0)
            missing(path);
        return entryOf(info, "");
    }
    Descriptor parent;
    try {
        parent = parentOf(path);
    } catch (const StoreError& error) {
        if (error.kind() == StoreError::Kind::NotFound)
            return std::nullopt;
        throw;
    }
    if (::fstatat(parent.get(), baseName(path).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return entryOf(info, baseName(path));
}

void FolderStore::makeFolder(const std::string& path)
{
    const Descriptor parent = parentOf(path);
    if (::mkdirat(parent.get(), baseName(path).c_str(), 0777) != 0)
        fail(errno, path, "create");
}

std::string FolderStore::upload(const std::string& localFile, const std::string& path)
{
    const Descriptor source(::open(localFile.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat sourceInfo {};
    if (source.get() < 0 || ::fstat(source.get(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode))
        throw StoreError(StoreError::Kind::Other, "Cannot read the file \"" + localFile + "\".");
    const Descriptor parent = parentOf(path);
    const std::string name = baseName(path);
    // O_EXCL: the name is claimed atomically, so nothing is ever replaced;
    // with O_CREAT it also never follows a link.
    const Descriptor out(::openat(parent.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                  0666));
    struct stat created {};
    if (out.get() < 0 || ::fstat(out.get(), &created) != 0)
        fail(errno, path, "store");
    const long long total = static_cast<long long>(sourceInfo.st_size);
    const Copied copied =
        copyData(source.get(), out.get(), -1, [&](long long done) { return progressed(done, total); });
    // On the disk before the call returns, name and all: a save over a
    // project deletes the older copy next, and a crash soon after must find
    // this one whole.
    int syncError = 0;
    if (copied == Copied::Whole && ::fsync(out.get()) != 0)
        syncError = errno;
    else if (copied == Copied::Whole)
        syncError = syncFolder(parent.get());
    struct stat written {};
    if (copied != Copied::Whole || syncError != 0 || ::fstat(out.get(), &written) != 0) {
        // Only the file this call made is taken away, should the name have
        // passed to another meanwhile.
        struct stat now {};
        if (::fstatat(parent.get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == created.st_ino &&
            now.st_dev == created.st_dev)
            ::unlinkat(parent.get(), name.c_str(), 0);
        if (copied == Copied::Cancelled)
            throw StoreError(StoreError::Kind::Cancelled, "The upload of \"" + name + "\" was cancelled.");
        if (syncError != 0)
            fail(syncError, path, "store");
        throw StoreError(StoreError::Kind::Other, "Cannot store \"" + name + "\" on the platform.");
    }
    return versionOf(written);
}

std::string FolderStore::download(const std::string& path, const std::string& localFile, long long maxBytes)
{
    // O_NONBLOCK: a pipe put in the folder must not hang the open.
    const Descriptor source = open(path, O_RDONLY | O_NONBLOCK);
    struct stat info {};
    if (::fstat(source.get(), &info) != 0 || !S_ISREG(info.st_mode))
        missing(path);
    const long long total = static_cast<long long>(info.st_size);
    if (maxBytes >= 0 && total > maxBytes)
        throw StoreError(StoreError::Kind::Other, "\"" + baseName(path) + "\" is " + megabytes(total) +
                                                      ", more than the " + megabytes(maxBytes) +
                                                      " Kovra takes; it was not copied.");
    const Descriptor out(::open(localFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (out.get() < 0)
        throw StoreError(StoreError::Kind::Other, "Cannot write the file \"" + localFile + "\".");
    const Copied copied =
        copyData(source.get(), out.get(), maxBytes, [&](long long done) { return progressed(done, total); });
    switch (copied) {
    case Copied::Whole:
        return versionOf(info);
    case Copied::Cancelled:
        throw StoreError(StoreError::Kind::Cancelled, "The download of \"" + baseName(path) + "\" was cancelled.");
    case Copied::TooLarge:
        throw StoreError(StoreError::Kind::Other, "The copy of \"" + baseName(path) + "\" was stopped at " +
                                                      megabytes(maxBytes) + ", the largest file Kovra takes.");
    default:
        throw StoreError(StoreError::Kind::Other, "Cannot copy \"" + baseName(path) + "\" from the platform.");
    }
}

void FolderStore::move(const std::string& from, const std::string& to, const std::string& ifVersion)
{
    // A link itself may be renamed, as it may be deleted: neither reaches
    // what it points to.
    const Descriptor fromParent = parentOf(from);
    const Descriptor toParent = parentOf(to);
    const std::string fromName = baseName(from);
    const std::string toName = baseName(to);
    if (!ifVersion.empty()) {
        struct stat info {};
        if (::fstatat(fromParent.get(), fromName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            missing(from);
        if (!S_ISREG(info.st_mode) || versionOf(info) != ifVersion)
            throw StoreError(StoreError::Kind::Changed,
                             "\"" + fromName + "\" has been changed on the platform by someone else.");
    }
    // Like an upload, the rename is on the disk before it returns: a crash
    // after the user saw the new name cannot bring the old one back.
    const auto synced = [&] {
        int error = syncFolder(toParent.get());
        if (error == 0)
            error = syncFolder(fromParent.get());
        if (error != 0)
            fail(error, to, "rename");
    };
    // RENAME_NOREPLACE makes the check for a taken name and the rename one step.
    if (::renameat2(fromParent.get(), fromName.c_str(), toParent.get(), toName.c_str(), RENAME_NOREPLACE) == 0) {
        synced();
        return;
    }
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without RENAME_NOREPLACE: check, then rename.
        struct stat info {};
        if (::fstatat(toParent.get(), toName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            error = EEXIST;
        else if (::renameat(fromParent.get(), fromName.c_str(), toParent.get(), toName.c_str()) == 0) {
            synced();
            return;
        } else {
            error = errno;
        }
    }
    if (error == EEXIST || error == ENOTEMPTY)
        fail(EEXIST, to, "rename");
    fail(error, from, "rename");
}

void FolderStore::remove(const std::string& path, const std::string& ifVersion)
{
    const Descriptor parent = parentOf(path);
    const std::string name = baseName(path);
    struct stat info {};
    if (::fstatat(parent.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (!ifVersion.empty() && errno == ENOENT)
            throw StoreError(StoreError::Kind::Changed, "\"" + name + "\" is no longer on the platform.");
        missing(path);
    }
    if (ifVersion.empty()) {
        if (!removeTree(parent.get(), name, 0))
            fail(errno, path, "delete");
        return;
    }

    // Only the version named goes. Another version is left where it is: taken
    // aside and put back, it would be missing for a moment, and a session
    // that has just stored it under that name would find it gone.
    const std::string changed = "\"" + name + "\" has been changed on the platform by someone else.";
    if (!S_ISREG(info.st_mode) || versionOf(info) != ifVersion)
        throw StoreError(StoreError::Kind::Changed, changed);
    // The version named, as far as a look can tell: it is taken aside under a
    // name of our own in one step, and what was taken is compared, since it
    // may have been replaced since the look. Another version goes back to its
    // name, or beside it when that was taken meanwhile.
    const std::string aside = ".kovra-replaced-" + randomHex();
    if (::renameat2(parent.get(), name.c_str(), parent.get(), aside.c_str(), RENAME_NOREPLACE) != 0) {
        const int error = errno;
        if (error == ENOENT)
            throw StoreError(StoreError::Kind::Changed, "\"" + name + "\" is no longer on the platform.");
        if (error != EINVAL && error != ENOSYS)
            fail(error, path, "delete");
        // No RENAME_NOREPLACE: delete what the look compared.
        if (::unlinkat(parent.get(), name.c_str(), 0) != 0)
            fail(errno, path, "delete");
        return;
    }
    if (::fstatat(parent.get(), aside.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        versionOf(info) == ifVersion) {
        if (::unlinkat(parent.get(), aside.c_str(), 0) != 0)
            fail(errno, path, "delete");
        return;
    }
    for (int n = 1; n <= 1000; ++n) {
        const std::string back = numberedName(name, n);
        if (::renameat2(parent.get(), aside.c_str(), parent.get(), back.c_str(), RENAME_NOREPLACE) == 0)
            throw StoreError(StoreError::Kind::Changed, changed);
        if (errno != EEXIST)
            break;
    }
    throw StoreError(StoreError::Kind::Changed, changed + " It is kept as \"" + aside + "\".");
}

} // namespace kovraplatform
