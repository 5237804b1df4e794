// Per-user save folders: the key's choice and its MD5 folder, the key kept out of the log, the
// saves' move at the first hub login (with and without a save already there), the hub invitation's
// times on the virtual clock, the review record, and the crash safety of the move and of both
// flag files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "account/ActiveUserModuleManager.h"
#include "account/NRVDownloadCheck.h"
#include "engine/i_file.h"
#include "engine/i_game.h"
#include "engine/i_mem.h"
#include "frontend/s_save.h"
#include "frontend/w_HubSave.h"
#include "host/host_defaults.h"
#include "host/host_device.h"
#include "host/host_log.h"
#include "host/host_paths.h"
#include "host/host_runloop.h"
#include "platform/ApplicationSetting.h"
#include "platform/RZ_crypto.h"
#include "shell/w_Extend.h"
#include "support/bundle_images.h"
#include "support/crash_point.h"
#include "support/engine_reset.h"
#include "support/platform_start.h"
#include "support/save_world.h"
#include "support/stored_did.h"
#include "support/temp_dir.h"
#include "world/s_inventory.h"

namespace w_hub_save_test {

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::ReadDocument;
using testsupport::WriteDocument;

// Tests drive the hub-save code through the engine and settings store the game itself uses. Each
// test starts from a reset engine whose virtual clock reads kStart, a save world in a temporary
// home, and a started platform, so RZ_hlpSetAppProperty can plant the hub user id. Helpers save a
// slot with a marker money value and load it back, so whether a save loads tells which folder and
// key it sits under. The current key lives behind HubSave_GetKey and HubSave_keyType and changes
// only when HubSave_ProcessInitialize or HubSave_ProcessLogin runs after the stored identifier or
// login changes.
constexpr const char* kUser = "hubuser-4711";

// Wraps HubSave_GetFolderName and records a test failure unless it returns 1.
std::string Folder(const char* key) {
    char folder[HUBSAVE_FOLDER_SIZE];
    EXPECT_EQ(HubSave_GetFolderName(key, folder, sizeof folder), 1);
    return folder;
}

// For example, folder "f" and slot 1 give "f/UIDsave1.dat".
std::string SlotIn(const std::string& folder, int slot) { return folder + "/UIDsave" + std::to_string(slot) + ".dat"; }

using testsupport::StoreDid;

class HubSave : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        // kStart is in seconds and is scaled by 1000 here; the invitation test checks that
        // GetCurrentGMT then reads back exactly kStart, which holds only with TZ set to UTC just
        // above.
        testsupport::ResetEngine(kStart * 1000);
        ASSERT_TRUE(testsupport::OpenSaveWorld(tmp.path() + "/home", testsupport::SampleBundle()));
        // The settings store, where the hub login leaves the user id.
        ASSERT_EQ(testsupport::StartPlatform(), 1);
    }
    void TearDown() override {
        // A test may point the capture at its own local string, so the capture is cleared before
        // any later logging can write through it.
        host::log_capture(nullptr);
        testsupport::CloseSaveWorld();
        testsupport::ResetEngine();
    }
    // A game saved in a slot under the current key, with money to tell it by.
    static void SaveGame(int slot, uint32_t money) {
        testsupport::BuildSaveWorld();
        // The slot is kept in a byte, so slot numbers must fit in 0–255.
        GAMEINFO_nActiveSlot = static_cast<uint8_t>(slot);
        INVEN_nMoney = money;
        ASSERT_EQ(SAVE_Save(), 1);
    }
    // The money of a slot's save read with the current key; -1 when it does not load.
    static int64_t MoneyOf(int slot) {
        // Clears the game state so that after a successful load the money comes from the file
        // alone.
        GAME_Initialize();
        GAMEINFO_nActiveSlot = static_cast<uint8_t>(slot);
        return SAVE_LoadFile() == 1 ? static_cast<int64_t>(INVEN_nMoney) : -1;
    }
    // Only stores the id; the key itself changes when HubSave_ProcessLogin or
    // HubSave_ProcessInitialize next runs.
    static void Login() { ASSERT_EQ(RZ_hlpSetAppProperty("uniqueUserId", kUser), 0); }
    // Builds the 16-byte hubcheck.sav record: the flag in byte 0, bytes 1–7 zero, and the time
    // little-endian in bytes 8–15; for example, time 0x0102 puts 0x02 in b[8] and 0x01 in b[9].
    static Bytes HubCheck(uint8_t flag, uint64_t time) {
        Bytes b(16, 0);
        b[0] = flag;
        for (int i = 0; i < 8; ++i) b[8 + i] = static_cast<uint8_t>(time >> (8 * i));
        return b;
    }

    static constexpr int64_t kStart = 1700000000;  // seconds
    testsupport::TempDir tmp;
};

TEST_F(HubSave, TheFolderIsTheKeysMd5InLowerCaseHex) {
    EXPECT_EQ(Folder("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Folder(""), "d41d8cd98f00b204e9800998ecf8427e");
    // A 32-byte buffer cannot hold 32 hex digits plus the terminator, so the call returns 0 and
    // leaves the buffer empty.
    char small[32] = "x";
    EXPECT_EQ(HubSave_GetFolderName("abc", small, sizeof small), 0);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(HubSave_GetFolderName(nullptr, small, sizeof small), 0);
    char name[64];
    HubSave_MakeFullName(name, sizeof name, "f", "UIDsave1.dat");
    EXPECT_STREQ(name, "f/UIDsave1.dat");
    // With an empty folder, no separator is added and the name stands alone.
    HubSave_MakeFullName(name, sizeof name, "", "UIDsave1.dat");
    EXPECT_STREQ(name, "UIDsave1.dat");
}

TEST_F(HubSave, TheKeyIsTheHubUserElseTheDeviceIdentifier) {
    const struct {
        const char* what;
        const char* deviceId;
        const char* user;  // null: not logged in
        const char* key;
        int type;
    } cases[] = {
        {"the device's identifier", "31415926", nullptr, "31415926", HUBSAVE_KEY_DEVICE},
        {"no identifier yet", "", nullptr, "0", HUBSAVE_KEY_DEVICE},
        {"a hub user", "31415926", kUser, kUser, HUBSAVE_KEY_USER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case stores its identifier and login state before re-running initialization, so one
        // case's key never carries into the next; an empty identifier falls back to "0".
        StoreDid(c.deviceId);
        if (c.user != nullptr) {
            ASSERT_EQ(RZ_hlpSetAppProperty("uniqueUserId", c.user), 0);
        } else {
            RZ_hlpRemoveAppProperty("uniqueUserId");
        }
        EXPECT_EQ(HubSave_ProcessInitialize(), 1);
        EXPECT_STREQ(HubSave_GetKey(), c.key);
        EXPECT_EQ(HubSave_keyType, c.type);
        EXPECT_TRUE(FILE_IsExist(Folder(c.key).c_str()));
    }
}

TEST_F(HubSave, TheKeyNeverReachesTheLog) {
    std::string log;
    host::log_capture(&log);
    StoreDid("27182818284");
    ASSERT_EQ(HubSave_ProcessInitialize(), 1);
    SaveGame(0, 5);
    Login();
    ASSERT_EQ(HubSave_ProcessLogin(), 1);
    // Both initialization and login log the key under these markers, but neither the device
    // identifier nor the user name may appear in the text.
    EXPECT_NE(log.find("key :: "), std::string::npos) << log;
    EXPECT_NE(log.find("KEY :: "), std::string::npos) << log;
    EXPECT_EQ(log.find("27182818284"), std::string::npos) << log;
    EXPECT_EQ(log.find(kUser), std::string::npos) << log;
}

TEST_F(HubSave, TheFirstLoginMovesTheDevicesSavesUnlessTheUserHasOne) {
    const std::string device = Folder(HubSave_GetKey());
    SaveGame(0, 100);
    SaveGame(1, 101);
    // The user already saved slot 1 under this account on another device.
    Login();
    ASSERT_EQ(HubSave_ProcessInitialize(), 1);
    SaveGame(1, 201);
    // Raw bytes are kept so the later check proves the user's file was not rewritten, not merely
    // that it still loads.
    const Bytes users = ReadDocument(SlotIn(Folder(kUser), 1));
    ASSERT_EQ(RZ_hlpRemoveAppProperty("uniqueUserId"), 0);
    // Logging out and re-initializing returns the key to the device before the first real login.
    ASSERT_EQ(HubSave_ProcessInitialize(), 1);
    ASSERT_EQ(HubSave_keyType, HUBSAVE_KEY_DEVICE);

    Login();
    ASSERT_EQ(HubSave_ProcessLogin(), 1);
    EXPECT_STREQ(HubSave_GetKey(), kUser);
    // Slot 0 moved and opens under the user's key, the same image in a new scramble; slot 1 kept
    // the user's save, and the device's slot 1 stays where it was.
    EXPECT_EQ(MoneyOf(0), 100);
    EXPECT_FALSE(FILE_IsExist(SlotIn(device, 0).c_str()));
    EXPECT_EQ(ReadDocument(SlotIn(Folder(kUser), 1)), users);
    EXPECT_EQ(MoneyOf(1), 201);
    EXPECT_TRUE(FILE_IsExist(SlotIn(device, 1).c_str()));
    // Logging in again with the same user moves nothing.
    const Bytes moved = ReadDocument(SlotIn(Folder(kUser), 0));
    ASSERT_EQ(HubSave_ProcessLogin(), 1);
    EXPECT_EQ(ReadDocument(SlotIn(Folder(kUser), 0)), moved);
}

TEST_F(HubSave, AMoveKilledAtAnyPointLeavesTheSaveInOneFolderOrTheOther) {
    const std::string device = Folder(HubSave_GetKey());
    // Copied before any login, since HubSave_GetKey reports the user's key once the login has run.
    const std::string deviceKey = HubSave_GetKey();
    SaveGame(0, 100);
    const Bytes old = ReadDocument(SlotIn(device, 0));
    const int points = testsupport::KillAtEveryPoint(
        [&] {
            // Before each kill, the reset removes the user's slot 0 and restores the device's
            // original bytes, so every run starts from the same unmoved state.
            FILE_Remove(SlotIn(Folder(kUser), 0).c_str());
            WriteDocument(SlotIn(device, 0), old);
        },
        [&] {
            Login();
            HubSave_ProcessLogin();
        },
        [&](const std::string& label) {
            SCOPED_TRACE(label);
            uint8_t* image = nullptr;
            int32_t length = 0;
            // Both copies are loaded with explicit keys, so the check does not depend on which key
            // is current when the kill happens.
            const bool atUser = SAVE_LoadDataAsNameAndKey(SlotIn(Folder(kUser), 0).c_str(), &image, &length, kUser) == 1;
            if (image != nullptr) MEM_Free(image);
            // Cleared so that if the second load fails, the buffer freed just above is not freed
            // again.
            image = nullptr;
            const bool atDevice =
                SAVE_LoadDataAsNameAndKey(SlotIn(device, 0).c_str(), &image, &length, deviceKey.c_str()) == 1;
            if (image != nullptr) MEM_Free(image);
            EXPECT_TRUE(atUser || atDevice);
        });
    EXPECT_GT(points, 0);
}

TEST_F(HubSave, TheInvitationComesBack48HoursAfterTheLaterButton) {
    const uint64_t now = static_cast<uint64_t>(kStart);
    // The virtual clock starts at kStart under UTC, so every time below is relative to this value.
    ASSERT_EQ(GetCurrentGMT(), now);
    // No file: shown, and the file made with flag 0 and the time.
    EXPECT_EQ(HUBINSTALL_Check(), 1);
    EXPECT_EQ(ReadDocument("hubcheck.sav"), HubCheck(0, now));
    const struct {
        const char* what;
        Bytes file;
        int shown;
    } cases[] = {
        {"never again", HubCheck(1, now - 999999), 0},
        {"one second short of 48 hours", HubCheck(0, now - 172799), 0},
        {"48 hours", HubCheck(0, now - 172800), 1},
        {"a time ahead of the clock", HubCheck(0, now + 60), 1},
        {"a short file counts as missing", Bytes(9, 1), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteDocument("hubcheck.sav", c.file);
        EXPECT_EQ(HUBINSTALL_Load(), c.shown);
    }
    // The later button writes the time; the clock runs on.
    HUBINSTALL_Save(0);
    // The clock advances in microseconds, so 172799 seconds become 172799 × 1,000,000.
    host::clock_advance_us(172799LL * 1000000);
    EXPECT_EQ(HUBINSTALL_Check(), 0);
    host::clock_advance_us(1000000);
    EXPECT_EQ(HUBINSTALL_Check(), 1);
    // Flag 1 hides the invitation for good, whatever time passes.
    HUBINSTALL_Save(1);
    EXPECT_EQ(HUBINSTALL_Check(), 0);
}

TEST_F(HubSave, TheLocalClockAddsTheTimeZonesOffset) {
    ::setenv("TZ", "UTC-9", 1);  // nine hours east
    ::tzset();
    EXPECT_EQ(GetCurrentGMT(), static_cast<uint64_t>(kStart + 32400));
    ::setenv("TZ", "UTC", 1);
    ::tzset();
}

TEST_F(HubSave, TheReviewRecordIsWrittenWhateverStoodBefore) {
    const struct {
        const char* what;
        Bytes before;  // empty: no file
        Bytes after;
    } cases[] = {
        {"no file", {}, Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"an empty file", Bytes{}, Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a short file", Bytes{7, 7, 7}, Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a whole record", Bytes{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    // "No file" and "an empty file" both have empty before bytes, so the first iteration is told
    // apart by this flag and writes nothing.
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FILE_Remove("review.dat");
        if (!first) WriteDocument("review.dat", c.before);
        first = false;
        // Byte 0 becomes 1; a whole 16-byte record keeps its other bytes, and anything shorter is
        // replaced by zeros.
        ConfirmReview();
        EXPECT_EQ(ReadDocument("review.dat"), c.after);
    }
}

TEST_F(HubSave, FlagFilesKilledAtAnyPointStandWhole) {
    // Both files start from known contents before the cases run.
    WriteDocument("hubcheck.sav", HubCheck(0, 5));
    WriteDocument("review.dat", Bytes(16, 0));
    const struct {
        const char* what;
        const char* file;
        std::function<void()> op;
        Bytes old, fresh;
    } cases[] = {
        {"hubcheck.sav", "hubcheck.sav", [] { HUBINSTALL_Save(1); }, HubCheck(0, 5), HubCheck(1, kStart)},
        {"review.dat", "review.dat", [] { ConfirmReview(); }, Bytes(16, 0),
         Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int points = testsupport::KillAtEveryPoint([&] { WriteDocument(c.file, c.old); }, c.op,
                                                         [&](const std::string& label) {
                                                             SCOPED_TRACE(label);
                                                             const Bytes now = ReadDocument(c.file);
                                                             // After a kill at any point, the file must hold
                                                             // either the whole old record or the whole new one,
                                                             // never a mix or a truncated write.
                                                             EXPECT_TRUE(now == c.old || now == c.fresh);
                                                         });
        EXPECT_GT(points, 0);
    }
}

// The identifier comes from the account module alone: the device profile no longer names one.
TEST_F(HubSave, TheDeviceProfileNamesNoIdentifier) {
    host::device_profile_reset();
    // A profile naming device_id fails to load and reports the key as unknown; with an empty
    // stored identifier, the account module reports "0", the same fallback the key test expects.
    tmp.write("device.ini", "device_id = 0123456789\n");
    std::string error;
    EXPECT_FALSE(host::device_profile_load(tmp.file("device.ini"), &error));
    EXPECT_NE(error.find("unknown key 'device_id'"), std::string::npos) << error;
    StoreDid("");
    EXPECT_STREQ(RZ_ActiveUserGetDID(), "0");
}

}  // namespace

}  // namespace w_hub_save_test
