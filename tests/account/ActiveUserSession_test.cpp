#include "account/ActiveUserSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "account/NRVDownloadCheck.h"
#include "account_fixture.h"
#include "host/host_plist.h"
#include "support/crash_point.h"

namespace {

class SessionLog : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        Answer("session_log", [this](const std::string&) { return reply; });
    }
    static void StoreDid() { host::defaults_set_string("did_value", *NRVDownloadCheck::storedValueOfDid("1234567")); }
    static void Limits(int count, int seconds) {
        host::defaults_set_integer("sessionConfigMaxNumber", count);
        host::defaults_set_integer("sessionConfigMaxTime", seconds);
    }
    static void Wait(int seconds) { host::clock_advance_us(int64_t{seconds} * 1000000); }
    // The log file's document (new reference), or null.
    json_t* File() const { return host::plist_load_file(DocumentPath("AUSessionData.plist")); }
    std::string FileSessions() const {
        json_t* f = File();
        const std::string out = Text(f, "sessions");
        json_decref(f);
        return out;
    }
    static std::string Entry(int64_t start, int64_t length) {
        return "{\"start\":" + std::to_string(start) + ",\"length\":" + std::to_string(length) + "}";
    }
    std::vector<testsupport::FakeGateway::Request> Sent() const { return secure.requests_of("session_log"); }

    std::string reply = R"({"errno":0})";
};

// Away for 5 seconds continues the session: one entry whose length at the next pause covers
// the whole time since the first start.
TEST_F(SessionLog, ShortAbsenceContinuesTheSession) {
    StoreDid();
    ActiveUserSession session;
    session.sessionStartResumeProcess();
    Wait(30);
    session.sessionPauseProcess();
    EXPECT_EQ(FileSessions(), "[" + Entry(kNow, 30) + "]");
    Wait(5);
    session.sessionStartResumeProcess();
    Wait(20);
    session.sessionPauseProcess();
    EXPECT_EQ(FileSessions(), "[" + Entry(kNow, 55) + "]");
    json_t* file = File();
    EXPECT_EQ(Text(file, "did"), "1234567");
    json_decref(file);
    EXPECT_TRUE(Sent().empty());
}

// Away for 60 seconds opens a second session; with the limits 0 and 0 the log is sent first,
// and a successful send empties it.
TEST_F(SessionLog, LongAbsenceSendsTheBatchAndStartsAfresh) {
    StoreDid();
    Limits(0, 0);
    ActiveUserSession session;
    session.sessionStartResumeProcess();
    Wait(30);
    session.sessionPauseProcess();
    Wait(60);
    session.sessionStartResumeProcess();
    ASSERT_EQ(Sent().size(), 1u);
    json_t* sent = Body(Sent()[0]);
    EXPECT_EQ(Text(sent, "sessions"), "[" + Entry(kNow, 30) + "]");
    EXPECT_EQ(Text(sent, "did"), "1234567");
    EXPECT_EQ(Text(sent, "api"), "session_log");
    EXPECT_EQ(Text(sent, "appid"), "com.example.velmar");
    EXPECT_EQ(Text(sent, "vid"), "");
    EXPECT_EQ(json_object_size(sent), 5u);  // no platform, no device dictionary
    json_decref(sent);
    EXPECT_EQ(ActiveUser::shared().vid(), "");
    EXPECT_FALSE(std::filesystem::exists(DocumentPath("AUSessionData.plist")));  // a successful send deletes the file
    Wait(10);
    session.sessionPauseProcess();
    EXPECT_EQ(FileSessions(), "[" + Entry(kNow + 90, 10) + "]");
}

// With limits 5 and 86400 the log leaves once it holds 5 entries, or once its oldest entry
// started more than a day before.
TEST_F(SessionLog, BatchesLeaveBySizeOrByAge) {
    StoreDid();
    Limits(5, 86400);
    ActiveUserSession session;
    size_t sent_at = 0;
    for (int i = 1; i <= 6 && sent_at == 0; ++i) {
        session.sessionStartResumeProcess();
        if (!Sent().empty()) sent_at = static_cast<size_t>(i);
        Wait(20);
        session.sessionPauseProcess();
        Wait(60);
    }
    EXPECT_EQ(sent_at, 6u);  // the sixth start found five entries
    json_t* sent = Body(Sent()[0]);
    EXPECT_EQ(json_array_size(json_object_get(sent, "sessions")), 5u);
    json_decref(sent);

    // The log now holds the sixth session, paused 80 seconds after its start.
    Wait(86400 - 80);
    session.sessionStartResumeProcess();  // its oldest entry is a day old: not yet more than a day
    EXPECT_EQ(Sent().size(), 1u);
    session.sessionPauseProcess();
    Wait(11);
    session.sessionStartResumeProcess();
    EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(SessionLog, TwoStartsInOneSecondMakeOneEntry) {
    StoreDid();
    ActiveUserSession session;
    session.sessionStartResumeProcess();
    host::clock_advance_us(400000);
    session.startNewSessionData();
    session.sessionPauseProcess();
    EXPECT_EQ(FileSessions(), "[" + Entry(kNow, 0) + "]");
}

// A failed send keeps the entries and the fields added for it; the next batch carries them again.
TEST_F(SessionLog, FailedSendKeepsTheBatch) {
    StoreDid();
    Limits(0, 0);
    reply = R"({"errno":1,"config":{"session_max_num":30,"session_max_time":7200}})";
    ActiveUser::shared().setVid(std::string("hub-7"));
    ActiveUserSession session;
    session.sessionStartResumeProcess();
    Wait(30);
    session.sessionPauseProcess();
    Wait(60);
    session.sessionStartResumeProcess();
    Wait(5);
    session.sessionPauseProcess();
    ASSERT_EQ(Sent().size(), 1u);
    // The limits of a failed reply are stored all the same, within their ranges.
    EXPECT_EQ(ActiveUserSession::sessionConfigMaxNumber(), 1u);
    EXPECT_EQ(ActiveUserSession::sessionConfigMaxTime(), 7200.0);
    json_t* file = File();
    EXPECT_EQ(Text(file, "api"), "session_log");
    EXPECT_EQ(Text(file, "appid"), "com.example.velmar");
    EXPECT_EQ(Text(file, "vid"), "hub-7");
    EXPECT_EQ(Text(file, "sessions"), "[" + Entry(kNow, 30) + "," + Entry(kNow + 90, 5) + "]");
    json_decref(file);

    reply = R"({"errno":0})";
    Wait(7201);
    session.sessionStartResumeProcess();
    ASSERT_EQ(Sent().size(), 2u);
    json_t* again = Body(Sent()[1]);
    EXPECT_EQ(json_array_size(json_object_get(again, "sessions")), 2u);
    EXPECT_EQ(Text(again, "vid"), "hub-7");
    json_decref(again);
}

// Without a stored DID nothing is sent and nothing survives a resume.
TEST_F(SessionLog, WithoutADidNothingIsSentOrKept) {
    Limits(0, 0);
    ActiveUserSession session;
    for (int i = 0; i < 3; ++i) {
        session.sessionStartResumeProcess();
        Wait(30);
        session.sessionPauseProcess();
        Wait(60);
    }
    EXPECT_TRUE(Sent().empty());
    json_t* file = File();
    EXPECT_EQ(Text(file, "did"), "<none>");
    EXPECT_EQ(json_array_size(json_object_get(file, "sessions")), 1u);
    json_decref(file);
}

// The limits as stored by hand or by an older version come back within their ranges.
TEST_F(SessionLog, LimitsReadBackWithinTheirRanges) {
    const struct {
        double stored_count, stored_time;
        uint64_t count;
        double time;
    } rows[] = {{5, 86400, 5, 86400}, {21, 86401, 1, 0}, {-3, -1, 1, 0}, {0, 0, 0, 0}};
    for (const auto& row : rows) {
        host::defaults_set_real("sessionConfigMaxNumber", row.stored_count);
        host::defaults_set_real("sessionConfigMaxTime", row.stored_time);
        EXPECT_EQ(ActiveUserSession::sessionConfigMaxNumber(), row.count) << row.stored_count;
        EXPECT_EQ(ActiveUserSession::sessionConfigMaxTime(), row.time) << row.stored_time;
    }
    ActiveUserSession::setSessionConfigMaxNumber(21);
    ActiveUserSession::setSessionConfigMaxTime(-2);
    EXPECT_EQ(host::defaults_integer("sessionConfigMaxNumber"), 1);
    EXPECT_EQ(host::defaults_number("sessionConfigMaxTime"), 0.0);
}

// Starts, pauses and refreshes from several threads at once all go through the session's queue:
// the document stays whole, and termination's pause is on disk when it returns.
TEST_F(SessionLog, OperationsFromManyThreadsTakeTurns) {
    StoreDid();
    ActiveUserSession session;
    session.startResume();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&session, t] {
            for (int i = 0; i < 25; ++i) {
                if (i % 3 == 0) session.refresh();
                else if ((i + t) % 2 == 0) session.pause();
                else session.startResume();
            }
        });
    for (auto& t : threads) t.join();
    session.drain();
    Wait(42);
    session.pauseAndWait();
    json_t* file = File();
    ASSERT_NE(file, nullptr);
    const json_t* sessions = json_object_get(file, "sessions");
    ASSERT_EQ(json_array_size(sessions), 1u);  // the clock never moved between them: one session
    EXPECT_EQ(Text(file, "sessions"), "[" + Entry(kNow, 42) + "]");
    json_decref(file);
}

// Killed at any write or rename of a pause, the log file holds the old document or the new one.
TEST_F(SessionLog, PauseSurvivesAKillAtEveryPoint) {
    StoreDid();
    const std::string path = DocumentPath("AUSessionData.plist");
    ActiveUserSession session;
    auto prepare = [&] {
        host::clock_set_virtual(true, kNow * 1000000);
        std::filesystem::remove(path + ".tmp");
        std::filesystem::remove(path);
        session.sessionStartResumeProcess();
        session.sessionPauseProcess();  // the old file: one entry of length 0
        Wait(15);
    };
    auto check = [&](const std::string& label) {
        SCOPED_TRACE(label);
        const std::string sessions = FileSessions();
        EXPECT_TRUE(sessions == "[" + Entry(kNow, 0) + "]" || sessions == "[" + Entry(kNow, 15) + "]") << sessions;
    };
    const int points = testsupport::KillAtEveryPoint(prepare, [&] { session.sessionPauseProcess(); }, check);
    EXPECT_GE(points, 2);
}

}  // namespace
