#pragma once

#include "platform/Store.h"

namespace kovraplatform {

// A store in a local folder (or a mounted share).
//
// Every operation starts from a descriptor of the root folder and resolves
// its path beneath it without following a symbolic link, then acts on the
// object through a descriptor of it or of its parent (openat2 where the
// kernel offers it, else one O_NOFOLLOW step at a time). A link swapped in
// between two calls, or during one, is refused or acted on as a link: no
// read, write, rename or delete ever reaches outside the folder.
class FolderStore : public Store {
public:
    enum class Resolution {
        Kernel,   // openat2 with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS, else step by step
        Stepwise, // one O_NOFOLLOW step per folder, as on kernels without openat2
    };
    explicit FolderStore(std::string root, Resolution resolution = Resolution::Kernel);

    std::string address() const override { return root_; }
    std::vector<StoreEntry> list(const std::string& path) override;
    std::optional<StoreEntry> stat(const std::string& path) override;
    void makeFolder(const std::string& path) override;
    std::string upload(const std::string& localFile, const std::string& path) override;
    std::string download(const std::string& path, const std::string& localFile, long long maxBytes) override;
    void move(const std::string& from, const std::string& to, const std::string& ifVersion) override;
    void remove(const std::string& path, const std::string& ifVersion) override;

private:
    class Descriptor;
    Descriptor openRoot() const;
    // The object at path beneath the root, opened with flags, never through
    // a link; throws the StoreError that fits.
    Descriptor open(const std::string& path, int flags, unsigned mode = 0) const;
    // The folder holding path, ready for the *at calls on baseName(path).
    Descriptor parentOf(const std::string& path) const;
    // Whether a step of path is a symbolic link, to say so.
    bool linkOnTheWay(const std::string& path) const;
    [[noreturn]] void fail(int error, const std::string& path, const std::string& doing) const;
    // Throws Unreachable when the base folder itself is gone (an unmounted
    // share), NotFound otherwise.
    [[noreturn]] void missing(const std::string& path) const;

    std::string root_;
    Resolution resolution_;
};

} // namespace kovraplatform
