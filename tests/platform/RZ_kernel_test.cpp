/*
 * Checks the kernel layer against a simulated host: run-loop timers, the millisecond clock, device
 * properties, resource files, byte-order and address helpers, sound error mapping, app start-up,
 * the debug log and exit. The Kernel fixture resets the whole engine around every test, so device
 * profile, paths and clock changes made by one test do not reach the next. Time moves only through
 * testsupport::RunFor and host::clock_advance_us, so timer calls are counted at exact milliseconds
 * instead of waited for. Tests that read files point host::paths_init at a temporary directory and
 * call host::paths_reset at the end.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>

#include "host/host_device.h"
#include "host/host_log.h"
#include "host/host_paths.h"
#include "host/host_runloop.h"
#include "platform/RZ_graphic.h"
#include "platform/RZ_helper.h"
#include "platform/RZ_kernel.h"
#include "shell/ApplicationHelper.h"
#include "shell/startup_records.h"
#include "support/engine_reset.h"
#include "support/sound_fixture.h"
#include "support/temp_dir.h"

namespace {

class Kernel : public ::testing::Test {
protected:
    // Resetting in TearDown as well as SetUp means a test that stops at a failed ASSERT still
    // hands a clean engine to the next one.
    void SetUp() override { testsupport::ResetEngine(); }
    void TearDown() override { testsupport::ResetEngine(); }
};

// Filled in by Count, so a test can check how often a timer fired and that it got back the record
// and parameter it was armed with.
struct Calls {
    int count = 0;
    RZ_KnlTimer* timer = nullptr;
    void* param = nullptr;
};

// The parameter is cast to Calls without a check, so every timer armed with Count must be given a
// Calls pointer; storing p lets the test compare it with the argument of RZ_knlSetTimer.
void Count(RZ_KnlTimer* t, void* p) {
    Calls* c = static_cast<Calls*>(p);
    ++c->count;
    c->timer = t;
    c->param = p;
}

// The interval is only the first delay: the timer keeps firing every millisecond after it, so 49
// ms give no call and 10 more give ten. After the unset, 100 further ms add nothing, which shows
// the run-loop timer itself is gone.
TEST_F(Kernel, ArmedTimerFiresEveryMillisecondUntilRemoved) {
    Calls calls;
    RZ_KnlTimer timer{};
    RZ_knlDefTimer(&timer, Count);
    EXPECT_EQ(RZ_knlSetTimer(&timer, 50, &calls), 0);
    EXPECT_EQ(timer.interval, 50);
    testsupport::RunFor(49);
    EXPECT_EQ(calls.count, 0);
    testsupport::RunFor(10);  // fires at 50, then every ms: 50..59
    EXPECT_EQ(calls.count, 10);
    EXPECT_EQ(calls.timer, &timer);
    EXPECT_EQ(calls.param, &calls);
    RZ_knlUnsetTimer(&timer);
    // A null handle is what marks the record as idle again.
    EXPECT_EQ(timer.handle, nullptr);
    EXPECT_EQ(timer.callback, &Count);  // the callback survives the unset
    testsupport::RunFor(100);
    EXPECT_EQ(calls.count, 10);
}

// A second set on an armed record keeps its handle, its first parameter and its stored interval of
// 10, and only moves the next fire to 30 ms from now, so `first` gets the call at 30 and `second`
// none.
TEST_F(Kernel, RearmingMovesOnlyTheFireDateAndKeepsTheParameter) {
    Calls first, second;
    RZ_KnlTimer timer{};
    RZ_knlDefTimer(&timer, Count);
    RZ_knlSetTimer(&timer, 10, &first);
    void* handle = timer.handle;
    RZ_knlSetTimer(&timer, 30, &second);
    EXPECT_EQ(timer.handle, handle);
    EXPECT_EQ(timer.param, &first);
    EXPECT_EQ(timer.interval, 10);
    testsupport::RunFor(29);
    EXPECT_EQ(first.count, 0);
    testsupport::RunFor(1);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(second.count, 0);
    // After an unset a new run-loop timer takes the new parameter.
    RZ_knlUnsetTimer(&timer);
    RZ_knlSetTimer(&timer, 0, &second);
    testsupport::RunFor(0);
    EXPECT_EQ(second.count, 1);  // 0 ms fires on the next pass
    testsupport::RunFor(3);
    // Three more milliseconds give three more calls, 1 + 3 = 4, so a 0 ms timer also repeats every
    // millisecond.
    EXPECT_EQ(second.count, 4);
    RZ_knlUnsetTimer(&timer);
}

// An unset on a record that was never armed must not touch it; param is set before RZ_knlDefTimer,
// so the check also shows that defining keeps param.
TEST_F(Kernel, UnsetOnAnIdleRecordLeavesItAlone) {
    RZ_KnlTimer timer{};
    timer.param = &timer;
    RZ_knlDefTimer(&timer, Count);
    RZ_knlUnsetTimer(&timer);
    EXPECT_EQ(timer.param, &timer);
    EXPECT_EQ(timer.callback, &Count);
}

// The simulated clock starts at 1700000000000 ms; 1999 µs move the result by only 1 ms, so the
// value is truncated, not rounded.
TEST_F(Kernel, CurrentTimeIsMillisecondsSince1970) {
    EXPECT_EQ(RZ_knlCurrentTime(), 1700000000000LL);
    host::clock_advance_us(1999);
    EXPECT_EQ(RZ_knlCurrentTime(), 1700000000001LL);
    EXPECT_EQ(RZ_knlCurrentTime2(), RZ_knlCurrentTime());
}

TEST_F(Kernel, SystemProperties) {
    host::DeviceProfile& dev = host::device_profile_mut();
    dev.model = "iPhone";
    dev.machine = "iPhone5,2";
    dev.system_version = "6.1";
    char buf[64];

    // Filling the buffer first shows that a zero-length call writes not even a terminator.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(RZ_knlGetSystemProperty("MODEL", buf, 0), -9);
    EXPECT_EQ(buf[0], 'x');  // a zero length writes nothing
    EXPECT_EQ(RZ_knlGetSystemProperty("MODEL", nullptr, 10), -9);

    struct Case {
        const char* key;
        int32_t result;
        const char* value;
    } cases[] = {
        {"MODEL", 0, "iPhone"},        {"DEVICEVERSION", 0, "iPhone5,2"}, {"SYSTEMVERSION", 0, "6.1"},
        {"DEVICE_WIDTH", 0, "640"},    {"DEVICE_HEIGHT", 0, "960"},       {"UDID", -16, ""},
        {"VENDOR_ID", 0, dev.vendor_id.c_str()}, {"NOPE", -9, ""},
    };
    // The buffer is shared by all cases, and UDID follows DEVICE_HEIGHT's "960" yet must read as
    // empty, so a refused key with a usable buffer still empties it, unlike the zero-length call
    // above. VENDOR_ID is checked against the profile's own value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(RZ_knlGetSystemProperty(c.key, buf, sizeof buf), c.result);
        EXPECT_STREQ(buf, c.value);
    }
    // The value and its terminator must fit.
    EXPECT_EQ(RZ_knlGetSystemProperty("MODEL", buf, 6), -18);
    // The six-character model needs 7 bytes: a length of 6 gives -18 and 7 succeeds.
    EXPECT_EQ(RZ_knlGetSystemProperty("MODEL", buf, 7), 0);
    // Identifiers exist from OS 6 on; the scale from OS 4 on.
    dev.system_version = "5.1";
    EXPECT_EQ(RZ_knlGetSystemProperty("ADVERTISE_ID", buf, sizeof buf), -16);
    dev.system_version = "3.1";
    EXPECT_EQ(RZ_knlGetSystemProperty("DEVICE_WIDTH", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "320");
}

// With no number in the profile, PHONENUMBER returns the GetMacAddress text; once a number is set
// it is returned, and its 16 characters need 17 bytes, so a 16-byte buffer gives -18.
TEST_F(Kernel, PhoneNumberFallsBackToTheMacAddress) {
    char mac[64], phone[64];
    ASSERT_EQ(GetMacAddress(mac, sizeof mac), 0);
    EXPECT_EQ(RZ_knlGetSystemProperty("PHONENUMBER", phone, sizeof phone), 0);
    EXPECT_STREQ(phone, mac);
    host::device_profile_mut().phone_number = "+82 10-1234-5678";
    EXPECT_EQ(RZ_knlGetSystemProperty("PHONENUMBER", phone, sizeof phone), 0);
    EXPECT_STREQ(phone, "+82 10-1234-5678");
    EXPECT_EQ(RZ_knlGetSystemProperty("PHONENUMBER", phone, 16), -18);
}

// A null name and an unknown file both give -12, and passing that -12 or 0 on as an id gives -18
// while the buffer keeps "abcd".
TEST_F(Kernel, ResourceOfAFailedLookupIsRefusedWithoutTouchingTheBuffer) {
    char buf[4] = {'a', 'b', 'c', 'd'};
    uint32_t size = 7;
    EXPECT_EQ(RZ_knlGetResourceID(nullptr, &size), -12);
    EXPECT_EQ(RZ_knlGetResourceID("no-such-file.dat", &size), -12);
    EXPECT_EQ(RZ_knlGetResource(-12, buf, sizeof buf), -18);
    EXPECT_EQ(RZ_knlGetResource(0, buf, sizeof buf), -18);
    EXPECT_EQ(std::string(buf, 4), "abcd");
}

// A resource read copies the first len bytes; asking more than the file holds fails instead of
// leaving the rest of the buffer as it was, and a length of 0 reads an empty file.
TEST_F(Kernel, ResourceReadsTakeNoMoreThanTheFileHolds) {
    // contents is written to the file, len is asked for, and buffer is the expected four bytes
    // afterwards, with '.' marking bytes left untouched.
    struct Case {
        const char* contents;
        int32_t len;
        int32_t result;
        const char* buffer;
    };
    const Case cases[] = {
        {"abcd", 4, 0, "abcd"}, {"abcd", 2, 0, "ab.."}, {"abcd", 0, 0, "...."},
        {"abc", 4, -18, "...."}, {"", 0, 0, "...."},   {"", 1, -18, "...."},
        {"abcd", -1, -18, "...."},
    };
    testsupport::TempDir tmp;
    ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/app"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.contents) + " " + std::to_string(c.len));
        // The file is rewritten for each case before the lookup, so id and size always come from
        // the current contents, found under the app path given to paths_init.
        tmp.write("app/res.bin", c.contents);
        uint32_t size = 0;
        const intptr_t id = RZ_knlGetResourceID("res.bin", &size);
        ASSERT_GT(id, 0);
        EXPECT_EQ(size, std::string(c.contents).size());
        char buf[4] = {'.', '.', '.', '.'};
        EXPECT_EQ(RZ_knlGetResource(id, buf, c.len), c.result);
        EXPECT_EQ(std::string(buf, 4), c.buffer);
    }
    host::paths_reset();
}

// The 16-bit helpers swap the two bytes (0x80FF becomes 0xFF80, read as signed).
// RZ_utilInetAddrInt follows inet_addr, so the all-ones address and an unparsable string both give
// -1. RZ_netGetHostAddrInternal returns a dotted address directly when its last argument is 1, and
// gives -9 for a null name or for a name with 0 there.
TEST_F(Kernel, ByteOrderAndAddresses) {
    EXPECT_EQ(RZ_utilNtohs(0x80FF), static_cast<int16_t>(0xFF80));
    EXPECT_EQ(RZ_utilHtons(0x1234), 0x3412);
    EXPECT_EQ(RZ_utilInetAddrInt("1.2.3.4"), static_cast<int32_t>(inet_addr("1.2.3.4")));
    EXPECT_EQ(RZ_utilInetAddrInt("255.255.255.255"), -1);
    EXPECT_EQ(RZ_utilInetAddrInt("not an address"), -1);
    char text[16];
    EXPECT_STREQ(RZ_utilInetAddrStr(inet_addr("10.20.30.40"), text), "10.20.30.40");
    EXPECT_EQ(RZ_netGetHostAddrInternal(nullptr, nullptr, nullptr, nullptr, 1), -9);
    EXPECT_EQ(RZ_netGetHostAddrInternal(nullptr, "localhost", nullptr, nullptr, 0), -9);
    EXPECT_EQ(RZ_netGetHostAddrInternal(nullptr, "127.0.0.1", nullptr, nullptr, 1),
              static_cast<int32_t>(inet_addr("127.0.0.1")));
    EXPECT_EQ(RZ_netSocketConnectByAddr(nullptr, nullptr, 80, nullptr, nullptr), -9);
}

// Codes -7 to 0 are looked up at index code + 7, e.g. -7 at index 0 gives -3 and 0 at index 7
// gives 0; codes outside that range, such as -8 and 1, give -1.
TEST_F(Kernel, SoundSystemErrorCodes) {
    const int32_t expected[] = {-3, -17, -9, -9, -9, -16, -1, 0};
    for (int code = -7; code <= 0; ++code) EXPECT_EQ(RZ_mdaGetErrorFromSoundSystemError(code), expected[code + 7]);
    EXPECT_EQ(RZ_mdaGetErrorFromSoundSystemError(-8), -1);
    EXPECT_EQ(RZ_mdaGetErrorFromSoundSystemError(1), -1);
}

// A missing graphics or sound config, or renderer type 7, makes InitializeAppEx return 0; the last
// case shows a failed start leaves theApp and __RZ_grpInitialize null. The bundle holds a sound
// project with an SE and a BGM group.
TEST_F(Kernel, InitializeAppExStartsThePlatformOrFailsCleanly) {
    testsupport::TempDir tmp;
    testsupport::WriteSoundProject(tmp.path() + "/bundle", "Velmar_Dresk.fev", {{"SE", "a"}, {"BGM", "b"}});
    ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
    StartupRecords records = MakeStartupRecords(nullptr, 960, 640);
    RZ_SoundConf& sound = records.sound;
    RZ_AppConf& app = records.app;
    RZ_GraphicConf& g = records.graphic;
    EXPECT_EQ(InitializeAppEx(nullptr, nullptr, &sound, &app), 0);
    EXPECT_EQ(InitializeAppEx(nullptr, &g, nullptr, &app), 0);
    RZ_GraphicConf bad = g;
    bad.rendererType = 7;
    EXPECT_EQ(InitializeAppEx(nullptr, &bad, &sound, &app), 0);
    EXPECT_EQ(theApp, nullptr);
    EXPECT_EQ(__RZ_grpInitialize, nullptr);

    // A full start records the launch time from the clock and keeps the 960 by 640 screen, while
    // the frame buffer is half of each side, 480 by 320. UninitializeApp clears theApp and sets
    // the screen width back to 0.
    ASSERT_EQ(InitializeAppEx(nullptr, &g, &sound, &app), 1);
    ASSERT_NE(theApp, nullptr);
    EXPECT_EQ(g_launchedTime, 1700000000000LL);
    EXPECT_EQ(GetScreenWidth(), 960);
    EXPECT_EQ(GetScreenHeight(), 640);
    EXPECT_EQ(GetFrameBufferWidth(), 480);
    EXPECT_EQ(GetFrameBufferHeight(), 320);
    EXPECT_EQ(GetDefaultDisplayOrientation(), 1);
    EXPECT_NE(__RZ_grpInitialize, nullptr);
    UninitializeApp();
    EXPECT_EQ(theApp, nullptr);
    EXPECT_EQ(GetScreenWidth(), 0);
    host::paths_reset();
}

// Debug lines go to the log, never to standard output; the count is the characters written.
TEST_F(Kernel, PrintkWritesToTheLogAndCountsItsCharacters) {
    std::string seen;
    host::log_capture(&seen);
    testing::internal::CaptureStdout();
    // The text "[main StartCletProcess:7] ready\n" is 32 characters with its newline, and that
    // count is returned.
    EXPECT_EQ(RZ_knlPrintk("[%s %s:%d] %s\n", "main", "StartCletProcess", 7, "ready"), 32);
    const std::string longer(3000, 'z');
    // A 3000-character argument plus '|' returns 3001, so long records are not cut, and the count
    // leaves out the line end the log adds.
    EXPECT_EQ(RZ_knlPrintk("%s|", longer.c_str()), 3001);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    host::log_capture(nullptr);
    // A record without its line end gets one.
    EXPECT_EQ(seen, "[main StartCletProcess:7] ready\n" + longer + "|\n");
}

// RZ_knlExit must not return: under test the exit hook throws testsupport::ExitCalled with the
// status, so FAIL runs only if the call comes back.
TEST_F(Kernel, ExitGoesThroughTheHook) {
    try {
        RZ_knlExit(3);
        FAIL() << "RZ_knlExit returned";
    } catch (const testsupport::ExitCalled& e) {
        EXPECT_EQ(e.status, 3);
    }
}

}  // namespace
