/*
 * Tests the engine's settings files in a temporary Documents folder: appinfo.dat scrambled with
 * the phone number, the 114-byte environment.inf pad block, the display choice in init.dat and the
 * terms version in agree.dat. It also covers item id allocation and display configurations. The
 * SettingsFiles fixture resets every engine module and points the host paths at a fresh temporary
 * home before each test, so each test starts with no files. The phone number is set before any
 * APPINFO call because it is the pass phrase. Helpers move raw file bytes, and Scrambled builds
 * files with the 3-byte trailer the loaders check.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/i_appinfo.h"
#include "engine/i_encrypt.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "host/host_device.h"
#include "host/host_log.h"
#include "host/host_paths.h"
#include "host/host_settings.h"
#include "platform/RZ_kernel.h"
#include "shell/w_Extend.h"
#include "support/engine_reset.h"
#include "support/temp_dir.h"
#include "touch/vp_control.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each test gets a temporary home and app folder with engine state reset around it; files written
// by the code under test land in home/Documents, which the helpers below read and write byte for
// byte.
class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine-wide reset comes first so the path, memory and module resets that follow
        // start from a known state; TearDown repeats it last.
        testsupport::ResetEngine();
        // Every settings file resolves under this temporary home, and a failure here stops the
        // test before any file is touched.
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/app"));
        MEM_Reset();
        MEM_Create();
        UTIL_Reset();
        APPINFO_Reset();
        // A fixed seed makes the start position drawn while scrambling the same on every run.
        MATH_SetRandom(1);
        // Live pad controls start zeroed so the pad tests see only the sizes they set.
        std::memset(gVpControl, 0, sizeof gVpControl);
        // The phone number is both the appinfo.dat pass phrase and the source of the item user
        // code, so it must be in place before any APPINFO call.
        SetPhone("01045671234");
    }
    void TearDown() override {
        MEM_Reset();
        UTIL_Reset();
        APPINFO_Reset();
        host::paths_reset();
        testsupport::ResetEngine();
    }
    // Updates the device profile, then has UTIL_LoadPhoneNumber fill UTIL_pPhoneNumber, the buffer
    // the engine reads.
    static void SetPhone(const std::string& number) {
        host::device_profile_mut().phone_number = number;
        UTIL_LoadPhoneNumber(UTIL_pPhoneNumber);
    }
    std::string Doc(const std::string& name) const { return tmp.path() + "/home/Documents/" + name; }
    // Bytes pass through a std::string, so zero bytes are written as they are.
    void Put(const std::string& name, const Bytes& b) const { tmp.write("home/Documents/" + name, std::string(b.begin(), b.end())); }
    Bytes Get(const std::string& name) const {
        const std::string s = tmp.read("home/Documents/" + name);
        return Bytes(s.begin(), s.end());
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Doc(name)); }
    // n data bytes scrambled with a pass phrase, trailer included.
    static Bytes Scrambled(Bytes data, const char* phrase) {
        // The buffer grows by 3 for the trailer, and mode 0 scrambles in place; 2 data bytes give
        // the 5-byte appinfo.dat.
        const uint32_t n = static_cast<uint32_t>(data.size());
        data.resize(n + 3);
        ENCRYPT_Process2(data.data(), n, 0, phrase);
        return data;
    }
    // Reads field 0 to 3 (x, y, alpha, scale in the pad tests) of control 1 to 14: 2 header bytes,
    // then 8 bytes per control. Control 5 field 2 is at 2 + 32 + 4 = 38, and 14 controls end at
    // byte 114, the file size.
    static int16_t EnvI16(int control, int field) {
        return static_cast<int16_t>(MEM_ReadInt16(envInfoData + 2 + 8 * (control - 1) + 2 * field));
    }

    testsupport::TempDir tmp;
};

// With no files, Initialize writes both defaults and sets the frame period; appinfo.dat holds the
// etc byte, then the SMS approval.
TEST_F(SettingsFiles, FirstStartWritesDefaultsAndSetsTheFramePeriod) {
    APPINFO_nEtcInfo = 0x25;
    ASSERT_TRUE(APPINFO_Initialize());
    EXPECT_EQ(APPINFO_nTimer, 66);
    EXPECT_EQ(APPINFO_nEtcInfo, 0x24);  // bit 0 cleared at every start
    EXPECT_EQ(APPINFO_bSMSApprove, 0);
    Bytes info = Get("appinfo.dat");
    // 2 data bytes plus the 3-byte trailer.
    ASSERT_EQ(info.size(), 5u);
    // Mode 1 unscrambles and returns 1 only when the trailer matches this phone number's phrase.
    EXPECT_EQ(ENCRYPT_Process2(info.data(), 2, 1, "01045671234"), 1);
    EXPECT_EQ(info[0], 0x24);
    Bytes env = Get("environment.inf");
    // The environment block is written whole and matches envInfoData in memory.
    ASSERT_EQ(env.size(), 114u);
    EXPECT_EQ(env[0], 0x06);
    EXPECT_EQ(env[1], 0);
    EXPECT_EQ(std::memcmp(env.data(), envInfoData, 114), 0);
    // No .tmp companion may remain after a successful save.
    EXPECT_FALSE(Exists("appinfo.dat.tmp"));
    EXPECT_FALSE(Exists("environment.inf.tmp"));
    EXPECT_EQ(APPINFO_GetKeyType(), 0);
    EXPECT_EQ(APPINFO_GetVibration(), 0);
    EXPECT_FALSE(APPINFO_GetShadow() || APPINFO_GetWeather() || APPINFO_GetCriticalEffect());

    // The next start reads them back.
    APPINFO_Reset();
    // 0xA4 already has bit 0 clear, so it is kept as is, and 7 becomes approval 1.
    Put("appinfo.dat", Scrambled({0xA4, 7}, "01045671234"));
    ASSERT_TRUE(APPINFO_Initialize());
    EXPECT_EQ(APPINFO_nEtcInfo, 0xA4);
    EXPECT_EQ(APPINFO_bSMSApprove, 1);  // any non-zero byte approves
    EXPECT_EQ(envInfoData[0], 0x06);
}

// Every rejected appinfo.dat makes Load fail, yet Initialize still succeeds by rewriting a valid
// file under this phone's phrase.
TEST_F(SettingsFiles, ShortDamagedOrForeignAppInfoGetsTheDefaults) {
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"trailer only", Scrambled({}, "01045671234")},
        {"one data byte", Scrambled({0xFF}, "01045671234")},
        {"damaged", [] {
             Bytes b = Scrambled({0xFF, 1}, "01045671234");
             // Flipping one bit of a scrambled data byte breaks the trailer check.
             b[0] ^= 0x40;
             return b;
         }()},
        {"another phone's", Scrambled({0xFF, 1}, "01099999999")},
        {"too large", Bytes(100, 0)},
    };
    for (const Case& c : cases) {
        APPINFO_Reset();
        // 0x40 has bit 0 clear, so the start leaves it alone, while the approval must drop to 0.
        APPINFO_nEtcInfo = 0x40;
        APPINFO_bSMSApprove = 1;
        Put("appinfo.dat", c.file);
        EXPECT_FALSE(APPINFO_Load()) << c.what;
        ASSERT_TRUE(APPINFO_Initialize()) << c.what;
        EXPECT_EQ(APPINFO_nEtcInfo, 0x40) << c.what;  // kept as it was in memory
        EXPECT_EQ(APPINFO_bSMSApprove, 0) << c.what;
        Bytes info = Get("appinfo.dat");
        // The rewritten file is the same 5 bytes as on a first start.
        ASSERT_EQ(info.size(), 5u) << c.what;
        EXPECT_EQ(ENCRYPT_Process2(info.data(), 2, 1, "01045671234"), 1) << c.what;
    }
    // Without a Documents folder nothing can be written: the start fails before the frame period.
    std::filesystem::remove_all(tmp.path() + "/home/Documents");
    APPINFO_Reset();
    EXPECT_FALSE(APPINFO_Initialize());
    EXPECT_EQ(APPINFO_nTimer, 0);
}

// An environment.inf one byte short of the block is ignored and overwritten by the defaults, while
// a longer one is accepted.
TEST_F(SettingsFiles, EnvironmentFileShorterThanTheBlockIsReplaced) {
    Bytes custom(114, 0);
    custom[0] = 0x02;
    custom[2] = 77;
    // The custom first byte 0x02 must not reach memory from this 113-byte file.
    Put("environment.inf", Bytes(custom.begin(), custom.begin() + 113));
    ASSERT_TRUE(APPINFO_Initialize());
    EXPECT_EQ(envInfoData[0], 0x06);
    EXPECT_EQ(Get("environment.inf").size(), 114u);

    custom.push_back(0xEE);  // longer files give their first 114 bytes
    Put("environment.inf", custom);
    ASSERT_TRUE(ReadEnvInfoFromFile());
    EXPECT_EQ(envInfoData[0], 0x02);
    EXPECT_EQ(envInfoData[2], 77);
}

// Item ids pack the user code above bit 32, a 10-bit index at bit 22 and 22 bits of a minute
// count, all taken from the virtual clock that RunFor advances.
TEST_F(SettingsFiles, ItemIdsOnTheVirtualClock) {
    // 2024-01-01 00:00:30 UTC.
    testsupport::ResetEngine(1704067230000LL);
    // SetItemUserCode reads this buffer, so it is filled first.
    std::strcpy(UTIL_pPhoneNumber, "01045671234");
    APPINFO_SetItemUserCode();
    // 1704067230000 / 60000 = 28401120; minus 20750400 gives 7650720, whose low 22 bits are
    // 3456416.
    const uint32_t minutes = static_cast<uint32_t>(1704067230000ULL / 60000 - 20750400);
    const uint64_t first = APPINFO_AllocateItemUID();
    // The leading zero drops out: the digits read as 1045671234, which fits in 32 bits.
    EXPECT_EQ(first >> 32, 1045671234u);
    EXPECT_EQ((first >> 22) & 0x3FF, 30u);  // a new minute starts its index at the second
    EXPECT_EQ(first & 0x3FFFFF, minutes & 0x3FFFFF);
    testsupport::RunFor(10000);
    const uint64_t second = APPINFO_AllocateItemUID();
    EXPECT_EQ(second, first + (1ull << 22));  // same minute: only the index moves

    // 30 + 10 + 60 = 100 seconds puts the clock at second 40 of the next minute, so the minute
    // field moves by 1 and the index restarts at 40.
    testsupport::RunFor(60000);
    const uint64_t next_minute = APPINFO_AllocateItemUID();
    EXPECT_EQ(next_minute & 0x3FFFFF, (minutes + 1) & 0x3FFFFF);
    EXPECT_EQ((next_minute >> 22) & 0x3FF, 40u);

    // 1024 ids a minute, then the index wraps and ids repeat.
    std::vector<uint64_t> ids{next_minute};
    // No time passes here, so every id shares one minute and only the index moves: ids[k] has
    // index (40 + k) mod 1024, so 983 gives 1023, 984 wraps to 0 and 1024 is back at 40.
    for (int i = 0; i < 1024; ++i) ids.push_back(APPINFO_AllocateItemUID());
    EXPECT_EQ((ids[983] >> 22) & 0x3FF, 1023u);
    EXPECT_EQ((ids[984] >> 22) & 0x3FF, 0u);
    EXPECT_EQ(ids[1024], ids[0]);
    // GetItemUID gives the most recently allocated id.
    EXPECT_EQ(APPINFO_GetItemUID(), ids[1024]);
}

// The user code takes the digits of UTIL_pPhoneNumber and skips other characters, accumulating in
// 32 bits: "0045x7" gives 457. The log line naming the function must carry no digit.
TEST_F(SettingsFiles, UserCodeFromThePhoneNumberIsNeverLogged) {
    struct Case {
        const char* text;
        uint32_t code;
    } cases[] = {
        {"0045x7", 457}, {"00000000000", 0}, {"", 0}, {"12345", 12345},
        {"999999999999999", static_cast<uint32_t>(999999999999999ULL)},  // wraps at 32 bits
    };
    for (const Case& c : cases) {
        std::strcpy(UTIL_pPhoneNumber, c.text);
        std::string log;
        // Capture wraps only the one call, so the checks see only its lines.
        host::log_capture(&log);
        APPINFO_SetItemUserCode();
        host::log_capture(nullptr);
        EXPECT_EQ(ITEMUID_nUserCode, c.code) << c.text;
        EXPECT_NE(log.find("APPINFO_SetItemUserCode"), std::string::npos);
        // The search starts after the first "] " so the line prefix is not checked; the message
        // after it must hold no digit.
        const size_t text_at = log.find("] ");
        ASSERT_NE(text_at, std::string::npos) << log;
        EXPECT_EQ(log.find_first_of("0123456789", text_at), std::string::npos) << log;
    }
}

// The configuration depends on the index and the screen width: 480 and 1023 share one table and
// 1024 uses another. An out-of-range index falls back per table: at 480, 5 and -1 give 1; at 1024,
// 3 gives 2.
TEST_F(SettingsFiles, DisplayConfigurationsByDevice) {
    struct Case {
        int width;
        int32_t index;
        uint8_t chosen;
        uint16_t w, h;
        float sx, sy;
    } cases[] = {
        {480, 0, 0, 320, 240, 1.5f, 1.3f},   {480, 1, 1, 384, 256, 1.25f, 1.25f}, {480, 2, 2, 432, 288, 1.1f, 1.1f},
        {480, 5, 1, 384, 256, 1.25f, 1.25f}, {480, -1, 1, 384, 256, 1.25f, 1.25f},
        {1024, 0, 0, 320, 240, 1.5f, 1.3f},  {1024, 1, 1, 360, 288, 1.3f, 1.1f},  {1024, 2, 2, 384, 320, 1.25f, 1.0f},
        {1024, 3, 2, 384, 320, 1.25f, 1.0f}, {1023, -7, 1, 384, 256, 1.25f, 1.25f},
    };
    for (const Case& c : cases) {
        host::device_profile_mut().screen_width = c.width;
        // Height stays 320 in every case, so only the width selects the table.
        host::device_profile_mut().screen_height = 320;
        // Zeroed so every field checked must come from the call.
        ORIGINALDISPLAY_INFO info{};
        OriginalDisplay_ConfigInfo(c.index, &info);
        EXPECT_EQ(info.nIndex, c.chosen) << c.width << " " << c.index;
        EXPECT_EQ(info.nWidth, c.w);
        EXPECT_EQ(info.nHeight, c.h);
        EXPECT_EQ(info.fScaleX, c.sx);
        EXPECT_EQ(info.fScaleY, c.sy);
    }
}

// init.dat holds 32 data bytes, byte 0 the display index, behind its own phrase; a rejected or
// absent file gives the default 1, which is then saved.
TEST_F(SettingsFiles, ResolutionFileDefaultsAndValidIndices) {
    // Missing: the device's default, saved.
    ASSERT_TRUE(InitInfo_Initialize());
    EXPECT_EQ(OriginalDisplay_Info.nIndex, 1);
    Bytes saved = Get("init.dat");
    ASSERT_EQ(saved.size(), 35u);
    EXPECT_EQ(ENCRYPT_Process2(saved.data(), 32, 1, "593084"), 1);
    EXPECT_EQ(saved[0], 1);

    struct Case {
        const char* what;
        Bytes file;
        uint8_t index;
    } cases[] = {
        {"index 0", Scrambled(Bytes(32, 0), "593084"), 0},
        {"index 2", Scrambled([] { Bytes b(32, 0); b[0] = 2; return b; }(), "593084"), 2},
        {"index 7 becomes 0", Scrambled([] { Bytes b(32, 0); b[0] = 7; return b; }(), "593084"), 0},
        {"one byte and trailer", Scrambled({0}, "593084"), 0},
        {"trailer only", Scrambled({}, "593084"), 1},
        {"other phrase", Scrambled(Bytes(32, 0), "736"), 1},
        {"too large", Scrambled(Bytes(100, 0), "593084"), 1},
    };
    // The live info is zeroed before each case, so a 1 after a rejected file shows the default was
    // applied. An accepted but out-of-range 7 becomes 0.
    for (const Case& c : cases) {
        OriginalDisplay_Info = ORIGINALDISPLAY_INFO{};
        Put("init.dat", c.file);
        ASSERT_TRUE(InitInfo_Initialize()) << c.what;
        EXPECT_EQ(OriginalDisplay_Info.nIndex, c.index) << c.what;
    }
    // The phrase comes from the settings.
    ASSERT_TRUE(host::settings_set(host::kSettingInitPhrase, "42"));
    Put("init.dat", Scrambled({2}, "42"));
    ASSERT_TRUE(InitInfo_Load());
    EXPECT_EQ(OriginalDisplay_Info.nIndex, 2);
}

// InitEnvInfoVPad puts default pad positions into the block and, depending on its argument, onto
// the live controls. Their hit box is the size scaled by percent: control 12 at 120 gets 40 * 120
// / 100 = 48 by 36.
TEST_F(SettingsFiles, DefaultPadLayoutsAndTheirLiveControls) {
    for (int k = 1; k <= 14; ++k) {
        // Sizes are set first because the hit boxes are derived from w and h.
        gVpControl[k].w = 40;
        gVpControl[k].h = 30;
    }
    // Argument 2 fills both the block and the live controls, using the default model's layout.
    InitEnvInfoVPad(2);
    struct Place {
        int control, x, y, scale;
    } phone[] = {{1, 0, 137, 100}, {2, 434, 3, 100}, {8, 248, 274, 100}, {12, 5, 180, 120}, {13, 401, 241, 100}, {14, 435, 137, 100}};
    for (const Place& p : phone) {
        EXPECT_EQ(EnvI16(p.control, 0), p.x) << p.control;
        EXPECT_EQ(EnvI16(p.control, 1), p.y) << p.control;
        EXPECT_EQ(EnvI16(p.control, 2), 0);
        EXPECT_EQ(EnvI16(p.control, 3), p.scale);
        const VPOBJECT& o = gVpControl[p.control];
        EXPECT_EQ(o.x, p.x);
        EXPECT_EQ(o.y, p.y);
        EXPECT_EQ(o.hitX, p.x);
        EXPECT_EQ(o.hitY, p.y);
        EXPECT_EQ(o.hitW, 40 * p.scale / 100);
        EXPECT_EQ(o.hitH, 30 * p.scale / 100);
    }

    // A tablet model selects another layout, and the block is cleared so every value read below
    // comes from the next call.
    host::device_profile_mut().model = "iPad3,1";
    std::memset(envInfoData, 0, sizeof envInfoData);
    InitEnvInfoVPad(1);  // the block only
    EXPECT_EQ(EnvI16(2, 0), 455);
    EXPECT_EQ(EnvI16(7, 1), 292);
    EXPECT_EQ(EnvI16(12, 1), 250);
    EXPECT_EQ(EnvI16(12, 3), 60);
    EXPECT_EQ(EnvI16(3, 3), 50);
    EXPECT_EQ(gVpControl[2].x, 434);  // live controls untouched
    // Argument 0 brings the tablet layout to the live controls: control 3 at scale 50 gets 40 * 50
    // / 100 = 20, and control 12 at 60 gets 24.
    InitEnvInfoVPad(0);
    EXPECT_EQ(gVpControl[2].x, 455);
    EXPECT_EQ(gVpControl[3].hitW, 20);
    EXPECT_EQ(gVpControl[12].hitW, 24);
}

// Saving copies x, y, alpha and scale of each live control into the block for the file, and
// loading restores them, recomputing the hit box from w and h.
TEST_F(SettingsFiles, PadLayoutSavedAndRestored) {
    InitEnvInfo();
    for (int k = 1; k <= 14; ++k) {
        gVpControl[k].w = 33;
        gVpControl[k].h = 21;
    }
    // A negative x shows the fields are kept as signed 16-bit values.
    gVpControl[5].x = -12;
    gVpControl[5].y = 300;
    gVpControl[5].alpha = 40;
    gVpControl[5].scale = 150;
    SaveEnvInfoVPad();
    EXPECT_EQ(EnvI16(5, 0), -12);
    EXPECT_EQ(EnvI16(5, 2), 40);
    ASSERT_TRUE(WriteEnvInfoAtFile());

    // Both the live controls and the block are wiped, so the values below can only come from the
    // file; w and h are set again because the block has no field for them.
    std::memset(gVpControl, 0, sizeof gVpControl);
    gVpControl[5].w = 33;
    gVpControl[5].h = 21;
    std::memset(envInfoData, 0, sizeof envInfoData);
    ASSERT_TRUE(ReadEnvInfoFromFile());
    LoadEnvInfoVPad();
    const VPOBJECT& o = gVpControl[5];
    EXPECT_EQ(o.x, -12);
    EXPECT_EQ(o.y, 300);
    EXPECT_EQ(o.alpha, 40);
    EXPECT_EQ(o.scale, 150);
    EXPECT_EQ(o.hitX, -12);
    EXPECT_EQ(o.hitW, 49);  // 33 * 150 / 100, rounded down
    // 21 * 150 / 100 = 31.5, rounded down to 31.
    EXPECT_EQ(o.hitH, 31);
}

// The download check fails until SetDataToVersion writes the 3 version bytes from
// GetVersionFromClause to agree.dat.
TEST_F(SettingsFiles, TermsVersionFile) {
    EXPECT_FALSE(GMAELOADER_DownLoadCheck());
    uint8_t version[3];
    GetVersionFromClause(version);
    SetDataToVersion(version);
    EXPECT_TRUE(GMAELOADER_DownLoadCheck());
    EXPECT_EQ(Get("agree.dat"), Bytes(version, version + 3));
    Put("agree.dat", {9, 9, 9, 4, 5});
    const uint8_t next[3] = {2, 1, 0};
    SetDataToVersion(next);
    EXPECT_EQ(Get("agree.dat"), (Bytes{2, 1, 0, 4, 5}));  // an update in place keeps what follows
    EXPECT_FALSE(Exists("agree.dat.tmp"));
}

}  // namespace
