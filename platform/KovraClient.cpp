/*
 * Presents a platform, be it a local folder, a WebDAV server or a server with a browser login, as
 * projects, folders and files named by ids of this session. A login takes two calls:
 * autorizationRequest settles the kind of server and the page to show, and tokenRequest builds the
 * Store the other calls go through. Listings record the version shown and downloads the version
 * held; deletes and renames of files hand one of these to the store. Changes of path must pass
 * through moved or retired, or ids would name the wrong object. Failed logins return false and set
 * lastError, while listing and changing calls throw.
 */
#include "platform/KovraClient.h"

#include "platform/DavStore.h"
#include "platform/FolderStore.h"
#include "platform/Http.h"
#include "platform/LoginFlow.h"
#include "platform/Names.h"
#include "platform/Netrc.h"
#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <thread>

namespace fs = std::filesystem;
using namespace kovraplatform;

namespace KovraClient {

namespace {

// The user confirms in the browser before answering the dialog, so the
// confirmation is normally there at the first poll; a few more cover a
// server that records it a moment late.
constexpr int loginPolls = 5;
// Five polls have four pauses between them, so an unconfirmed login is given up after 4 * 400 ms =
// 1.6 s plus the time of the requests.
constexpr std::chrono::milliseconds loginPollInterval{400};

// Bounds the search for a free name in importFileAs.
constexpr int maxNumberedNames = 1000;

// What a caller expects an id to name. The kinds overlap: a top-level folder is both an Asset and
// a Container.
enum class Kind { Asset, Folder, Resource, Container };

// Ends the sentence built in Impl::object, hence the article in each text.
const char* kindWord(Kind kind)
{
    switch (kind) {
    case Kind::Asset:
        return "a project";
    case Kind::Folder:
        return "a folder";
    case Kind::Resource:
        return "a file";
    case Kind::Container:
        return "a project or folder";
    }
    return "";
}

// Single quotes are left alone, so the result belongs in element text or in attributes with double
// quotes. UTF-8 bytes pass unchanged, which fits the charset the login page declares.
std::string htmlEscape(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Expects an absolute path, as the scan starts behind its first slash. Segments are encoded one by
// one so that the slashes stay separators: "/tmp/a b.html" gives "tmp" and "a%20b.html".
std::string fileUrl(const std::string& path)
{
    std::string url = "file://";
    std::size_t start = 1;
    // The <= keeps an empty last segment, so "/tmp/" does not lose its closing slash.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        url += "/" + percentEncode(path.substr(start, end - start));
        start = end + 1;
    }
    return url;
}

// "3.0 GB", "250 MB", "12 KB": sizes in the user's words.
std::string sizeText(long long bytes)
{
    // KB round up, so a single byte reads "1 KB" and not "0 KB"; MB round down, and only GB get a
    // decimal.
    char text[32];
    if (bytes >= (1LL << 30))
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / (1LL << 30));
    else if (bytes >= (1LL << 20))
        std::snprintf(text, sizeof text, "%lld MB", bytes >> 20);
    else
        std::snprintf(text, sizeof text, "%lld KB", (bytes + 1023) / 1024);
    return text;
}

// Eight hexadecimal digits, padded with zeros, so the length is fixed and fits the buffer.
std::string randomPrefix()
{
    std::random_device device;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(device()));
    return text;
}

} // namespace

// Holds the whole session: the login in progress, the store and the tables by id. Nothing in it
// takes a lock, so calls on one client must not overlap.
class cKovraClient::Impl {
public:
    explicit Impl(std::string fallback) : fallback(std::move(fallback)), idPrefix(randomPrefix()) {}

    enum class Server { None, Folder, Dav, BrowserLogin };

    // The one folder startLogin creates when it is missing; defaultBaseUrl passes it on as well.
    std::string fallback;
    HttpSettings settings;
    std::string lastError;

    // A login started by autorizationRequest, completed by tokenRequest.
    Server pending = Server::None;
    std::string pendingBase; // the folder, the DAV collection or the browser-login server
    // Has a meaning only while pending is BrowserLogin.
    LoginFlow flow;

    bool connected = false;
    std::unique_ptr<Store> store;
    std::string user;
    // A browser login's app password, revoked at logout.
    std::optional<std::pair<std::string, Credentials>> appPassword;
    std::string loginPage; // the page written for logins without a browser step

    struct Object {
        std::string path;
        bool folder = false;
    };
    // These two mirror each other: ids[path] is the id whose object carries that path. idFor,
    // moved, retired and forget change both together, and new code has to do the same.
    std::map<std::string, Object> objects;   // by id
    std::map<std::string, std::string> ids; // by path
    std::string idPrefix; // so ids of two clients never look alike
    std::map<std::string, std::string> uploadedVersions; // by id, as the store answered the upload
    // By id: the version this client last read or stored, which an overwrite
    // may replace and nothing else.
    std::map<std::string, std::string> heldVersions;
    std::map<std::string, long long> sizes; // by id, as last listed or stored
    // By id: the version a listing last showed, which a delete or rename of
    // the file the user picked names, so that it acts on what was shown.
    std::map<std::string, std::string> listedVersions;
    // Grows with each listing until takeRefusedEntries empties it, so a folder listed twice
    // records its refused names twice.
    std::vector<RefusedName> refused;
    Progress progress;
    // Left alone by forget, so an id from an earlier login is not given out again for something
    // else.
    unsigned long long nextId = 1;

    // The reference holds only until logout or the next completed login, both of which destroy the
    // store.
    Store& requireStore()
    {
        if (!connected || !store)
            throw std::runtime_error("Not logged in to the platform.");
        return *store;
    }

    // A path keeps its id as long as it holds the same kind of object, so ids in the caller's
    // hands survive a refresh. When a folder takes the place of a file, it gets a new id and the
    // old one no longer resolves.
    std::string idFor(const std::string& path, bool folder)
    {
        const auto it = ids.find(path);
        if (it != ids.end() && objects[it->second].folder == folder)
            return it->second;
        if (it != ids.end())
            objects.erase(it->second); // the path now holds another kind of object
        const std::string id = idPrefix + "-" + std::to_string(nextId++);
        ids[path] = id;
        objects[id] = Object{path, folder};
        return id;
    }

    // Null for an unknown or retired id. The pointer dies with the entry, so code that goes on to
    // change the tables should take the copy object returns.
    const Object* find(const std::string& id) const
    {
        const auto it = objects.find(id);
        return it == objects.end() ? nullptr : &it->second;
    }

    // Depth tells a project from a folder: "Site" has no slash and is an Asset, "Site/Plans" is a
    // Folder, and both are a Container.
    static bool fits(const Object& object, Kind kind)
    {
        const bool topLevel = object.path.find('/') == std::string::npos;
        switch (kind) {
        case Kind::Asset:
            return object.folder && topLevel;
        case Kind::Folder:
            return object.folder && !topLevel;
        case Kind::Resource:
            return !object.folder;
        case Kind::Container:
            return object.folder;
        }
        return false;
    }

    // An unknown id is a normal event after a delete or a new login and asks for a refresh; the
    // wrong kind is the caller's mistake and gets another exception type. The result is a copy
    // because rename and remove still need the old path when the tables change.
    Object object(const std::string& id, Kind kind) const
    {
        const Object* found = find(id);
        if (!found)
            throw std::runtime_error("This item is no longer on the platform; refresh the list.");
        if (!fits(*found, kind))
            throw std::invalid_argument("\"" + baseName(found->path) + "\" is not " + kindWord(kind) + ".");
        return *found;
    }

    // The slash test keeps neighbours apart: "Site/a" lies within "Site", but "Site2" does not,
    // although it begins with the same letters.
    static bool within(const std::string& path, const std::string& root)
    {
        return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                                path[root.size()] == '/');
    }

    // After a rename the ids of the object and of everything beneath it
    // follow it to its new path.
    void moved(const std::string& from, const std::string& to)
    {
        // The paths are collected first, since changing ids during the walk would upset it. The
        // old ones are all erased before a new one goes in, so the stale check below can only meet
        // ids of other objects.
        std::vector<std::pair<std::string, std::string>> changed;
        for (const auto& [path, id] : ids)
            if (within(path, from))
                changed.emplace_back(path, id);
        for (const auto& [path, id] : changed)
            ids.erase(path);
        for (const auto& [path, id] : changed) {
            // With from "Site" and to "Plant", "Site/a/b" keeps its tail "/a/b" and becomes
            // "Plant/a/b".
            const std::string newPath = to + path.substr(from.size());
            // An id left at the new place by an object removed behind the
            // client's back must not come to name the moved object.
            if (const auto stale = ids.find(newPath); stale != ids.end()) {
                objects.erase(stale->second);
                ids.erase(stale);
            }
            ids[newPath] = id;
            // Versions and sizes are keyed by id, so they follow the object without a change of
            // their own.
            objects[id].path = newPath;
        }
    }

    // After a delete the ids are retired: an object made later at the same
    // path is another object.
    void retired(const std::string& root)
    {
        // erase returns the next position, so only the other branch steps on.
        for (auto it = ids.begin(); it != ids.end();) {
            if (within(it->first, root)) {
                objects.erase(it->second);
                it = ids.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The children of path in name order, folders and files alike.
    std::vector<StoreEntry> children(const std::string& path)
    {
        std::vector<StoreEntry> entries = requireStore().list(path);
        // A listed name passes the rules of a typed one: ".." or "." would
        // make a delete or rename reach outside, or list a folder as its own
        // child without end.
        std::vector<StoreEntry> kept;
        for (StoreEntry& entry : entries) {
            // One bad name does not fail the listing: it is left out and noted for
            // takeRefusedEntries.
            const std::string problem = nameProblem(entry.name);
            if (problem.empty())
                kept.push_back(std::move(entry));
            else
                refused.push_back(RefusedName{entry.name, problem});
        }
        std::sort(kept.begin(), kept.end(),
                  [](const StoreEntry& a, const StoreEntry& b) { return nameLess(a.name, b.name); });
        return kept;
    }

    // One listing yields both lists. getFolders and getResources each pay for a full one, so a
    // caller that needs both should use getChildren.
    KovraChildren childrenOf(const std::string& parentId)
    {
        // Comes before the id lookup: after a logout the tables are empty, and the user would be
        // told that the item is gone instead of that the login is.
        requireStore();
        const std::string parent = object(parentId, Kind::Container).path;
        KovraChildren children;
        for (const StoreEntry& entry : this->children(parent)) {
            const std::string path = childPath(parent, entry.name);
            if (entry.folder) {
                children.folders.push_back(KovraFolder{idFor(path, true), entry.name, "", entry.modified});
            } else {
                const std::string id = idFor(path, false);
                sizes[id] = entry.size;
                // Each listing overwrites the version shown before, so a delete after a refresh
                // names what the user sees now.
                listedVersions[id] = entry.version;
                children.resources.push_back(
                    KovraResource{id, entry.name, entry.link ? "symbolic link" : "", entry.modified});
            }
        }
        return children;
    }

    // The version a change of the file id names when the caller gives none.
    std::string shownVersion(const std::string& id, Kind kind) const
    {
        // Projects, folders and files not yet listed get an empty version, which leaves the store
        // nothing to compare.
        const auto it = listedVersions.find(id);
        return kind == Kind::Resource && it != listedVersions.end() ? it->second : std::string();
    }

    // Login, name and kind are checked before the store is asked, and the tables change only after
    // move has returned. A failed rename thus leaves every id at its old path.
    void rename(const std::string& id, const std::string& newName, Kind kind, std::string ifVersion = {})
    {
        Store& platform = requireStore();
        checkName(newName);
        const Object current = object(id, kind);
        // Without this the store would be asked to move the object onto itself.
        if (baseName(current.path) == newName)
            return;
        // A version given by the caller, as renameHeldResource does, wins over the one last
        // listed.
        if (ifVersion.empty())
            ifVersion = shownVersion(id, kind);
        const std::string target = childPath(parentPath(current.path), newName);
        platform.move(current.path, target, ifVersion);
        moved(current.path, target);
    }

    // replacing: the delete makes way for a new copy, so a file already gone
    // was not replaced by it (Changed) rather than removed as asked.
    void remove(const std::string& id, Kind kind, std::string ifVersion = {}, bool replacing = false)
    {
        Store& platform = requireStore();
        const Object current = object(id, kind);
        if (ifVersion.empty())
            ifVersion = shownVersion(id, kind);
        try {
            platform.remove(current.path, ifVersion);
        } catch (const StoreError& error) {
            if (error.kind() == StoreError::Kind::Changed && replacing)
                throw;
            // Changed can also mean that the file has vanished. If stat finds nothing there, the
            // delete has what it wanted and only the ids remain to be retired.
            if (error.kind() == StoreError::Kind::Changed && !platform.stat(current.path)) {
                retired(current.path);
                return;
            }
            // Other failures, such as an unreachable server, leave the ids as they are, so the
            // delete can be tried again.
            if (error.kind() != StoreError::Kind::NotFound)
                throw;
            // "Not found" counts as removed only when it is true: a server
            // may answer so and keep the object.
            if (platform.stat(current.path))
                throw StoreError(StoreError::Kind::Other,
                                 "The platform answered that \"" + baseName(current.path) +
                                     "\" is gone, but still lists it; it was kept.");
            if (replacing)
                throw StoreError(StoreError::Kind::Changed,
                                 "\"" + baseName(current.path) + "\" is no longer on the platform.");
        }
        // Reached after a plain delete and after a "not found" that stat confirmed.
        retired(current.path);
    }

    // The version this client read or stored of id; throws Changed when none.
    std::string held(const std::string& id, const std::string& path) const
    {
        // An empty version counts as none, because it cannot tell one state of the file from
        // another.
        const auto it = heldVersions.find(id);
        if (it == heldVersions.end() || it->second.empty())
            throw StoreError(StoreError::Kind::Changed,
                             "\"" + baseName(path) + "\" was not read from the platform by this session.");
        return it->second;
    }

    // Ids name paths of one store, so they go with it. The pending login, the app password and the
    // progress callback stay: completeLogin calls this midway and still uses pendingBase and
    // progress afterwards.
    void forget()
    {
        connected = false;
        store.reset();
        user.clear();
        objects.clear();
        ids.clear();
        uploadedVersions.clear();
        heldVersions.clear();
        listedVersions.clear();
        sizes.clear();
        refused.clear();
    }

    // The title is escaped here but body goes in as HTML, so callers escape the values they put
    // into it. An empty result means the page could not be written.
    std::string writeLoginPage(const std::string& title, const std::string& body)
    {
        // The name is chosen once and reused by later logins, so the destructor has a single file
        // to delete. Process number and random prefix keep the pages of two clients apart.
        if (loginPage.empty())
            loginPage = (fs::temp_directory_path() / ("kovra-login-" + std::to_string(::getpid()) + "-" + idPrefix +
                                                      ".html"))
                            .string();
        std::ofstream page(loginPage, std::ios::binary | std::ios::trunc);
        page << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << htmlEscape(title)
             << "</title></head>\n<body><h1>" << htmlEscape(title) << "</h1>\n" << body
             << "\n<p>Return to Kovra Floorsmith and confirm the login.</p></body></html>\n";
        if (!page)
            return {};
        return fileUrl(loginPage);
    }

    bool startLogin(const std::string& base, std::string& loginUrl);
    bool completeLogin();
};

// Tries the kinds of server in a fixed order: a folder address, a server that offers a browser
// login, then plain WebDAV for the rest. The session in use is not touched; that waits for
// completeLogin.
bool cKovraClient::Impl::startLogin(const std::string& base, std::string& loginUrl)
{
    if (const auto folder = folderOfBase(base)) {
        std::error_code error;
        // Only the fallback folder is created on demand. Another path that is mistyped or not
        // mounted ends in the error below instead of a new, empty platform. The result of the
        // creation is not examined, since is_directory decides next.
        if (folderOfBase(fallback) == folder)
            fs::create_directories(*folder, error);
        if (!fs::is_directory(*folder, error)) {
            lastError = "The platform folder " + *folder + " does not exist.";
            return false;
        }
        pending = Server::Folder;
        pendingBase = *folder;
        loginUrl = writeLoginPage("Kovra platform in a folder",
                                  "<p>The platform is the folder <code>" + htmlEscape(*folder) +
                                      "</code> on this computer. No login is needed: you work as the account <code>" +
                                      htmlEscape(systemUserName()) + "</code>.</p>");
        if (loginUrl.empty()) {
            lastError = "Cannot write the login page.";
            return false;
        }
        return true;
    }

    const std::string problem = insecureUrlProblem(base);
    if (!problem.empty()) {
        lastError = "Cannot use the platform address: " + problem + ".";
        return false;
    }
    try {
        // An empty result goes on to the WebDAV case below, while a StoreError ends the attempt,
        // so a failed request is not taken for a server without a browser login.
        if (auto started = startLoginFlow(base, settings)) {
            // This address comes from the server's answer, and the app password is later fetched
            // from it, so it has to pass the same test as the base address.
            const std::string pollProblem = insecureUrlProblem(started->pollEndpoint);
            if (!pollProblem.empty()) {
                lastError = "The platform's login cannot be used: " + pollProblem + ".";
                return false;
            }
            // The server names the page the browser opens: only a web page of
            // the platform's own host, never a file or another program's scheme.
            const auto page = parseUrl(started->loginUrl);
            const auto own = parseUrl(base);
            // Only the hosts are compared; port and path may differ from those of the base
            // address.
            if (!insecureUrlProblem(started->loginUrl).empty() || !page || !own || page->host != own->host) {
                lastError = "The platform's login page cannot be opened: \"" + started->loginUrl +
                            "\" is not an https:// page of " + (own ? own->host : base) + ".";
                return false;
            }
            pending = Server::BrowserLogin;
            pendingBase = base;
            flow = *started;
            loginUrl = flow.loginUrl;
            return true;
        }
    } catch (const StoreError& error) {
        lastError = error.what();
        return false;
    }

    // A plain WebDAV server: the account comes from the netrc file.
    const auto parts = parseUrl(base);
    const std::string host = parts ? parts->host : base;
    const std::string netrc = netrcPath();
    // A missing account is no failure yet. The page tells the user which line to add, and
    // completeLogin reads the netrc file again.
    const auto account = netrcAccount(netrc, host);
    std::string body;
    if (account)
        body = "<p>Kovra logs in to <code>" + htmlEscape(base) + "</code> as <code>" + htmlEscape(account->login) +
               "</code>, the account for <code>" + htmlEscape(host) + "</code> in <code>" + htmlEscape(netrc) +
               "</code>.</p>";
    else
        body = "<p>There is no account for <code>" + htmlEscape(host) + "</code> in <code>" + htmlEscape(netrc) +
               "</code>. Add a line</p>\n<pre>machine " + htmlEscape(host) +
               " login YOUR-NAME password YOUR-PASSWORD</pre>\n<p>to that file (readable only by you: "
               "<code>chmod 600</code>).</p>";
    pending = Server::Dav;
    pendingBase = base;
    loginUrl = writeLoginPage("Kovra platform on a WebDAV server", body);
    if (loginUrl.empty()) {
        lastError = "Cannot write the login page.";
        return false;
    }
    return true;
}

// The server cases prove the new login before they call forget, so a refused account leaves an
// earlier session in place. pending is cleared only on success, which lets the user confirm again
// without starting over.
bool cKovraClient::Impl::completeLogin()
{
    switch (pending) {
    case Server::None:
        // With no login pending this reports the present state, so a second confirmation after a
        // success still returns true.
        lastError = connected ? std::string() : "No login has been started.";
        return connected;

    case Server::Folder: {
        std::error_code error;
        // Looked at again, because the folder may have gone while the user was reading the page.
        if (!fs::is_directory(pendingBase, error)) {
            lastError = "The platform folder " + pendingBase + " does not exist.";
            return false;
        }
        forget();
        store = std::make_unique<FolderStore>(pendingBase);
        store->watch(progress);
        user = systemUserName();
        break;
    }

    case Server::Dav: {
        const auto parts = parseUrl(pendingBase);
        const std::string host = parts ? parts->host : pendingBase;
        const auto account = netrcAccount(netrcPath(), host);
        if (!account) {
            lastError = "There is no account for " + host + " in " + netrcPath() + ".";
            return false;
        }
        auto dav = std::make_unique<DavStore>(pendingBase, Credentials{account->login, account->password}, settings);
        const long status = dav->checkAccount();
        // Told apart from other statuses so that the message blames the account and not the
        // address.
        if (status == 401 || status == 403) {
            lastError = "The platform at " + pendingBase + " refused the account \"" + account->login + "\".";
            return false;
        }
        // 207 is WebDAV's Multi-Status; an ordinary web page would answer 200 and is turned away
        // here.
        if (status != 207) {
            lastError = "The platform at " + pendingBase + " is not a WebDAV folder (HTTP " +
                        std::to_string(status) + ").";
            return false;
        }
        forget();
        store = std::move(dav);
        store->watch(progress);
        user = account->login;
        break;
    }

    case Server::BrowserLogin: {
        std::optional<AppPassword> password;
        for (int poll = 0; poll < loginPolls && !password; ++poll) {
            // The pause comes before each poll but the first, so a login already confirmed is not
            // delayed.
            if (poll > 0)
                std::this_thread::sleep_for(loginPollInterval);
            password = pollLoginFlow(flow, settings);
        }
        if (!password) {
            lastError = "The login has not been confirmed in the web browser.";
            return false;
        }
        // The files may live at another address than the one the login began at, so the server
        // named in the answer is tested before the credentials go there.
        const std::string problem = insecureUrlProblem(password->server);
        if (!problem.empty()) {
            lastError = "The platform's files cannot be used: " + problem + ".";
            return false;
        }
        const Credentials credentials{password->loginName, password->appPassword};
        auto dav = std::make_unique<DavStore>(filesAddress(*password), credentials, settings);
        const long status = dav->checkAccount();
        if (status != 207) {
            lastError = "The platform did not accept its own login (HTTP " + std::to_string(status) + ").";
            return false;
        }
        forget();
        store = std::move(dav);
        store->watch(progress);
        user = password->loginName;
        // The base address is kept with the password because logout revokes it at the login
        // server, not at the address of the files.
        appPassword.emplace(pendingBase, credentials);
        break;
    }
    }
    // The cases reach this point by break only after a success; each failure has returned above.
    pending = Server::None;
    connected = true;
    lastError.clear();
    return true;
}

cKovraClient::cKovraClient() : cKovraClient(defaultPlatformFolder()) {}

cKovraClient::cKovraClient(std::string fallbackBase) : impl_(std::make_unique<Impl>(std::move(fallbackBase))) {}

// Logging out here gives an app password its revocation even when the owner did not call logout.
// The login page is deleted too, as it can show the name of the account.
cKovraClient::~cKovraClient()
{
    logout();
    if (!impl_->loginPage.empty())
        ::unlink(impl_->loginPage.c_str());
}

// The user name is not used: the account comes from the system, the netrc file or the browser
// login. Each call drops a login still pending, and an empty baseUrl stands for the default
// address.
bool cKovraClient::autorizationRequest(const std::string& baseUrl, const std::string& /*userName*/,
                                       std::string& loginUrl)
{
    impl_->lastError.clear();
    impl_->pending = Impl::Server::None;
    loginUrl.clear();
    try {
        return impl_->startLogin(baseUrl.empty() ? defaultBaseUrl() : baseUrl, loginUrl);
    } catch (const std::exception& error) {
        impl_->lastError = error.what();
        return false;
    }
}

bool cKovraClient::tokenRequest()
{
    try {
        return impl_->completeLogin();
    } catch (const std::exception& error) {
        impl_->lastError = error.what();
        return impl_->connected;
    }
}

bool cKovraClient::isConnected() const
{
    return impl_->connected;
}

// The revocation comes first, while the credentials are still there. They are dropped after one
// try whatever its outcome, so a second logout sends nothing.
void cKovraClient::logout()
{
    if (impl_->appPassword) {
        try {
            revokeAppPassword(impl_->appPassword->first, impl_->appPassword->second, impl_->settings);
        } catch (const std::exception&) {
            // The login ends here all the same; an unreachable server keeps an
            // app password the user can revoke in its web interface.
        }
        impl_->appPassword.reset();
    }
    impl_->pending = Impl::Server::None;
    impl_->forget();
}

// Returns an empty name when nobody is logged in, where getUsers throws.
KovraUser cKovraClient::getLogginUser() const
{
    return KovraUser{impl_->connected ? impl_->user : std::string()};
}

std::vector<KovraUser> cKovraClient::getUsers()
{
    impl_->requireStore();
    return {KovraUser{impl_->user}};
}

// Files at the top level are passed over. The root is the empty path, so the name of an entry is
// also its path.
std::vector<KovraAsset> cKovraClient::getAssets()
{
    std::vector<KovraAsset> assets;
    for (const StoreEntry& entry : impl_->children(""))
        if (entry.folder)
            assets.push_back(KovraAsset{impl_->idFor(entry.name, true), entry.name, "", entry.modified});
    return assets;
}

// The id is handed out only after the store has made the folder, so a failure leaves no id behind.
std::string cKovraClient::createAsset(const std::string& name)
{
    Store& platform = impl_->requireStore();
    checkName(name);
    platform.makeFolder(name);
    return impl_->idFor(name, true);
}

std::vector<KovraFolder> cKovraClient::getFolders(const std::string& parentId)
{
    return impl_->childrenOf(parentId).folders;
}

std::vector<KovraResource> cKovraClient::getResources(const std::string& parentId)
{
    return impl_->childrenOf(parentId).resources;
}

KovraChildren cKovraClient::getChildren(const std::string& parentId)
{
    return impl_->childrenOf(parentId);
}

// Answers from what was last listed or uploaded, without asking the store; -1 when neither has
// happened for this id.
long long cKovraClient::resourceSize(const std::string& id) const
{
    const auto it = impl_->sizes.find(id);
    return it == impl_->sizes.end() ? -1 : it->second;
}

std::string cKovraClient::createFolder(const std::string& name, const std::string& parentId)
{
    Store& platform = impl_->requireStore();
    checkName(name);
    const std::string path = childPath(impl_->object(parentId, Kind::Container).path, name);
    platform.makeFolder(path);
    return impl_->idFor(path, true);
}

// Asks the store afresh. The version found replaces the one last listed, so a later delete or
// rename names this state. A folder found at the path counts as a file that is gone.
KovraResource cKovraClient::getResource(const std::string& id)
{
    Store& platform = impl_->requireStore();
    const std::string path = impl_->object(id, Kind::Resource).path;
    const auto entry = platform.stat(path);
    if (!entry || entry->folder)
        throw StoreError(StoreError::Kind::NotFound, "\"" + baseName(path) + "\" no longer exists on the platform.");
    impl_->listedVersions[id] = entry->version;
    return KovraResource{id, entry->name, entry->link ? "symbolic link" : "", entry->modified};
}

// Compares an upload with what the store now lists: a plain file, the right size, the same version
// tag. An empty answer means it passed. Only then does the copy become a held one, which
// deleteHeldResource and renameHeldResource require.
std::string cKovraClient::storedCopyProblem(const std::string& id, long long bytes)
{
    Store& platform = impl_->requireStore();
    const std::string path = impl_->object(id, Kind::Resource).path;
    const auto entry = platform.stat(path);
    if (!entry || entry->folder || entry->link)
        return "the platform does not list the new copy \"" + baseName(path) + "\"";
    // A faulty copy is removed as it is listed now.
    impl_->listedVersions[id] = entry->version;
    // A negative size means the store gave none. It cannot equal the bytes sent, so a copy that
    // cannot be measured counts as faulty.
    if (entry->size != bytes)
        return "the platform lists the new copy with " +
               (entry->size < 0 ? std::string("no size") : std::to_string(entry->size) + " bytes") + ", not the " +
               std::to_string(bytes) + " bytes sent";
    // Tags are compared only when both the upload and the listing gave one; otherwise the size
    // alone decides.
    const auto sent = impl_->uploadedVersions.find(id);
    if (sent != impl_->uploadedVersions.end() && !sent->second.empty() && !entry->version.empty() &&
        sent->second != entry->version)
        return "the platform lists the new copy with another version tag than it gave the upload";
    // What was read back is the copy this client holds from now on.
    impl_->heldVersions[id] = entry->version;
    impl_->listedVersions[id] = entry->version;
    return {};
}

// Empties the same list as takeRefusedEntries, so a caller gets either the count or the names, not
// both.
int cKovraClient::takeRefusedNames()
{
    return static_cast<int>(takeRefusedEntries().size());
}

std::vector<RefusedName> cKovraClient::takeRefusedEntries()
{
    std::vector<RefusedName> refused;
    // The swap leaves the member empty, so a refusal is reported once.
    refused.swap(impl_->refused);
    return refused;
}

// Only looks and changes nothing. The file may still change right after an empty answer, which is
// why deleteHeldResource hands the held version to the store as well.
std::string cKovraClient::heldCopyChange(const std::string& id)
{
    Store& platform = impl_->requireStore();
    const std::string path = impl_->object(id, Kind::Resource).path;
    const std::string name = "\"" + baseName(path) + "\"";
    const auto held = impl_->heldVersions.find(id);
    if (held == impl_->heldVersions.end() || held->second.empty())
        return name + " was not opened from the platform in this session";
    const auto entry = platform.stat(path);
    if (!entry || entry->folder || entry->link)
        return name + " is no longer on the platform";
    if (entry->version != held->second)
        return name + " has been changed on the platform since it was opened";
    return {};
}

void cKovraClient::deleteHeldResource(const std::string& id)
{
    impl_->requireStore();
    const std::string path = impl_->object(id, Kind::Resource).path;
    // The last argument makes a file that is already gone an error (Changed), where deleteResource
    // would count it as deleted.
    impl_->remove(id, Kind::Resource, impl_->held(id, path), true);
}

void cKovraClient::renameHeldResource(const std::string& id, const std::string& newName)
{
    impl_->requireStore();
    const std::string path = impl_->object(id, Kind::Resource).path;
    // After this the id names the new path, so the lookup below finds the file where it is now.
    impl_->rename(id, newName, Kind::Resource, impl_->held(id, path));
    // A rename may give the same bytes a new version tag on some servers.
    if (const auto entry = impl_->store->stat(impl_->object(id, Kind::Resource).path); entry && !entry->folder)
        impl_->heldVersions[id] = entry->version;
}

// Kept here as well as passed on, so that the store of a later login reports to the same callback.
void cKovraClient::watch(kovraplatform::Progress progress)
{
    impl_->progress = std::move(progress);
    if (impl_->store)
        impl_->store->watch(impl_->progress);
}

// The three renames differ only in the kind they demand; the id of a file given here throws
// instead of renaming it.
void cKovraClient::renameAsset(const std::string& id, const std::string& newName)
{
    impl_->rename(id, newName, Kind::Asset);
}

void cKovraClient::renameFolder(const std::string& id, const std::string& newName)
{
    impl_->rename(id, newName, Kind::Folder);
}

void cKovraClient::renameResource(const std::string& id, const std::string& newName)
{
    impl_->rename(id, newName, Kind::Resource);
}

// As with the renames, the kind guards against an id of the wrong sort. Only deleteResource has a
// listed version to name.
void cKovraClient::deleteAsset(const std::string& id)
{
    impl_->remove(id, Kind::Asset);
}

void cKovraClient::deleteFolder(const std::string& id)
{
    impl_->remove(id, Kind::Folder);
}

void cKovraClient::deleteResource(const std::string& id)
{
    impl_->remove(id, Kind::Resource);
}

std::string cKovraClient::importFile(const std::string& localPath, const std::string& parentId)
{
    return importFileAs(localPath, parentId, fs::path(localPath).filename().string());
}

// Tries "name" and then its numbered forms until the store takes one. The upload itself finds out
// whether a name is free, so no other client can slip in between a check and the write.
std::string cKovraClient::importFileAs(const std::string& localPath, const std::string& parentId,
                                       const std::string& name)
{
    Store& platform = impl_->requireStore();
    const std::string parent = impl_->object(parentId, Kind::Container).path;
    struct stat info {};
    // Checked before the loop, so a bad local path is not reported as trouble with the platform.
    // Folders and devices are turned away as well.
    if (::stat(localPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(localPath.c_str(), R_OK) != 0)
        throw std::runtime_error("Cannot read the file \"" + localPath + "\".");
    checkName(name);
    for (int n = 1; n <= maxNumberedNames; ++n) {
        const std::string path = childPath(parent, numberedName(name, n));
        try {
            const std::string version = platform.upload(localPath, path);
            // The name was free, so whatever this client knew there is gone
            // (removed behind its back): the new file is another object.
            impl_->retired(path);
            const std::string id = impl_->idFor(path, false);
            impl_->uploadedVersions[id] = version;
            // An upload is not a held copy yet; storedCopyProblem makes it one after comparing it
            // with the listing.
            impl_->heldVersions.erase(id);
            impl_->sizes[id] = static_cast<long long>(info.st_size);
            return id;
        } catch (const StoreError& error) {
            // Only a taken name is worth another number; other failures would meet the next name
            // too.
            if (error.kind() != StoreError::Kind::Exists)
                throw;
        }
    }
    throw std::runtime_error("Too many files named like \"" + name + "\" on the platform.");
}

bool cKovraClient::downloadFile(const std::string& resourceId, const std::string& localPath)
{
    return downloadFile(resourceId, localPath, impl_->settings.downloadBytes);
}

// Failures return false and set lastError, except that a missing login throws. The target is
// untouched until the last step, so a failed download leaves an older file there intact.
bool cKovraClient::downloadFile(const std::string& resourceId, const std::string& localPath, long long maxBytes)
{
    Store& platform = impl_->requireStore();
    const Impl::Object* object = impl_->find(resourceId);
    if (!object || object->folder) {
        impl_->lastError = "This file is not on the platform.";
        return false;
    }
    const std::string source = object->path;
    // A caller can lower the bound but not raise it above the settings.
    maxBytes = std::min(maxBytes, impl_->settings.downloadBytes);

    // The version is taken before the content: should the file change in
    // between, the copy held counts as older than it is, never newer, and an
    // overwrite asks first.
    std::optional<StoreEntry> before;
    try {
        before = platform.stat(source);
    } catch (const std::exception& error) {
        impl_->lastError = error.what();
        return false;
    }
    if (!before || before->folder) {
        impl_->lastError = "\"" + baseName(source) + "\" no longer exists on the platform.";
        return false;
    }
    // Refuses by the listed size before a byte is moved. A size the store does not know is
    // negative and passes here; the bound given to download is then what counts.
    if (before->size > maxBytes) {
        impl_->lastError = "\"" + baseName(source) + "\" is " + sizeText(before->size) + "; Kovra takes files of up to " +
                           sizeText(maxBytes) + " of this kind, so it was not downloaded.";
        return false;
    }

    // The file is replaced only by a complete copy: the content goes to a
    // file beside it first, which then takes its place in one step. The
    // temporary name is short whatever the target's length.
    const fs::path target(localPath);
    // A rename replaces a file in one step only within a file system, so the temporary file goes
    // into the target's own folder. A bare file name means the current one.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temporary = (folder / ".kovra-XXXXXX").string();
    // mkstemp writes the chosen name over the X's, so it needs the string's own buffer, and it
    // creates the file at once, which reserves the name.
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        impl_->lastError = "Cannot write into the folder " + folder.string() + ".";
        return false;
    }
    ::close(descriptor);
    try {
        // The copy held is the version listed before the read, in the form
        // later listings compare with (a server's GET may word its ETag
        // otherwise). Should the file have changed in between, the content
        // is newer than the version held, so an overwrite asks: never the
        // other way round.
        const std::string read = platform.download(source, temporary, maxBytes);
        // A store that lists no version leaves only the one returned with the content.
        const std::string version = before->version.empty() ? read : before->version;
        // mkstemp creates the file for its owner only; a download gets the
        // permissions of any new file.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(temporary.c_str(), 0666 & ~mask);
        if (std::rename(temporary.c_str(), localPath.c_str()) != 0)
            throw std::runtime_error("Cannot write the file \"" + localPath + "\".");
        // Recorded only after the rename, so a failed download leaves the held version in step
        // with the older local copy.
        impl_->heldVersions[resourceId] = version;
    } catch (const std::exception& error) {
        ::unlink(temporary.c_str());
        impl_->lastError = error.what();
        return false;
    }
    return true;
}

std::string cKovraClient::defaultBaseUrl() const
{
    return configuredBaseUrl(impl_->fallback);
}

std::string cKovraClient::lastError() const
{
    return impl_->lastError;
}

void cKovraClient::setTimeouts(long connectSeconds, long stallSeconds)
{
    impl_->settings.connectSeconds = connectSeconds;
    impl_->settings.stallSeconds = stallSeconds;
}

// Replaces the settings as a whole, so timeouts set earlier through setTimeouts are lost unless
// limits repeats them.
void cKovraClient::setRequestLimits(const kovraplatform::HttpSettings& limits)
{
    impl_->settings = limits;
}

} // namespace KovraClient
