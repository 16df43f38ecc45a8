/*
 * Performs one blocking GET and turns the outcome into a body or a readable error, never both.
 * While curl_easy_perform runs, libcurl calls appendChunk to collect the reply and
 * abortWhenStopped to ask whether to go on. Both get at this call's state through pointers stored
 * in the handle, so the handle must not be used by two threads at once.
 */
#include "MapTransfer.h"

#include <curl/curl.h>

namespace {

// The reply so far, and whether it grew past mapReplyBytes.
struct Reply {
    std::string* body;
    bool tooLarge = false;
};

size_t appendChunk(char* data, size_t size, size_t count, void* into)
{
    Reply& reply = *static_cast<Reply*>(into);
    const size_t bytes = size * count;
    // Written as a subtraction because the body never exceeds the limit, so the difference cannot
    // wrap below zero.
    if (bytes > mapReplyBytes - reply.body->size()) {
        reply.tooLarge = true;
        return 0; // libcurl then ends the transfer with a write error
    }
    reply.body->append(data, bytes);
    return bytes;
}

int abortWhenStopped(void* stopRequested, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto& stop = *static_cast<const std::function<bool()>*>(stopRequested);
    // A nonzero answer makes libcurl abort the transfer; an empty function means that nobody can
    // stop it.
    return stop && stop() ? 1 : 0;
}

} // namespace

MapTransferResult mapTransfer(CURL* handle, const std::string& url, const std::string& userAgent,
                              const MapTransferTimeouts& timeouts,
                              const std::function<bool()>& stopRequested)
{
    MapTransferResult result;
    Reply reply{&result.body};
    // Clears the options of the previous transfer, among them its pointers to a reply that is
    // gone, while open connections are kept for reuse.
    curl_easy_reset(handle);
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendChunk);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);
    // A length announced beyond the limit is refused before the body comes.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(mapReplyBytes));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMs);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeouts.totalMs);
    // Keeps libcurl from using signals for its time-outs, which do not suit a program with several
    // threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Without this libcurl leaves the progress callback uncalled, and stopRequested would not be
    // asked.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, abortWhenStopped);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &stopRequested);
    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK) {
        // A refusal by appendChunk reaches this point as a general write error; the flag tells it
        // from other failures.
        result.error = reply.tooLarge || code == CURLE_FILESIZE_EXCEEDED
                           ? "the server's reply is larger than " + std::to_string(mapReplyBytes >> 20) + " MB"
                           : curl_easy_strerror(code);
        result.body.clear();
        return result;
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // Redirections are not followed, so a 3xx reply carries no usable content and counts as a
    // failure too.
    if (status >= 300) {
        result.error = "the server answered with HTTP status " + std::to_string(status);
        result.body.clear();
        return result;
    }
    result.ok = true;
    return result;
}
