#include "PlatformUpload.h"

#include "PlatformRules.h"

#include "platform/Limits.h"
#include "platform/Store.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <thread>

void writeCompletely(const std::string& path, const std::string& text)
{
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
        out.close();
        if (!out)
            throw std::runtime_error("The file " + path + " could not be written; nothing was uploaded.");
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size != text.size() || size == 0)
        throw std::runtime_error("The file " + path + " could not be written; nothing was uploaded.");
}

void checkStagedFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) == 0 || error)
        throw std::runtime_error("The file " + std::filesystem::path(path).filename().string() +
                                 " could not be written; nothing was uploaded.");
}

namespace {

// Why the stored copy's bytes differ from the staged file's, or "" when they
// are the same: read back whole and compared.
std::string contentProblem(KovraClient::cKovraClient& client, const std::string& id, const std::string& staged,
                           long long bytes)
{
    const std::string readBack = staged + ".read-back";
    struct Removed {
        const std::string& path;
        ~Removed() { std::remove(path.c_str()); }
    } removed{readBack};
    if (!client.downloadFile(id, readBack, bytes))
        return "the new copy cannot be read back (" + client.lastError() + ")";
    std::ifstream a(staged, std::ios::binary);
    std::ifstream b(readBack, std::ios::binary);
    std::vector<char> left(65536);
    std::vector<char> right(65536);
    while (a && b) {
        a.read(left.data(), static_cast<std::streamsize>(left.size()));
        b.read(right.data(), static_cast<std::streamsize>(right.size()));
        if (a.gcount() != b.gcount() || !std::equal(left.begin(), left.begin() + a.gcount(), right.begin()))
            return "the new copy read back is not the bytes sent";
    }
    if (a.bad() || b.bad())
        return "the new copy cannot be compared with the file sent";
    return {};
}

} // namespace

KovraClient::KovraResource listedNow(const std::function<KovraClient::KovraResource()>& look,
                                     const std::function<void(int)>& wait, int waits)
{
    for (int n = 0;; ++n) {
        try {
            return look();
        } catch (const kovraplatform::StoreError& error) {
            if (error.kind() != kovraplatform::StoreError::Kind::NotFound || n >= waits)
                throw;
        }
        wait(n);
    }
}

Upload upload(KovraClient::cKovraClient& client, const std::string& path, const std::string& wantedName,
              const std::string& parentId, const std::string& replaceId)
{
    if (const std::string problem = savedNameProblem(wantedName); !problem.empty())
        throw std::runtime_error("Nothing was stored: the file name \"" + wantedName + "\" cannot be used (" +
                                 problem + "). Rename the project or set first.");
    std::error_code sizeError;
    const auto bytes = static_cast<long long>(std::filesystem::file_size(path, sizeError));
    if (sizeError)
        throw std::runtime_error("The file " + std::filesystem::path(path).filename().string() +
                                 " could not be read; nothing was uploaded.");
    Upload result;
    const std::string id = client.importFileAs(path, parentId, wantedName);
    result.resource.id = id;
    result.resource.name = wantedName;

    // The new copy is read back before anything is given up for it: a server
    // may answer a store with success and keep nothing, or a fragment; where
    // the copy is small enough, its bytes are compared as well.
    std::string problem;
    try {
        problem = client.storedCopyProblem(id, bytes);
        if (problem.empty() && bytes <= kovraplatform::limits::readBackBytes)
            problem = contentProblem(client, id, path, bytes);
        // One more look just before the older copy goes: a copy that changed
        // after it was read back is not the one that was checked.
        if (problem.empty() && !replaceId.empty() && !client.heldCopyChange(id).empty())
            problem = "the new copy changed on the platform right after it was read back";
    } catch (const std::exception& error) {
        problem = error.what();
    }
    if (!problem.empty()) {
        bool removed = false;
        try {
            // As it is listed now: the faulty copy may have changed since.
            client.getResource(id);
            client.deleteResource(id);
            removed = true;
        } catch (const std::exception&) {
            // Said below; the older copy is what matters.
        }
        throw std::runtime_error("The platform did not keep the file as sent: " + problem + ". " +
                                 (replaceId.empty() ? std::string() : "The older copy was kept. ") +
                                 (removed ? "The faulty new copy was removed."
                                          : "The faulty new copy may still be on the platform."));
    }

    // Only the copy that was opened is replaced: one that someone else has
    // saved or changed since stays, and the new copy keeps its own name.
    std::string kept;
    bool keptIsThere = false;
    if (!replaceId.empty() && replaceId != id) {
        try {
            client.deleteHeldResource(replaceId);
            result.replaced = true;
        } catch (const std::exception& error) {
            kept = error.what();
            try {
                client.getResource(replaceId);
                keptIsThere = true;
            } catch (const std::exception&) {
                // Removed by someone else: nothing was kept, and the name is free.
            }
        }
    }

    std::string renameProblem;
    try {
        if (client.getResource(id).name != wantedName)
            client.renameHeldResource(id, wantedName);
    } catch (const kovraplatform::StoreError& error) {
        // Another file holds the name: keep the free one.
        if (error.kind() != kovraplatform::StoreError::Kind::Exists)
            renameProblem = error.what();
    } catch (const std::exception& error) {
        renameProblem = error.what();
    }

    // A name said to be stored is one the platform lists now (or within
    // 0.15 s, where another session's delete held it aside).
    try {
        result.resource = listedNow([&] { return client.getResource(id); },
                                    [](int n) { std::this_thread::sleep_for(std::chrono::milliseconds(10 << n)); });
        result.listed = true;
    } catch (const std::exception& error) {
        result.resource.id = id;
        result.notice += "The file was stored, but the platform no longer lists it: " + std::string(error.what()) +
                         "\n";
    }
    result.resource.id = id;
    if (!kept.empty() && keptIsThere)
        result.notice += kept + " That copy was kept" +
                         (result.listed ? ", and yours is stored beside it as \"" + result.resource.name + "\"" : "") +
                         ".\n";
    else if (!kept.empty())
        result.notice += "The copy you opened is no longer on the platform." +
                         (result.listed ? " Yours is stored as \"" + result.resource.name + "\"." : std::string()) +
                         "\n";
    else if (!replaceId.empty() && !result.replaced)
        result.notice += "The older copy was kept.\n";
    if (!renameProblem.empty())
        result.notice += "The file could not be renamed to \"" + wantedName + "\": " + renameProblem + "\n";
    else if (result.listed && result.resource.name != wantedName && kept.empty())
        result.notice += "The name \"" + wantedName + "\" is taken there, so the file is named \"" +
                         result.resource.name + "\".";
    while (!result.notice.empty() && result.notice.back() == '\n')
        result.notice.pop_back();
    return result;
}
