/*
 * Runs each HTTP request on a fresh libcurl handle and supplies the URL helpers that decide where
 * credentials may go. perform turns an HttpRequest into curl options, lets curl call back for body
 * data, headers and progress, then sorts the outcome into a StoreError or a response. An HTTP
 * error status is no failure here: it comes back in status for the caller to judge. The callbacks
 * get pointers into perform's locals and into the request, so both must last until
 * curl_easy_perform returns.
 */
#include "platform/Http.h"

#include "platform/Store.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <mutex>

namespace kovraplatform {

namespace {

// curl_global_init is not thread-safe on every build, so the first caller runs it while others
// wait. perform and parseUrl both call this before they touch libcurl.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
// unique_ptr skips its deleter for a null pointer, so fclose is not called on a file that was
// never opened. The result of fclose is lost here, which is why perform flushes a download itself.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Where a reply goes, and how much of it may arrive; over the cap the
// transfer is aborted (returning less than given ends it).
struct Sink {
    // perform sets either text or file; writeToSink uses file when text is null.
    std::string* text = nullptr;
    std::FILE* file = nullptr;
    unsigned long long cap = 0;
    unsigned long long received = 0;
    // Tells a stop at the cap from a failed write, since curl reports both with the same error
    // code.
    bool overCap = false;
};

size_t writeToSink(char* data, size_t size, size_t count, void* target)
{
    auto* sink = static_cast<Sink*>(target);
    const size_t n = size * count;
    // A chunk is taken whole or not at all. With a cap of 100 and 90 received, a chunk of 10 still
    // fits and one of 11 is refused.
    if (sink->received + n > sink->cap) {
        sink->overCap = true;
        return 0;
    }
    sink->received += n;
    if (sink->text) {
        sink->text->append(data, n);
        return n;
    }
    // A short write, as on a full disk, returns less than n, and curl then aborts the transfer.
    return std::fwrite(data, 1, n, sink->file);
}

// curl passes one complete header line per call, without a terminating zero, hence the copy with
// an explicit length. Returning n for the lines not wanted as well keeps the transfer going.
size_t readHeader(char* data, size_t size, size_t count, void* target)
{
    const size_t n = size * count;
    std::string line(data, n);
    // Header names ignore case, so "ETag:" and "etag:" must both match.
    if (line.size() > 5 && ::strncasecmp(line.c_str(), "etag:", 5) == 0) {
        std::string value = line.substr(5);
        const auto first = value.find_first_not_of(" \t");
        const auto last = value.find_last_not_of(" \t\r\n");
        *static_cast<std::string*>(target) = first == std::string::npos ? std::string()
                                                                          : value.substr(first, last - first + 1);
    }
    return n;
}

// Amounts below 1 MB are given in KB, so a small cap does not read as "0 MB". Both forms round
// down: 1,572,864 bytes give "1 MB".
std::string megabytes(unsigned long long bytes)
{
    if (bytes < (1u << 20))
        return std::to_string(bytes / 1024) + " KB";
    return std::to_string(bytes >> 20) + " MB";
}

// Hands curl the next slice of a string; the second member of the pair counts what was already
// sent. A body of 10 bytes and a buffer of 8 give 8, then 2, and 0 on a further call.
size_t readFromString(char* buffer, size_t size, size_t count, void* source)
{
    auto* cursor = static_cast<std::pair<const std::string*, size_t>*>(source);
    const size_t n = std::min(size * count, cursor->first->size() - cursor->second);
    std::copy_n(cursor->first->data() + cursor->second, n, buffer);
    cursor->second += n;
    return n;
}

// curl reports both directions at once. Any upload figure makes the upload the one that is told,
// so the short reply after it does not restart the count. A false from the callback becomes 1,
// which curl turns into CURLE_ABORTED_BY_CALLBACK and perform into Cancelled.
int reportProgress(void* target, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                   curl_off_t uploaded)
{
    const auto& progress = *static_cast<const std::function<bool(long long, long long)>*>(target);
    const bool up = uploadTotal > 0 || uploaded > 0;
    const long long done = up ? uploaded : downloaded;
    // curl gives 0 for a size it does not know; a download passes that on as -1.
    const long long total = up ? uploadTotal : (downloadTotal > 0 ? downloadTotal : -1);
    return progress(done, total) ? 0 : 1;
}

// Prefers the text curl left in the error buffer, which is more specific, and falls back to the
// general one for the code when the buffer is empty.
std::string transportMessage(CURLcode code, const std::string& where, const char* detail)
{
    const std::string why = detail && *detail ? detail : curl_easy_strerror(code);
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return "Cannot reach the platform at " + where + " (" + why + ").";
    case CURLE_OPERATION_TIMEDOUT:
        return "Cannot reach the platform at " + where + ": it stopped answering (" + why + ").";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        return "The connection to the platform at " + where + " broke off (" + why + ").";
    default:
        return "Cannot talk to the platform at " + where + " (" + why + ").";
    }
}

} // namespace

// The checks after the transfer run from the specific to the general: cancelled, too large, too
// slow, then the remaining curl failures. In another order a stop at the cap would be reported as
// a broken connection.
HttpResponse perform(const HttpRequest& request, const HttpSettings& settings, const std::string& where)
{
    initCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw StoreError(StoreError::Kind::Other, "Cannot start a connection to the platform.");
    CURL* handle = curl.get();
    char errorText[CURL_ERROR_SIZE] = {};
    HttpResponse response;

    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    // Without this curl may use SIGALRM to time out name lookups, which does not work in a process
    // with several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, settings.connectSeconds);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedBytes);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, settings.stallSeconds);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "Kovra Floorsmith");
    if (request.credentials) {
        curl_easy_setopt(handle, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(handle, CURLOPT_USERNAME, request.credentials->user.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, request.credentials->password.c_str());
    }

    std::unique_ptr<curl_slist, SlistDeleter> headers;
    // Appending to an empty list returns a new head, so ownership passes through the call: release
    // gives the old head away and reset takes the one returned.
    for (const std::string& header : request.headers)
        headers.reset(curl_slist_append(headers.release(), header.c_str()));
    // A body of our own needs no "Expect: 100-continue" round trip.
    headers.reset(curl_slist_append(headers.release(), "Expect:"));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<std::FILE, FileCloser> upload;
    std::pair<const std::string*, size_t> bodyCursor{&request.body, 0};
    // A file wins over body. PUT goes through the upload branch even when its body is empty; other
    // methods with a body, such as PROPFIND, use the last branch and get their name from
    // CURLOPT_CUSTOMREQUEST below.
    if (!request.uploadFile.empty()) {
        upload.reset(std::fopen(request.uploadFile.c_str(), "rb"));
        if (!upload)
            throw StoreError(StoreError::Kind::Other, "Cannot read the file \"" + request.uploadFile + "\".");
        std::fseek(upload.get(), 0, SEEK_END);
        const long size = std::ftell(upload.get());
        std::rewind(upload.get());
        curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(handle, CURLOPT_READDATA, upload.get());
        curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    } else if (request.method == "PUT") {
        curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(handle, CURLOPT_READFUNCTION, readFromString);
        curl_easy_setopt(handle, CURLOPT_READDATA, &bodyCursor);
        curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else if (!request.body.empty() || request.method == "POST") {
        // For a POST with an empty body this option alone makes the request a POST. curl keeps the
        // pointer and does not copy the data; the explicit size allows zero bytes in it.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    // HEAD needs NOBODY: with only the method name changed, curl would wait for a body that does
    // not come.
    if (request.method == "HEAD")
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    else if (request.method != "GET" && request.method != "POST" && request.method != "PUT")
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    std::unique_ptr<std::FILE, FileCloser> download;
    Sink sink;
    if (!request.downloadFile.empty()) {
        // "wb" empties an existing file before anything is sent, so a failed request does not
        // leave the old content.
        download.reset(std::fopen(request.downloadFile.c_str(), "wb"));
        if (!download)
            throw StoreError(StoreError::Kind::Other, "Cannot write the file \"" + request.downloadFile + "\".");
        sink.file = download.get();
        // 0 is a real bound here, under which the sink refuses the first byte; only a negative
        // value selects the settings' bound.
        const long long cap = request.downloadBytes >= 0 ? request.downloadBytes : settings.downloadBytes;
        sink.cap = static_cast<unsigned long long>(cap);
        // A size the server announces is refused before anything is written.
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap));
    } else {
        sink.text = &response.body;
        sink.cap = settings.replyBytes;
    }
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, writeToSink);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &response.etag);
    // A reply read into memory is small: it gets a total time. Files move
    // under the low-speed rule alone.
    const bool small = request.downloadFile.empty() && request.uploadFile.empty();
    if (small)
        curl_easy_setopt(handle, CURLOPT_TIMEOUT, settings.replySeconds);

    if (request.progress) {
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, reportProgress);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &request.progress);
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode code = curl_easy_perform(handle);
    if (code == CURLE_ABORTED_BY_CALLBACK)
        throw StoreError(StoreError::Kind::Cancelled, "The transfer was cancelled.");
    if (code == CURLE_FILESIZE_EXCEEDED)
        throw StoreError(StoreError::Kind::Other, "The download from the platform at " + where + " was stopped at " +
                                                      megabytes(sink.cap) + ", the largest file Kovra takes.");
    // Catches a download that announced no size and passed the cap while it was being counted.
    if (sink.overCap && download)
        throw StoreError(StoreError::Kind::Other, "The download from the platform at " + where + " was stopped at " +
                                                      megabytes(sink.cap) + ", the largest file Kovra takes.");
    if (sink.overCap)
        throw StoreError(StoreError::Kind::Other, "The platform at " + where + " sent a reply larger than " +
                                                      megabytes(sink.cap) + "; it was not read.");
    // Failed connects and stalls share this code. The wording of curl's message singles out the
    // total time limit; a message worded otherwise gets the general text below.
    if (code == CURLE_OPERATION_TIMEDOUT && small && std::string(errorText).rfind("Operation timed out after", 0) == 0)
        throw StoreError(StoreError::Kind::Unreachable, "The platform at " + where + " did not finish its reply within " +
                                                            std::to_string(settings.replySeconds) + " seconds.");
    if (code != CURLE_OK)
        throw StoreError(StoreError::Kind::Unreachable, transportMessage(code, where, errorText));
    // fwrite may have left data in the buffer, so a full disk can show only here.
    if (download && std::fflush(download.get()) != 0)
        throw StoreError(StoreError::Kind::Other, "Cannot write the file \"" + request.downloadFile + "\".");
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

// Works on bytes, so a UTF-8 "é" becomes "%C3%A9". A slash is encoded too: split a path into
// segments first.
std::string percentEncode(const std::string& segment)
{
    static const char* hex = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : segment) {
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return encoded;
}

// "%41" gives 4 * 16 + 1 = 65, "A". A malformed or cut-off escape stays as it is, so "100%" and
// "%zz" come back unchanged.
std::string percentDecode(const std::string& text)
{
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && value(text[i + 1]) >= 0 && value(text[i + 2]) >= 0) {
            decoded += static_cast<char>(value(text[i + 1]) * 16 + value(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::optional<UrlParts> parseUrl(const std::string& url)
{
    initCurlOnce();
    CURLU* handle = curl_url();
    if (!handle)
        return std::nullopt;
    std::optional<UrlParts> parts;
    // With no flags set, curl refuses an address without a scheme instead of guessing one.
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* path = nullptr;
        curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(handle, CURLUPART_HOST, &host, 0);
        curl_url_get(handle, CURLUPART_PATH, &path, 0);
        parts = UrlParts{scheme ? scheme : "", host ? host : "", path ? path : ""};
        curl_free(scheme);
        curl_free(host);
        curl_free(path);
        for (char& c : parts->scheme)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // curl returns an IPv6 host as "[::1]"; isLoopbackHost compares the bare form.
        if (parts->host.size() >= 2 && parts->host.front() == '[' && parts->host.back() == ']')
            parts->host = parts->host.substr(1, parts->host.size() - 2);
    }
    curl_url_cleanup(handle);
    return parts;
}

// Judges the text alone and looks up no name, so "localhost" is the one name that passes.
bool isLoopbackHost(const std::string& host)
{
    if (host == "localhost" || host == "::1")
        return true;
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) == 1)
        return (ntohl(address.s_addr) >> 24) == 127;
    return false;
}

// The answer is a clause without a full stop, because callers set it into a sentence of their own.
std::string insecureUrlProblem(const std::string& url)
{
    const auto parts = parseUrl(url);
    if (!parts || parts->host.empty())
        return "\"" + url + "\" is not a web address";
    if (parts->scheme == "https")
        return {};
    if (parts->scheme == "http" && isLoopbackHost(parts->host))
        return {};
    if (parts->scheme == "http")
        return "passwords would travel in clear text to \"" + url + "\"; use an https:// address";
    return "\"" + parts->scheme + "\" addresses are not supported";
}

} // namespace kovraplatform
