/*
 * Implements the file operations of a store as WebDAV requests below one base URL. Each operation
 * builds its address with url, goes out through send and hands a bad status to fail, which turns
 * it into a StoreError. Listing and looking up share propfind, which also gives each file the
 * version string that move and remove later compare. Where a precondition is sent along, upload,
 * move and remove also use stat, either to look beforehand or to find out which condition failed.
 */
#include "platform/DavStore.h"

#include "platform/DavListing.h"

#include <cstring>

namespace kovraplatform {

namespace {

// Asks for the four properties that parseMultistatus reads; a property added on one side is of no
// use without the other.
const char* propfindBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:resourcetype/><D:getlastmodified/><D:getcontentlength/>"
    "<D:getetag/></D:prop></D:propfind>";

bool success(long status)
{
    return status >= 200 && status < 300;
}

// A version that can stand in an If-Match header: an ETag, weak ones left
// out (they do not promise the same bytes).
bool strongEtag(const std::string& version)
{
    // A weak ETag begins with W/ and so fails the test on the first character, as does the "...
    // bytes, ..." text that propfind makes up when there is no ETag.
    return version.size() >= 2 && version.front() == '"' && version.back() == '"';
}

} // namespace

DavStore::DavStore(std::string base, Credentials credentials, HttpSettings settings)
    : base_(std::move(base)), credentials_(std::move(credentials)), settings_(settings)
{
    // url appends segments directly to the base, so the base must end in a slash.
    if (base_.empty() || base_.back() != '/')
        base_ += '/';
}

std::string DavStore::url(const std::string& path, bool folder) const
{
    std::string url = base_;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        // Segments are encoded one at a time so that the slashes between them stay separators. The
        // path "docs/a" gives the base plus "docs/a", with a further slash for a folder; an empty
        // path gives the base itself.
        url += percentEncode(path.substr(start, end - start));
        if (end < path.size())
            url += '/';
        start = end + 1;
    }
    if (folder && !path.empty())
        url += '/';
    return url;
}

HttpResponse DavStore::send(HttpRequest request)
{
    request.credentials = credentials_;
    return perform(request, settings_, base_);
}

// Throws in every case, and callers rely on that by going on without a return. Some pass 412
// themselves to report a name that is already taken. A 409 counts as not found because WebDAV
// servers send it when the parent folder is missing.
void DavStore::fail(long status, const std::string& what, const std::string& path) const
{
    const std::string name = "\"" + baseName(path) + "\"";
    switch (status) {
    case 401:
        throw StoreError(StoreError::Kind::Refused,
                         "The platform at " + base_ + " refused the account (HTTP " + std::to_string(status) + ").");
    case 403:
        throw StoreError(StoreError::Kind::Other, "The platform does not let this account " + what + " " + name +
                                                      " (HTTP 403).");
    case 414:
        throw StoreError(StoreError::Kind::Other, "The platform cannot " + what + " " + name +
                                                      ": the address is too long for it (HTTP 414).");
    case 404:
    case 409:
    case 410:
        throw StoreError(StoreError::Kind::NotFound, name + " no longer exists on the platform.");
    case 412:
        throw StoreError(StoreError::Kind::Exists, name + " already exists on the platform.");
    case 428:
        throw StoreError(StoreError::Kind::Other, "The platform at " + base_ + " wants a version to " + what + " " +
                                                      name + " and Kovra has none (HTTP 428).");
    case 507:
        throw StoreError(StoreError::Kind::Other, "The platform has no room left to " + what + " " + name + ".");
    default:
        throw StoreError(StoreError::Kind::Other, "The platform at " + base_ + " could not " + what + " " + name +
                                                      " (HTTP " + std::to_string(status) + ").");
    }
}

std::vector<StoreEntry> DavStore::propfind(const std::string& path, bool folder, const char* depth, long& status)
{
    HttpRequest request;
    request.method = "PROPFIND";
    request.url = url(path, folder);
    request.headers = {std::string("Depth: ") + depth, "Content-Type: application/xml; charset=utf-8"};
    request.body = propfindBody;
    request.progress = progress();
    const HttpResponse response = send(request);
    // Set before the reply is parsed, so that the caller can tell an empty folder (207 and no
    // entries) from a refused request, which also returns an empty list.
    status = response.status;
    if (status != 207)
        return {};
    CollectionListing listing = collectionEntries(parseMultistatus(response.body), request.url);
    std::vector<StoreEntry> entries;
    // Depth 0 asks about the object itself, any other depth about what it contains.
    if (std::strcmp(depth, "0") == 0) {
        if (listing.self)
            entries.push_back(*listing.self);
    } else {
        entries = std::move(listing.children);
    }
    // Without an ETag the size and the time must do, compared by look only.
    for (StoreEntry& entry : entries)
        if (!entry.folder)
            entry.version = !entry.etag.empty() ? entry.etag
                                                : std::to_string(entry.size) + " bytes, " + entry.modified;
    return entries;
}

long DavStore::checkAccount()
{
    long status = 0;
    // The status is handed back as it came instead of going to fail, so a refused account is a
    // result here and not an exception.
    propfind("", true, "0", status);
    return status;
}

std::vector<StoreEntry> DavStore::list(const std::string& path)
{
    long status = 0;
    std::vector<StoreEntry> entries = propfind(path, true, "1", status);
    if (status != 207)
        fail(status, "list", path);
    return entries;
}

std::optional<StoreEntry> DavStore::stat(const std::string& path)
{
    long status = 0;
    // Asked without a closing slash, since it is not known yet whether the path is a file or a
    // folder. A folder that the server reports with the slash is still recognised, because
    // collectionEntries ignores it.
    std::vector<StoreEntry> entries = propfind(path, false, "0", status);
    if (status == 404)
        return std::nullopt;
    if (status != 207)
        fail(status, "find", path);
    if (entries.empty())
        return std::nullopt;
    // collectionEntries names only children, so the entry for the object itself gets its name
    // here.
    entries.front().name = baseName(path);
    return entries.front();
}

void DavStore::makeFolder(const std::string& path)
{
    HttpRequest request;
    request.method = "MKCOL";
    request.url = url(path, true);
    const long status = send(request).status;
    // A server answers MKCOL with 405 when something already exists at the address; passing 412
    // makes fail report it as Exists.
    if (status == 405)
        fail(412, "create", path);
    if (!success(status))
        fail(status, "create", path);
}

std::string DavStore::upload(const std::string& localFile, const std::string& path)
{
    // If-None-Match makes the server refuse to replace; the look first covers
    // servers that ignore it.
    if (stat(path))
        fail(412, "store", path);
    HttpRequest request;
    request.method = "PUT";
    request.url = url(path, false);
    request.headers = {"If-None-Match: *", "Content-Type: application/octet-stream"};
    request.uploadFile = localFile;
    request.progress = progress();
    const HttpResponse response = send(request);
    if (!success(response.status))
        fail(response.status, "store", path);
    return response.etag;
}

std::string DavStore::download(const std::string& path, const std::string& localFile, long long maxBytes)
{
    HttpRequest request;
    request.url = url(path, false);
    request.downloadFile = localFile;
    request.downloadBytes = maxBytes;
    request.progress = progress();
    const HttpResponse response = send(request);
    // Stricter than success(), which would also let 204 and 206 pass, and neither of those brings
    // the whole file.
    if (response.status != 200)
        fail(response.status, "send", path);
    return response.etag;
}

void DavStore::move(const std::string& from, const std::string& to, const std::string& ifVersion)
{
    HttpRequest request;
    request.method = "MOVE";
    request.url = url(from, false);
    // "Overwrite: F" makes the server answer 412 when the target exists, instead of replacing it.
    request.headers = {"Destination: " + url(to, false), "Overwrite: F"};
    if (strongEtag(ifVersion))
        request.headers.push_back("If-Match: " + ifVersion);
    const long status = send(request).status;
    if (status == 412 && strongEtag(ifVersion)) {
        // Either condition can fail: the source's version or the taken target.
        const auto source = stat(from);
        // If the source is gone or has another version, the source was the cause. If it still
        // matches, control falls through and the 412 is reported as a taken target.
        if (!source || source->version != ifVersion)
            throw StoreError(StoreError::Kind::Changed,
                             "\"" + baseName(from) + "\" has been changed on the platform by someone else.");
    }
    if (status == 412)
        fail(412, "rename", to);
    if (!success(status))
        fail(status, "rename", from);
}

void DavStore::remove(const std::string& path, const std::string& ifVersion)
{
    HttpRequest request;
    request.method = "DELETE";
    request.url = url(path, false);
    // With an empty version the delete goes out unconditionally; otherwise the object must still
    // be a file with exactly that version.
    if (!ifVersion.empty()) {
        // A server that ignores If-Match is caught by a look first, which
        // leaves only the moment between the look and the delete open.
        const auto current = stat(path);
        if (!current)
            throw StoreError(StoreError::Kind::Changed, "\"" + baseName(path) + "\" is no longer on the platform.");
        if (current->folder || current->version != ifVersion)
            throw StoreError(StoreError::Kind::Changed,
                             "\"" + baseName(path) + "\" has been changed on the platform by someone else.");
        // A version made of size and time cannot stand in the header, so for such files the
        // comparison above is the only check.
        if (strongEtag(ifVersion))
            request.headers.push_back("If-Match: " + ifVersion);
    }
    const long status = send(request).status;
    // For a delete, 412 means that the version no longer matched. It must be caught before fail,
    // which would report that the name already exists.
    if (status == 412 && !ifVersion.empty())
        throw StoreError(StoreError::Kind::Changed,
                         "\"" + baseName(path) + "\" has been changed on the platform by someone else.");
    if (!success(status))
        fail(status, "delete", path);
}

} // namespace kovraplatform
