// The cloud save's roads through the real hub stack against the fake hub: the upload with and
// without saves on the server, the download and the server copy's deletion, "retry_required",
// server trouble that must keep the local saves, hostile images that must change nothing, the
// pending restore at shutdown, and the crash safety of the download. On every road the game loop
// and touches run again and the busy indicator is gone at the end.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/i_mem.h"
#include "frontend/menustate_util.h"
#include "frontend/state_config.h"
#include "frontend/statemainmenu_saveslot.h"
#include "hub_glue_fixture.h"
#include "online/md5_base64.h"
#include "support/crash_point.h"
#include "touch/w_UIControlList.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::HubExchange;
using testsupport::HubReply;

std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

class CloudSave : public HubGlueTest {
protected:
    void SetUp() override {
        HubGlueTest::SetUp();
        if (HasFatalFailure()) return;
        LogIn();
        if (HasFatalFailure()) return;
        SaveGame(0, 100);
        SaveGame(1, 200);
        SaveGame(2, 300);
        local = Slots();
    }
    // The merged image of the three slot files as they stand.
    static Bytes Merged() {
        if (SAVE_Merge() != 1) return {};
        const SAVEMERGEINFO* info = SAVE_GetMergeData();
        Bytes out(info->pData, info->pData + info->nTotal);
        SAVE_MergeDatInit();
        return out;
    }
    // A merged image of three slot files by hand (an empty file is an empty slot).
    static Bytes Image(const std::vector<Bytes>& files) {
        Bytes out(SAVE_MERGE_HEADER);
        for (size_t slot = 0; slot < files.size(); ++slot) {
            MEM_WriteUint32(out.data() + slot * 8, files[slot].empty() ? 0 : static_cast<uint32_t>(out.size()));
            MEM_WriteUint32(out.data() + slot * 8 + 4, static_cast<uint32_t>(files[slot].size()));
            out.insert(out.end(), files[slot].begin(), files[slot].end());
        }
        return out;
    }
    static std::string Base64(const Bytes& b) { return testsupport::OpenSslBase64Encode(Str(b)); }
    // The settings screen's Yes to an upload: the slots packed, the server asked.
    static void StartUpload() {
        SAVE_MergeDatInit();
        ASSERT_EQ(SAVE_Merge(), 1);
        ASSERT_EQ(NRVHubSaveDataCheckExistFromServer(0), 1);
    }
    static void StartDownload() {
        SAVE_MergeDatInit();
        ASSERT_EQ(NRVHubSaveDataCheckExistFromServer(1), 1);
    }
    // Downloads what the server holds, answering the load question with Yes; the final box.
    std::string Download() {
        StartDownload();
        if (!PumpForBox()) return "no question";
        if (POPUPMSG_nType != POPUPMSG_TYPE_YESNO) return BoxText();
        Answer(true);
        return BoxText();
    }
    // The loop runs, touches count, the indicator is gone and no packed image is held.
    static void ExpectIdle() {
        EXPECT_EQ(gAppSleepInfo, 0);
        EXPECT_EQ(gAppSleepInfoTouch, 0);
        EXPECT_FALSE(Extend_ActivityShown());
        EXPECT_EQ(SAVE_GetMergeData()->pData, nullptr);
    }
    bool PumpForRequests(const char* path, size_t n) {
        return Pump([&] { return hub->requests(path).size() >= n; });
    }

    std::vector<Bytes> local;
};

// No saves on the server: the upload follows the check at once, the fake's MD5 check passes, the
// server holds the image of the three slots and no local slot is left; the settings screen then
// has nothing to upload (text 218).
TEST_F(CloudSave, WithoutServerSavesTheUploadFollowsAtOnceAndTheLocalSlotsGo) {
    const Bytes merged = Merged();
    ASSERT_FALSE(merged.empty());
    StartUpload();
    ASSERT_TRUE(PumpForRequests("savedata/upload", 1));
    ASSERT_TRUE(PumpForBox());
    EXPECT_EQ(BoxText(), Row(213));
    EXPECT_EQ(game->hash_refusals(), 0);
    ASSERT_TRUE(game->image().has_value());
    EXPECT_EQ(testsupport::OpenSslBase64Decode(*game->image()), Str(merged));
    EXPECT_FALSE(AnySlot());
    ExpectIdle();
    EXPECT_EQ(hub->requests("savedata/delete").size(), 0u);
    // The upload's body: the image's Base64 and its MD5 as 32 lower-case hex digits.
    const std::string body = hub->requests("savedata/upload")[0].body;
    EXPECT_NE(body.find("\"hash\":\"" + testsupport::OpenSslMd5Hex(Str(merged)) + "\""), std::string::npos);

    Answer(true);
    Config_SetTapState(1);
    isReleased = 0;
    Config_EventSaveUpload(nullptr, UICONTROL_RELEASE);
    EXPECT_EQ(BoxText(), Row(218));
}

// An upload whose reply comes while the saved-games screen stands: the slots it removed show as
// empty there and choosing one says there is no saved game (text 10), not that it is damaged; an
// upload the server refused leaves the screen's slots as they were.
TEST_F(CloudSave, TheSavedGamesScreenShowsTheSlotsAnUploadRemoved) {
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "taken" : "refused");
        if (taken) game = std::make_unique<testsupport::FakeHubGame>(*hub);
        else hub->on("savedata/upload", [](const HubExchange&) { return HubReply::json("{}", 500); });
        MENUSTATEUTIL_LoadSaveSlot(1);
        for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) ASSERT_EQ(SAVE_GetSaveSlot(slot)->nState, 2);
        StartUpload();
        ASSERT_TRUE(PumpForBox());
        EXPECT_EQ(BoxText(), Row(taken ? 213 : 215));
        Answer(true);
        for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
            EXPECT_EQ(SAVE_GetSaveSlot(slot)->nState, taken ? 0 : 2) << slot;
            EXPECT_EQ(SAVESLOT_GetHero(SAVE_GetSaveSlot(slot)) == nullptr, taken) << slot;
        }
        if (taken) {
            SAVESLOT_EventClick(0);
            EXPECT_EQ(BoxText(), Row(10));
            Answer(true);
        }
        SAVE_DestroySaveSlot();
    }
}

// Saves on the server: the replace question; No keeps both copies, Yes deletes the server copy,
// then uploads.
TEST_F(CloudSave, WithServerSavesNoKeepsBothAndYesReplaces) {
    const std::string earlier = Base64(Image({local[0], {}, {}}));
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        game->put_image(earlier);
        StartUpload();
        ASSERT_TRUE(PumpForBox());
        EXPECT_EQ(BoxText(), Config("ALERT_NEED_SAVE"));
        EXPECT_EQ(POPUPMSG_nType, POPUPMSG_TYPE_YESNO);
        EXPECT_EQ(POPUPMSG_nDisplayType, POPUPMSG_DISPLAY_WIDE);
        Answer(yes);
        if (!yes) {
            Pump([] { return false; }, 0.1);
            EXPECT_EQ(game->image(), earlier);
            EXPECT_EQ(Slots(), local);
            EXPECT_TRUE(hub->requests("savedata/delete").empty());
            EXPECT_TRUE(hub->requests("savedata/upload").empty());
            ExpectIdle();
            continue;
        }
        EXPECT_TRUE(Extend_ActivityShown());
        ASSERT_TRUE(PumpForBox());
        EXPECT_EQ(BoxText(), Row(213));
        EXPECT_EQ(hub->requests("savedata/delete").size(), 1u);
        EXPECT_EQ(hub->requests("savedata/upload").size(), 1u);
        EXPECT_EQ(testsupport::OpenSslBase64Decode(game->image().value_or("")),
                  Str(Image({local[0], local[1], local[2]})));
        EXPECT_FALSE(AnySlot());
        ExpectIdle();
    }
}

// A download asks with the device name, restores the slots, removes the server copy; a second
// download then finds nothing (text 211).
TEST_F(CloudSave, ADownloadRestoresTheSlotsAndDeletesTheServerCopy) {
    game->put_image(Base64(Merged()));
    SaveGame(0, 999);
    SaveGame(1, 998);
    ASSERT_NE(Slots(), local);
    StartDownload();
    ASSERT_TRUE(PumpForBox());
    EXPECT_EQ(POPUPMSG_nType, POPUPMSG_TYPE_YESNO);
    EXPECT_EQ(POPUPMSG_nDisplayType, POPUPMSG_DISPLAY_WIDE);
    const std::string question = BoxText();
    EXPECT_NE(question.find("iPhone"), std::string::npos) << question;
    Answer(true);
    EXPECT_EQ(BoxText(), Row(214));
    EXPECT_EQ(Slots(), local);
    ExpectIdle();
    EXPECT_EQ(NRV_HubCheckRestoreComplete(), 100u);
    ASSERT_TRUE(PumpForRequests("savedata/delete", 1));
    ASSERT_TRUE(PumpFor("hubGameDataDeleteCallback: json"));
    EXPECT_FALSE(game->image().has_value());

    Answer(true);
    EXPECT_EQ(Download(), Row(211));
    ExpectIdle();
}

// No to the load question leaves the slots and the server copy.
TEST_F(CloudSave, NoToTheLoadQuestionChangesNothing) {
    const std::string held = Base64(Image({{}, local[1], {}}));
    game->put_image(held);
    SaveGame(1, 555);
    const std::vector<Bytes> before = Slots();
    StartDownload();
    ASSERT_TRUE(PumpForBox());
    Answer(false);
    Pump([] { return false; }, 0.1);
    EXPECT_EQ(Slots(), before);
    EXPECT_EQ(game->image(), held);
    EXPECT_TRUE(hub->requests("savedata/delete").empty());
    ExpectIdle();
}

// An image with slot 2 empty replaces slots 0 and 1 and leaves the local slot 2 in place.
TEST_F(CloudSave, AnEmptySlotInTheImageKeepsTheLocalSlot) {
    game->put_image(Base64(Image({local[0], local[1], {}})));
    SaveGame(0, 10);
    SaveGame(1, 20);
    SaveGame(2, 30);
    const Bytes slot2 = Slots()[2];
    EXPECT_EQ(Download(), Row(214));
    const std::vector<Bytes> now = Slots();
    EXPECT_EQ(now[0], local[0]);
    EXPECT_EQ(now[1], local[1]);
    EXPECT_EQ(now[2], slot2);
    ExpectIdle();
}

// "retry_required" without data asks to retry later on both roads and moves nothing.
TEST_F(CloudSave, RetryRequiredAsksToRetryOnBothRoads) {
    game->set_retry_required(true);
    StartUpload();
    ASSERT_TRUE(PumpForBox());
    EXPECT_EQ(BoxText(), Config("RETRY_LATER"));
    Answer(true);
    EXPECT_EQ(Download(), Config("RETRY_LATER"));
    EXPECT_TRUE(hub->requests("savedata/upload").empty());
    EXPECT_TRUE(hub->requests("savedata/delete").empty());
    EXPECT_EQ(Slots(), local);
    ExpectIdle();
}

// An error code from the check shows text 215 on both roads.
TEST_F(CloudSave, ACheckErrorShowsTheServerError) {
    hub->on("savedata/download", [](const HubExchange&) { return HubReply::json(R"({"error_code":5000})"); });
    StartUpload();
    ASSERT_TRUE(PumpForBox());
    EXPECT_EQ(BoxText(), Row(215));
    Answer(true);
    EXPECT_EQ(Download(), Row(215));
    EXPECT_EQ(Slots(), local);
    ExpectIdle();
}

// Server trouble on the upload road keeps every local slot: a delete answered only after its
// time-out (sent once, no upload follows), an upload answered 500 with {}, an upload refused for
// its hash, a stalled upload (sent once). The loop stands still only while the upload waits.
TEST_F(CloudSave, ServerTroubleKeepsTheLocalSlots) {
    struct Case {
        const char* what;
        bool serverHolds;     // the replace question comes first (and Yes sends the delete)
        const char* path;     // the request in trouble
        HubReply reply;
        const char* box;      // the final box's row, or nothing
    };
    const Case cases[] = {
        {"late delete", true, "savedata/delete", HubReply::stalled(), nullptr},
        {"upload 500", false, "savedata/upload", HubReply::json("{}", 500), "215"},
        {"hash refused", false, "savedata/upload", HubReply::json(R"({"error_code":0,"result_code":"hash_mismatch"})"), "215"},
        {"stalled upload", false, "savedata/upload", HubReply::stalled(), "215"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::FakeHubServer fresh;
        fresh.route();
        QuorSocialURLConfiguration::resetSharedInstance();
        testsupport::FakeHubGame fake(fresh);
        if (c.serverHolds) fake.put_image(Base64(Image({local[2], {}, {}})));
        const HubReply reply = c.reply;
        fresh.on(c.path, [reply](const HubExchange&) { return reply; });
        StartUpload();
        if (c.serverHolds) {
            ASSERT_TRUE(PumpForBox());
            Answer(true);
        }
        ASSERT_TRUE(Pump([&] { return fresh.requests(c.path).size() == 1; }));
        if (c.reply.stall) {
            // Waiting for the server: the indicator shows, an upload holds the loop.
            EXPECT_TRUE(Extend_ActivityShown());
            EXPECT_EQ(gAppSleepInfo, std::string(c.path) == "savedata/upload" ? 1 : 0);
        }
        // Past every time-out of the hub's requests.
        for (int i = 0; i < 40 && Extend_ActivityShown(); ++i) {
            Advance(1);
            Pump([] { return false; }, 0.01);
        }
        if (c.box != nullptr) {
            ASSERT_TRUE(PumpForBox());
            EXPECT_EQ(BoxText(), Row(std::stoi(c.box)));
            Answer(true);
        } else {
            EXPECT_FALSE(POPUPMSG_bOn & 1);
        }
        EXPECT_EQ(fresh.requests(c.path).size(), 1u);
        if (c.serverHolds) {
            EXPECT_TRUE(fresh.requests("savedata/upload").empty());
        }
        EXPECT_EQ(Slots(), local);
        ExpectIdle();
    }
}

// The upload request refused by the hub ends the road as an answer would: loop resumed,
// indicator hidden, image freed, text 215, slots kept.
TEST_F(CloudSave, ARefusedUploadEndsTheRoad) {
    SAVE_MergeDatInit();
    ASSERT_EQ(SAVE_Merge(), 1);
    QuorSocial::reset();
    GameDataUpLoad_Confirm(0);
    EXPECT_NE(log.find("GameDataUpLoad_Confirm: RZ_hubAsyncRequest() return code = -16"), std::string::npos);
    EXPECT_EQ(BoxText(), Row(215));
    EXPECT_EQ(Slots(), local);
    ExpectIdle();
}

// Hostile images change no slot, keep the server copy and show text 217.
TEST_F(CloudSave, HostileDownloadsChangeNothing) {
    // A slot file scrambled with another user's key.
    Bytes image(SAVE_BUFFER_SIZE);
    GAMEINFO_nActiveSlot = 0;
    const int32_t n = SAVE_MakeImage(image.data(), SAVE_MAX_IMAGE);
    ASSERT_GT(n, 0);
    ASSERT_EQ(SAVE_SaveDataAsNameAndKey("foreign.dat", image.data(), n, "another-user"), 1);
    const Bytes foreign = testsupport::ReadDocument("foreign.dat");
    ASSERT_FALSE(foreign.empty());

    const std::string whole = Base64(Image({local[0], local[1], local[2]}));
    Bytes outside = Image({local[0], {}, {}});
    MEM_WriteUint32(outside.data() + 4, static_cast<uint32_t>(local[0].size() + 1));  // one byte past the end
    Bytes overflow = Image({local[0], {}, {}});
    MEM_WriteUint32(overflow.data(), 0xFFFFFFF0u);  // offset + size wraps in 32 bits
    struct Case {
        const char* what;
        std::string data;  // the "data" member as JSON
    };
    auto text = [](const std::string& s) { return "\"" + s + "\""; };
    const Case cases[] = {
        {"short", text(Base64(Bytes(20, 7)))},
        {"a pair past the end", text(Base64(outside))},
        {"an offset that wraps", text(Base64(overflow))},
        {"another user's key", text(Base64(Image({foreign, {}, {}})))},
        {"a line break", text(whole.substr(0, 76) + "\\n" + whole.substr(76))},
        {"a blank", text(whole.substr(0, 40) + " " + whole.substr(40))},
        {"three pads", text(whole + "===")},
        {"a number", "12345"},
        // Three empty slots: no image the game packs; restoring it would delete the hub's copy.
        {"every slot empty", text(Base64(Image({{}, {}, {}})))},
    };
    SaveGame(0, 1);
    SaveGame(1, 2);
    SaveGame(2, 3);
    const std::vector<Bytes> before = Slots();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string body = R"({"error_code":0,"data":)" + c.data + "}";
        hub->on("savedata/download", [body](const HubExchange&) { return HubReply::json(body); });
        EXPECT_EQ(Download(), Row(217));
        Answer(true);
        EXPECT_EQ(Slots(), before);
        ExpectIdle();
    }
    Pump([] { return false; }, 0.1);
    EXPECT_TRUE(hub->requests("savedata/delete").empty());
}

// Two roads on a slow hub: the upload's Yes, then the download's Yes while the upload's check
// waits. The download is refused at once and leaves the packed saves alone; the check's reply goes
// to the upload, which is sent, and the player is told the upload's outcome.
TEST_F(CloudSave, ADownloadWhileAnUploadsCheckWaitsIsRefusedAndTheUploadGoesOn) {
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    int checks = 0;
    hub->on("savedata/download", [&](const HubExchange&) {
        std::unique_lock<std::mutex> lock(mutex);
        ++checks;
        released.wait(lock, [&] { return open; });
        return HubReply::json(R"({"error_code":0})");
    });
    // The server's thread is let go however the test ends.
    struct Release {
        std::mutex& mutex;
        std::condition_variable& released;
        bool& open;
        ~Release() {
            {
                std::lock_guard<std::mutex> lock(mutex);
                open = true;
            }
            released.notify_all();
        }
    } release{mutex, released, open};
    const Bytes merged = Merged();
    Config_SaveDataUploadConfirm(0);
    ASSERT_TRUE(Pump([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return checks == 1;
    }));
    EXPECT_TRUE(HubCloudSave_IsBusy());
    Config_SaveDataDownloadConfirm(0);
    EXPECT_EQ(BoxText(), Row(217));
    ASSERT_NE(SAVE_GetMergeData()->pData, nullptr) << "the upload's packed saves were dropped";
    EXPECT_EQ(NRVHubSaveDataCheckExistFromServer(1), 0);
    Answer(true);
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
    }
    released.notify_all();
    ASSERT_TRUE(PumpForRequests("savedata/upload", 1));
    ASSERT_TRUE(PumpForBox());
    EXPECT_EQ(BoxText(), Row(213));
    EXPECT_EQ(testsupport::OpenSslBase64Decode(game->image().value_or("")), Str(merged));
    EXPECT_EQ(hub->requests("savedata/download").size(), 1u);
    EXPECT_FALSE(AnySlot());
    EXPECT_FALSE(HubCloudSave_IsBusy());
    ExpectIdle();
}

// A reply carries its road: an upload's check answered after a download's check was asked for
// still goes to the upload, and a reply without a road is dropped.
TEST_F(CloudSave, EachReplyGoesToTheRoadThatAsked) {
    SAVE_MergeDatInit();
    ASSERT_EQ(SAVE_Merge(), 1);
    hubGameDataCallback(R"({"error_code":0})", HubCloudSave_RoadTag(0));
    ASSERT_TRUE(PumpForRequests("savedata/upload", 1));
    ASSERT_TRUE(PumpForBox());
    EXPECT_EQ(BoxText(), Row(213));
    Answer(true);
    hubGameDataCallback(R"({"error_code":0})", nullptr);
    EXPECT_FALSE(POPUPMSG_bOn & 1);
    EXPECT_EQ(HubCloudSave_RoadTag(2), nullptr);
    ExpectIdle();
}

// A restore still pending at shutdown is unpacked before the hub goes.
TEST_F(CloudSave, APendingRestoreIsUnpackedAtShutdown) {
    SAVE_MergeDatInit();
    ASSERT_EQ(SAVE_Merge(), 1);
    SaveGame(0, 77);
    ASSERT_NE(Slots(), local);
    NRV_HubSetRestoreComplete(101);
    EXPECT_EQ(NRV_HubUninitialize(), 0);
    EXPECT_EQ(Slots(), local);
    EXPECT_EQ(NRV_HubCheckRestoreComplete(), 100u);
    EXPECT_EQ(QuorSocial::sharedInstance(), nullptr);
}

// A crash anywhere in the download road leaves each slot file whole: the old one or the new one.
TEST_F(CloudSave, ACrashDuringADownloadLeavesEachSlotOldOrNew) {
    const std::string data = Base64(Merged());
    SaveGame(0, 5);
    SaveGame(1, 6);
    SaveGame(2, 7);
    const std::vector<Bytes> old = Slots();
    // The server copy's deletion is refused at once: the child makes no request.
    QuorSocial::reset();
    const int points = testsupport::KillAtEveryPoint(
        [&] {
            for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) testsupport::WriteDocument(testsupport::SlotFile(slot), old[slot]);
        },
        [&] { GameDataDownload_Confirm(data.c_str()); },
        [&](const std::string& label) {
            const std::vector<Bytes> now = Slots();
            for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot)
                EXPECT_TRUE(now[slot] == old[slot] || now[slot] == local[slot]) << label << " slot " << slot;
        });
    EXPECT_GT(points, 0);
}

}  // namespace
