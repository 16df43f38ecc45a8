// One transfer of the map services, against their loopback stand-in.
#include "sitemap/MapTransfer.h"

#include "support/MapServices.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct TransferCase {
    const char* what;
    const char* path;
    const char* error; // part of the reason; empty where the transfer succeeds
};

// A server that sends more than any tile or place list holds must not fill
// the memory until the time-out: announced or not, past the limit the
// transfer fails, says why and keeps no bytes.
TEST(MapTransfer, RepliesPastTheLimitFailWhetherTheirLengthIsAnnouncedOrNot)
{
    kovra_test::FakeMapServices services;
    ASSERT_FALSE(services.url().empty());
    const std::unique_ptr<CURL, void (*)(CURL*)> handle(curl_easy_init(), curl_easy_cleanup);
    ASSERT_TRUE(handle);
    const TransferCase cases[] = {
        {"a tile", "/tiles/3/5/7.png", ""},
        {"a length announced past the limit", "/huge/3/5/7.png", "larger than 8 MB"},
        {"chunks past the limit, no length announced", "/endless/3/5/7.png", "larger than 8 MB"},
        {"an error status", "/refuse/3/5/7.png", "HTTP status 403"},
    };
    for (const TransferCase& c : cases) {
        SCOPED_TRACE(c.what);
        const MapTransferResult result =
            mapTransfer(handle.get(), services.url() + c.path, "test", MapTransferTimeouts{}, nullptr);
        if (*c.error == '\0') {
            EXPECT_TRUE(result.ok) << result.error;
            EXPECT_EQ(result.body.compare(0, 4, "\x89PNG"), 0);
            continue;
        }
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        EXPECT_TRUE(result.body.empty());
    }
}

} // namespace
