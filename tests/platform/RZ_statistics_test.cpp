/*
 * Tests the install report that RZ_hlpDownloadCheck sends once as a form-encoded POST to the
 * statistics server named in host settings; its result reaches a callback later, on the host run
 * loop. Each test starts the platform over a temporary home and bundle directory, with a fixed
 * device profile and an Info.plist that supplies the app id and version. The server setting points
 * at a fake HTTP server. A one-byte marker file under home/Documents records what was already
 * reported. The tests check when a report is sent, what each answer or failure hands the callback,
 * the argument errors, and how the form body is escaped.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "host/host_device.h"
#include "host/host_http.h"
#include "host/host_paths.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "platform/RZ_kernel.h"
#include "platform/RZ_statistics.h"
#include "support/http_server.h"
#include "support/platform_start.h"
#include "support/temp_dir.h"

namespace rz_statistics_test {

namespace {

using testsupport::FakeHttpServer;
using testsupport::HttpExchange;
using testsupport::HttpReply;

// Every result handed to Record, in arrival order. SetUp clears it, and the looping tests clear it
// per case, so Wait counts from zero.
std::vector<int32_t> g_results;
void Record(int32_t result) { g_results.push_back(result); }

class Statistics : public ::testing::Test {
protected:
    // Host state is reset before the platform starts, so nothing from an earlier test carries
    // over. The fixed MAC address is what the report later sends as udid, as the body check in the
    // first test shows.
    void SetUp() override {
        g_results.clear();
        host::loop_reset();
        host::http_reset();
        host::settings_reset();
        host::device_profile_reset();
        host::device_profile_mut().mac_address = "02:00:5e:10:00:01";
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
        // This plist supplies appid and appversion in the report body; ArgumentsAndTheFormBody
        // deletes it to get -5.
        tmp.write("bundle/Info.plist",
                  "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                  "<string>com.malvik.velmar3</string><key>CFBundleVersion</key><string>1.2.3</string></dict></plist>");
        ASSERT_EQ(testsupport::StartPlatform(), 1);
        ASSERT_TRUE(host::settings_set(host::kSettingStatisticsServer, server.url("")));
    }
    void TearDown() override {
        // The platform is shut down before the host state it was started on is cleared.
        UninitializeApp();
        host::http_reset();
        host::loop_reset();
        host::settings_reset();
        host::paths_reset();
        host::device_profile_reset();
    }
    // Runs the loop until a result arrives (or 10 s pass); the results so far.
    static std::vector<int32_t> Wait(size_t n = 1) {
        // Returns as soon as n results are in. Otherwise it returns what it has after 10 s, so a
        // missing answer fails an EXPECT as a short vector instead of hanging the test.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (g_results.size() < n && std::chrono::steady_clock::now() < end) host::run_once(0.01);
        return g_results;
    }
    // Runs the loop a little, for answers that must not come.
    static void Settle() {
        // Always runs the full 200 ms, so an answer that should not come has time to show up.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (std::chrono::steady_clock::now() < end) host::run_once(0.01);
    }
    void Answer(int status, const std::string& body) {
        // Replaces the fake server's handler: every later request gets this status and body until
        // it is replaced again.
        server.set_handler([status, body](const HttpExchange&) { return HttpReply{.status = status, .body = body}; });
    }
    std::string Marker() const { return tmp.path() + "/home/Documents/statisic"; }
    void PutMarker(const std::string& bytes) const { tmp.write("home/Documents/statisic", bytes); }

    testsupport::TempDir tmp;
    FakeHttpServer server;
};

// An answer of status 200 with body "1" gives result 1 and a marker holding a single zero byte.
// After that, neither type 0 nor type 1 sends again.
TEST_F(Statistics, AcceptedReportWritesTheMarkerAndIsNotSentAgain) {
    Answer(200, "1");
    host::device_profile_mut().machine = "iPhone5,2";
    // The call returns 0 at once; the outcome arrives later through the callback.
    EXPECT_EQ(RZ_hlpDownloadCheck("1062", 0, Record), 0);
    EXPECT_TRUE(g_results.empty());  // the answer comes later, on the loop
    EXPECT_EQ(Wait(), std::vector<int32_t>{1});
    EXPECT_EQ(tmp.read("home/Documents/statisic"), std::string(1, '\0'));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/app/boot/");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // The date fields change with the clock, so only their shape is matched: four-digit year,
    // two-digit parts, and the space between date and time sent as %20. Dots are escaped only for
    // the regex.
    const std::regex body(
        "gameindex=1062&udid=02:00:5e:10:00:01&appid=com\\.malvik\\.velmar3&apptype=0&targetmarket=APPLE_ITUNES"
        "&ostype=iPhone%20OS&osversion=6\\.1&appversion=1\\.2\\.3&handset=iPhone5,2&location=US"
        "&datelocal=\\d{4}-\\d\\d-\\d\\d%20\\d\\d:\\d\\d:\\d\\d&dategmt=\\d{4}-\\d\\d-\\d\\d%20\\d\\d:\\d\\d:\\d\\d");
    EXPECT_TRUE(std::regex_match(requests[0].body, body)) << requests[0].body;

    // The marker holds 0: no further report of either type.
    EXPECT_EQ(RZ_hlpDownloadCheck("1062", 0, Record), 0);
    EXPECT_EQ(RZ_hlpDownloadCheck("1062", 1, Record), 0);
    Settle();
    EXPECT_EQ(server.request_count(), 1u);
    EXPECT_EQ(g_results.size(), 1u);
}

// Only status 200 with exactly "1" as the body counts as accepted. Any other body, even "1 " with
// a trailing space, or any other status gives -1. A dropped exchange or an empty server setting
// gives -2. None of these create the marker.
TEST_F(Statistics, RefusalsAndFailuresLeaveTheMarkerAlone) {
    struct Case {
        const char* what;
        int status;
        const char* body;
        int32_t result;
    } cases[] = {
        {"another answer", 200, "0", -1},
        {"an empty answer", 200, "", -1},
        {"more than 1", 200, "1 ", -1},
        {"status 500", 500, "1", -1},
        {"status 404", 404, "1", -1},
    };
    for (const Case& c : cases) {
        g_results.clear();
        Answer(c.status, c.body);
        EXPECT_EQ(RZ_hlpDownloadCheck("1062", 0, Record), 0) << c.what;
        EXPECT_EQ(Wait(), std::vector<int32_t>{c.result}) << c.what;
        EXPECT_FALSE(std::filesystem::exists(Marker())) << c.what;
    }

    g_results.clear();
    // The exchange ends without any HTTP reply, which is reported as -2 rather than -1.
    server.set_handler([](const HttpExchange&) { return HttpReply{.drop = true}; });
    EXPECT_EQ(RZ_hlpDownloadCheck("1062", 0, Record), 0);
    EXPECT_EQ(Wait(), std::vector<int32_t>{-2});

    g_results.clear();
    // Even with no server, the call itself still returns 0; the failure only arrives through the
    // callback.
    ASSERT_TRUE(host::settings_set(host::kSettingStatisticsServer, ""));  // no server: none by default
    EXPECT_EQ(RZ_hlpDownloadCheck("1062", 0, Record), 0);
    EXPECT_EQ(Wait(), std::vector<int32_t>{-2});
    EXPECT_FALSE(std::filesystem::exists(Marker()));
}

// Byte 0 blocks both types. Byte 1 blocks type 1 but lets type 0 send. No marker, an empty file
// and a four-byte file all send. After an accepted send, the marker is one byte equal to the type;
// for example, marker 1 with type 0 ends as 0.
TEST_F(Statistics, MarkerStatesDecideWhetherToSend) {
    Answer(200, "1");
    struct Case {
        const char* what;
        const char* marker;  // null: none
        size_t marker_size;
        uint32_t type;
        bool sends;
        int expect_byte;     // the marker's byte afterwards, -1 none
    } cases[] = {
        {"no marker, type 1", nullptr, 0, 1, true, 1},
        {"marker 0, type 1", "\0", 1, 1, false, 0},
        {"marker 1, type 0", "\1", 1, 0, true, 0},
        {"marker 1, type 1", "\1", 1, 1, false, 1},
        {"four-byte marker", "\0\0\0\0", 4, 1, true, 1},
        {"empty marker", "", 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        g_results.clear();
        // Each case starts from no marker and writes one only if given. request_count before the
        // call separates this case's request from earlier ones.
        std::filesystem::remove(Marker());
        if (c.marker) PutMarker(std::string(c.marker, c.marker_size));
        const size_t before = server.request_count();
        EXPECT_EQ(RZ_hlpDownloadCheck("1062", c.type, Record), 0) << c.what;
        if (c.sends) {
            EXPECT_EQ(Wait(), std::vector<int32_t>{1}) << c.what;
            EXPECT_EQ(server.request_count(), before + 1) << c.what;
        } else {
            Settle();
            EXPECT_TRUE(g_results.empty()) << c.what;
            EXPECT_EQ(server.request_count(), before) << c.what;
        }
        // In every case the marker ends as exactly one byte, whether it was kept or rewritten by
        // the accepted answer.
        EXPECT_EQ(tmp.read("home/Documents/statisic"), std::string(1, static_cast<char>(c.expect_byte))) << c.what;
    }
    // A damaged marker is deleted by the check.
    PutMarker("abcd");
    // On a four-byte marker of letters, the check returns 0 and deletes the file.
    EXPECT_EQ(DownloadCheck_FileCheck(), 0);
    EXPECT_FALSE(std::filesystem::exists(Marker()));
}

// These argument errors return at once, with no request and no callback. A game index that is
// null, empty or 32 characters long gives -3, type 2 gives -4, and a missing Info.plist gives -5.
TEST_F(Statistics, ArgumentsAndTheFormBody) {
    EXPECT_EQ(RZ_hlpDownloadCheck(nullptr, 0, Record), -3);
    EXPECT_EQ(RZ_hlpDownloadCheck("", 0, Record), -3);
    EXPECT_EQ(RZ_hlpDownloadCheck(std::string(32, '1').c_str(), 0, Record), -3);
    EXPECT_EQ(RZ_hlpDownloadCheck("1062", 2, Record), -4);
    std::filesystem::remove(tmp.path() + "/bundle/Info.plist");
    EXPECT_EQ(RZ_hlpDownloadCheck("1062", 0, Record), -5);
    Settle();
    EXPECT_EQ(server.request_count(), 0u);
    EXPECT_TRUE(g_results.empty());

    std::string text = " a b  ";
    // Replaces each space in place with %20, whether leading, inner or trailing.
    DownloadCheck_SpaceCheck(text);
    EXPECT_EQ(text, "%20a%20b%20%20");
    // Only three fields are set, so every other key still appears, in its fixed order, with an
    // empty value. In the handset, space, &, =, + and % are all percent-escaped: "Pad 4&x=1+2%"
    // becomes "Pad%204%26x%3D1%2B2%25", so the value cannot add form fields.
    DownloadCheckReport r;
    r.gameindex = std::string(31, '9');
    r.handset = "Pad 4&x=1+2%";
    r.location = "KR";
    const std::string body = DownloadCheck_Body(r);
    // rfind with position 0 equal to 0 means the body starts with this prefix.
    EXPECT_EQ(body.rfind("gameindex=" + std::string(31, '9') + "&udid=&appid=&apptype=", 0), 0u) << body;
    EXPECT_NE(body.find("&handset=Pad%204%26x%3D1%2B2%25&location=KR&datelocal=&dategmt="), std::string::npos) << body;
}

}  // namespace

}  // namespace rz_statistics_test
