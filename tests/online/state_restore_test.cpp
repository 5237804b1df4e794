/*
 * Tests the online restore that downloads save files from a scripted carrier server and writes
 * them into the save slots. Each fixture test opens a fresh save world, makes an image for each of
 * the three slots, starts a FakeCarrier that answers through a Carrier functor, and then enters
 * the restore state. It then runs frames with RunUntil, polling the network receive whenever
 * NW_nState is above 1, and answers each message box by its OK callback. Results are checked in
 * two places: in the slots, as the next start would load them, and in the request list the server
 * recorded, where each request is tagged with its connection number.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/i_game.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "engine/m_state.h"
#include "frontend/s_save.h"
#include "graphics/i_graphic.h"
#include "host/host_settings.h"
#include "online/s_network.h"
#include "online/state_restore.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "support/bundle_images.h"
#include "support/crash_point.h"
#include "support/engine_reset.h"
#include "support/fake_carrier.h"
#include "support/save_world.h"
#include "support/temp_dir.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"

namespace {

using testsupport::CarrierFile;
using testsupport::CarrierReply;
using testsupport::DspPacket;
using testsupport::DspRequest;
using testsupport::FakeCarrier;
using testsupport::RunUntil;
using Bytes = std::vector<uint8_t>;

// The carrier's answers as a test scripts them: the standard exchange over its files, with
// replacements for some requests on some connections.
struct Carrier {
    // Name and content pairs that the standard exchange lists and serves; a file's name decides
    // its slot, as the RestoreNames test shows.
    std::vector<CarrierFile> files;
    // Returns true when it has filled the reply itself; returning false leaves the request to the
    // standard exchange.
    std::function<bool(const DspRequest&, int, CarrierReply*)> special;
    CarrierReply operator()(const DspRequest& r, int connection) const {
        CarrierReply reply;
        // The special hook is consulted first, so a test can replace one kind of request, such as
        // only SLR or only on connection 1, while every other request follows the standard
        // exchange.
        if (special && special(r, connection, &reply)) return reply;
        return testsupport::StandardCarrierReply(r, files);
    }
};

class Restore : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        ASSERT_TRUE(testsupport::OpenSaveWorld(tmp.path() + "/home", testsupport::SampleBundle()));
        testsupport::BuildSaveWorld();
        // Images are made before any test writes a slot, so each one is built from the untouched
        // save world; an empty image stops the setup.
        for (int slot = 0; slot < 3; ++slot) {
            images[slot] = MakeImage(slot);
            ASSERT_FALSE(images[slot].empty());
        }
        image = images[1];
        std::strcpy(UTIL_pPhoneNumber, "01012345678");
        // The screen and the text controls the message boxes need.
        ASSERT_TRUE(testsupport::StartTextScreen());
        ASSERT_TRUE(MEMORYTEXT_Create(MEMORYTEXT_GetFileName(0)));
        POPUPMSG_Reset();
    }
    // Undoes SetUp and the test's network use: the box, the disconnect callback, the server
    // connection and the restore state go first, then the fake server and the save world, and the
    // engine is reset last.
    void TearDown() override {
        POPUPMSG_Free();
        NW_fpDisconnectNextTask = nullptr;
        SKTDSP_DisconnectServer();
        RESTORE_Reset();
        MEMORYTEXT_Reset();
        server.reset();
        testsupport::CloseSaveWorld();
        testsupport::ResetEngine();
    }
    // The image of the hand-built world saved in the slot.
    static Bytes MakeImage(int slot) {
        // The active slot is set before SAVE_MakeImage, so the image belongs to that slot; an
        // image offered for another slot is refused, as UnsoundOrOversizedSlotsKeepTheirOldFile
        // shows.
        GAMEINFO_nActiveSlot = static_cast<uint8_t>(slot);
        Bytes b(SAVE_BUFFER_SIZE);
        // The buffer has SAVE_BUFFER_SIZE bytes while the image is capped at SAVE_MAX_IMAGE; the
        // vector is then cut to the returned length, and a length of zero or less gives an empty
        // result that SetUp rejects.
        const int32_t n = SAVE_MakeImage(b.data(), SAVE_MAX_IMAGE);
        if (n <= 0) return {};
        b.resize(static_cast<size_t>(n));
        return b;
    }
    static std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }
    // The slot's image as the next start would read it; empty when it does not load.
    static Bytes Slot(int slot) {
        uint8_t* data = nullptr;
        int32_t length = 0;
        // A return of 0 means the slot did not load; otherwise the engine's buffer is copied and
        // then released with MEM_Free.
        if (SAVE_LoadData(slot, &data, &length) == 0) return {};
        Bytes out(data, data + length);
        MEM_Free(data);
        return out;
    }
    static void PutSlot(int slot, Bytes b) {
        // The vector is taken by value, so growing it by three bytes past the length handed to
        // SAVE_SaveData leaves the caller's copy unchanged; 1 means the save succeeded.
        b.resize(b.size() + 3);
        ASSERT_EQ(SAVE_SaveData(slot, b.data(), static_cast<int32_t>(b.size() - 3)), 1);
    }
    // The server must be running and its address and port stored before STATE_EnterRestore,
    // because entering without them goes straight to the error question (see
    // NoCarrierAddressAsksTheErrorQuestionAtOnce).
    void Start(Carrier carrier) {
        server = std::make_unique<FakeCarrier>(carrier);
        ASSERT_TRUE(host::settings_set(host::kSettingCarrierServer, "127.0.0.1"));
        ASSERT_TRUE(host::settings_set(host::kSettingCarrierPort, std::to_string(server->port())));
        STATE_EnterRestore();
    }
    // Frames of the restore until the box answers with the callback (or fails after a while).
    static bool WaitForBox(POPUPMSG_Callback ok) {
        return RunUntil([ok] {
            if (NW_nState > 1) NW_DSPReceive();
            return (POPUPMSG_bOn & 1) && POPUPMSG_nType != RESTORE_BOX_NO_BUTTONS && POPUPMSG_fpOK == ok;
        });
    }
    // Answers the open box: Yes (or OK), or No.
    static void Answer(bool yes) {
        POPUPMSG_nKeyWaitFrame = 0;
        POPUPMSG_nIndex = yes ? 0 : 1;
        POPUPMSG_PressKey(KEYSET_nData[4]);
    }
    std::vector<std::string> Requests() const {
        std::vector<std::string> out;
        for (const auto& [connection, r] : server->requests()) {
            std::string s = std::to_string(connection) + " " + r.specifier;
            // For DNR the params after their first byte are the file name, so a download of file
            // 10 on the first connection reads "1 DNR 10".
            if (r.specifier == "DNR") s += " " + r.params.substr(1);
            out.push_back(s);
        }
        return out;
    }
    // Plays the exchange from the question to the quit; true when the app quit.
    bool RestoreToTheEnd() {
        if (!WaitForBox(RESTORE_StartDownload)) return false;
        Answer(true);
        const bool finished = RunUntil([] {
            if (NW_nState > 1) NW_DSPReceive();
            return (POPUPMSG_bOn & 1) && POPUPMSG_nType == POPUPMSG_TYPE_OK && POPUPMSG_fpOK != nullptr &&
                   POPUPMSG_fpOK != RESTORE_SetNextState;
        });
        if (!finished) return false;
        try {
            Answer(true);
        } catch (const testsupport::ExitCalled& e) {
            return e.status == 0;
        }
        return false;
    }

    testsupport::TempDir tmp;
    Bytes images[3];
    Bytes image;  // slot 1's
    std::unique_ptr<FakeCarrier> server;
};

TEST_F(Restore, FilesFillSlotsOneAndTwoAndTheAppQuits) {
    const Bytes old = images[0];  // slot 0's file stands as it was
    PutSlot(0, old);
    const std::string whole = Str(image);
    // Splits slot 1's image across two files; for a 1001-byte image, file 10 gets 500 bytes and
    // file 11 gets 501, and the restore must join them in list order.
    const size_t half = whole.size() / 2;
    Carrier c;
    c.files = {{"10", whole.substr(0, half)}, {"11", whole.substr(half)}, {"20", Str(images[2])}};
    Start(c);
    ASSERT_TRUE(RestoreToTheEnd());
    EXPECT_EQ(Slot(1), image);
    EXPECT_EQ(Slot(2), images[2]);
    EXPECT_EQ(Slot(0), old);
    // One DNR goes out per listed file in list order, all on connection 1, between the list (SLR)
    // and the closing DLR and FPR; slot 0 keeps its file because no name maps to it.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"1 IPR", "1 SLR", "1 DNR 10", "1 DNR 11", "1 DNR 20", "1 DLR", "1 FPR"}));
    EXPECT_EQ(NW_nState, 0);  // the client is gone
}

// File 11 maps to slot 1 and adds nothing to file 10's bytes, yet it is still requested; slot 2
// gets nothing because no name maps to it.
TEST_F(Restore, AnEmptyFileCountsForItsSlotWithoutBytes) {
    Carrier c;
    c.files = {{"10", Str(image)}, {"11", ""}};
    Start(c);
    ASSERT_TRUE(RestoreToTheEnd());
    EXPECT_EQ(Slot(1), image);
    EXPECT_TRUE(Slot(2).empty());
    EXPECT_EQ(Requests().size(), 6u);  // IPR, SLR, two DNR, DLR, FPR
}

// With no files there is no download question and no DNR; the box goes back to the title and
// leaves slot 1 as it was.
TEST_F(Restore, AnEmptyListReturnsToTheTitleWithoutTouchingTheSlots) {
    PutSlot(1, image);
    Start(Carrier{});
    ASSERT_TRUE(WaitForBox(RESTORE_SetNextState));
    EXPECT_EQ(Requests(), (std::vector<std::string>{"1 IPR", "1 SLR", "1 FPR"}));
    Answer(true);
    EXPECT_EQ(STATE_nState, STATE_TITLE);
    EXPECT_EQ(Slot(1), image);
}

TEST_F(Restore, RefusedListsAskTheErrorQuestionAndWriteNothing) {
    const struct {
        const char* what;
        std::string params;  // of the SLC
    } cases[] = {
        {"error result", std::string("\x01\x00\x00", 3)},
        {"name over three characters", std::string("\x00\x00\x01", 3) + testsupport::Text8("1000") + testsupport::Digits10(5)},
        {"no slot's name", std::string("\x00\x00\x01", 3) + testsupport::Text8("30") + testsupport::Digits10(5)},
        {"not a number", std::string("\x00\x00\x01", 3) + testsupport::Text8("1a") + testsupport::Digits10(5)},
        {"out of slot order",
         std::string("\x00\x00\x02", 3) + testsupport::Text8("20") + testsupport::Digits10(5) + testsupport::Text8("10") +
             testsupport::Digits10(5)},
        {"count beyond its entries", std::string("\x00\x00\x03", 3) + testsupport::Text8("10") + testsupport::Digits10(5)},
        {"size not digits", std::string("\x00\x00\x01", 3) + testsupport::Text8("10") + "12345abcde"},
        {"cut before its count", std::string("\x00", 1)},
    };
    // Each case answers SLR with its own SLC params and expects the error question with No
    // selected, restore state 2 and no file list kept. The box, server and state are cleared at
    // the end of each pass so the next case starts fresh.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Carrier c;
        c.files = {{"10", Str(image)}};
        const std::string params = k.params;
        c.special = [params](const DspRequest& r, int, CarrierReply* reply) {
            if (r.specifier != "SLR") return false;
            reply->chunks = {DspPacket("SLC", params)};
            return true;
        };
        Start(c);
        ASSERT_TRUE(WaitForBox(RESTORE_CancelDownload));
        EXPECT_EQ(POPUPMSG_nIndex, 1);  // the cursor starts on No
        EXPECT_EQ(RESTORE_nState, 2);
        EXPECT_EQ(RESTORE_pFileList, nullptr);
        // Giving up finishes the exchange and goes to the title.
        Answer(true);
        ASSERT_TRUE(RunUntil([] {
            if (NW_nState > 1) NW_DSPReceive();
            return STATE_nState == STATE_TITLE;
        }));
        EXPECT_EQ(Requests().back(), "1 FPR");
        EXPECT_TRUE(Slot(1).empty());
        POPUPMSG_Free();
        server.reset();
        STATE_Reset();
    }
}

// Three kinds of file are refused: a cut image for slot 0, files 10 and 11 that together hold
// 12000 bytes and so exceed a save, and slot 1's image named for slot 2. Each refused slot keeps
// its earlier file, and slot 2 stays empty.
TEST_F(Restore, UnsoundOrOversizedSlotsKeepTheirOldFile) {
    PutSlot(0, images[0]);
    PutSlot(1, images[1]);
    Bytes damaged = images[0];
    damaged.resize(damaged.size() / 2);  // a cut image fails the whole-image check
    Carrier c;
    c.files = {{"1", Str(damaged)},
               {"10", std::string(6000, 'a')},
               {"11", std::string(6000, 'b')},  // together over a save's size
               {"20", Str(images[1])}};  // slot 1's image offered for slot 2
    Start(c);
    ASSERT_TRUE(RestoreToTheEnd());
    EXPECT_EQ(Slot(0), images[0]);
    EXPECT_EQ(Slot(1), images[1]);
    EXPECT_TRUE(Slot(2).empty());
}

TEST_F(Restore, AnErrorRetriesOnTheConnectionThenGivesUp) {
    Carrier c;
    c.files = {{"10", Str(image)}};
    // Every DNR gets a hand-built DNC reply that the restore takes as an error, as the error
    // question that follows shows.
    c.special = [](const DspRequest& r, int, CarrierReply* reply) {
        if (r.specifier != "DNR") return false;
        const std::string params = std::string("\x07\x00", 2) + testsupport::Text8("10") + testsupport::Digits10(0);
        reply->chunks = {"DSP.01.00.01DNCC" + testsupport::LengthField(params.size()) + params + "\x17"};
        return true;
    };
    Start(c);
    ASSERT_TRUE(WaitForBox(RESTORE_StartDownload));
    Answer(true);
    ASSERT_TRUE(WaitForBox(RESTORE_CancelDownload));
    // No on the error question retries from the list on connection 1 with no new IPR; the second
    // Yes gives up, and only FPR follows.
    Answer(false);  // retry: the list again on the same connection
    ASSERT_TRUE(WaitForBox(RESTORE_StartDownload));
    Answer(true);
    ASSERT_TRUE(WaitForBox(RESTORE_CancelDownload));
    Answer(true);  // give up
    ASSERT_TRUE(RunUntil([] {
        if (NW_nState > 1) NW_DSPReceive();
        return STATE_nState == STATE_TITLE;
    }));
    EXPECT_EQ(Requests(), (std::vector<std::string>{"1 IPR", "1 SLR", "1 DNR 10", "1 SLR", "1 DNR 10", "1 FPR"}));
    EXPECT_TRUE(Slot(1).empty());
}

TEST_F(Restore, ASilentReplyTimesOutAndTheRetryConnectsAfresh) {
    Carrier c;
    c.files = {{"10", Str(image)}};
    // Only connection 1's SLR goes unanswered; a new connection gets the standard exchange.
    c.special = [](const DspRequest& r, int connection, CarrierReply*) {
        return connection == 1 && r.specifier == "SLR";  // silence
    };
    Start(c);
    // Waits until IPR and SLR are both recorded, so the time-out runs from the unanswered list
    // request.
    ASSERT_TRUE(RunUntil([this] {
        if (NW_nState > 1) NW_DSPReceive();
        return server->requests().size() == 2;
    }));
    testsupport::RunFor(60001);
    ASSERT_TRUE(WaitForBox(RESTORE_CancelDownload));
    EXPECT_EQ(NW_nState, 1);  // the late connection is closed
    // The retry opens connection 2 and starts again with IPR, which is the third request recorded.
    Answer(false);
    ASSERT_TRUE(RestoreToTheEnd());
    EXPECT_EQ(server->connections(), 2);
    EXPECT_EQ(Slot(1), image);
    EXPECT_EQ(Requests().at(2), "2 IPR");
}

// Start is never called, so no carrier address is stored and the error question appears within the
// call itself.
TEST_F(Restore, NoCarrierAddressAsksTheErrorQuestionAtOnce) {
    STATE_EnterRestore();
    EXPECT_EQ(RESTORE_nState, 2);
    EXPECT_TRUE(POPUPMSG_bOn & 1);
    EXPECT_EQ(POPUPMSG_fpOK, RESTORE_CancelDownload);
}

TEST(RestoreNames, TheTensGiveTheSlot) {
    const struct {
        const char* name;
        int32_t slot;
    } cases[] = {{"10", 1}, {"11", 1}, {"20", 2}, {"1", 0}, {"09", 0}, {"29", 2},
                 {"30", -1}, {"", -1}, {"1a", -1}, {"100", -1}, {"-1", -1}};
    // Two-digit names give their tens digit, so 10 and 11 map to 1; one digit or a leading 0 gives
    // slot 0. Names 30 and up, empty names, non-digits, three characters or a sign give -1.
    for (const auto& c : cases) EXPECT_EQ(RESTORE_GetSlotOfName(c.name), c.slot) << c.name;
}

TEST_F(Restore, ARestoredSlotIsReplacedWhole) {
    const Bytes old = images[1];
    const Bytes fresh = MakeImage(1);
    ASSERT_FALSE(fresh.empty());
    const std::string home = tmp.path() + "/home";
    // Slot 1 first holds the old image. The restore buffers are then filled by hand as a finished
    // download would leave them, and RESTORE_Control writes slot 1; the write is killed at each
    // crash point in turn. After every kill, slot 1 must hold one whole image, and at least one
    // crash point must be reached.
    const int kills = testsupport::KillAtEveryPoint(
        [&] { PutSlot(1, old); },
        [&] {
            RESTORE_pData = SAVE_AllocateMemory();
            std::memcpy(RESTORE_pData, fresh.data(), fresh.size());
            RESTORE_nFileSize = static_cast<int32_t>(fresh.size());
            RESTORE_nReqSaveSlot = 1;
            RESTORE_nFileIndex = 1;
            RESTORE_nFileListCount = 0;
            RESTORE_Control();
        },
        [&](const std::string& label) {
            SCOPED_TRACE(label);
            const Bytes now = Slot(1);
            EXPECT_TRUE(now == old || now == fresh);  // never a cut or missing file
        });
    EXPECT_GT(kills, 0);
}

}  // namespace
