/*
 * Drives the shop network client against a local FakeShop server and checks what it sends, what it
 * accepts and how it fails. The ShopConnection fixture rebuilds the engine and a save world in a
 * temporary directory, then points the shop host and port settings at a fresh FakeShop. Each test
 * starts a visit with Network_Connect or Network_SendData and pumps the run loop until the server
 * has seen enough packets. Hooks on the server replace, split, hold or withhold replies, and
 * Network_SetIo swaps the write function to simulate a socket that takes bytes slowly. GemPurchase
 * adds a store product file, log capture and the started purchase module for the gem road and its
 * pending-purchase file.
 */
#include "online/Network.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include "engine/i_encrypt.h"
#include "engine/i_exceldata.h"
#include "engine/i_file.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "engine/main.h"
#include "gamestate/gamestate_wipeout.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "host/host_alert.h"
#include "host/host_device.h"
#include "host/host_log.h"
#include "host/host_paths.h"
#include "host/host_runloop.h"
#include "host/host_settings.h"
#include "host/host_store.h"
#include "online/hub_glue.h"
#include "platform/ApplicationSetting.h"
#include "platform/CountryInformation.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "platform/RZ_kernel.h"
#include "platform/RZ_net.h"
#include "purchase/InAppData.h"
#include "purchase/StoreObserver.h"
#include "shell/w_Extend.h"
#include "support/bundle_images.h"
#include "support/crash_point.h"
#include "support/engine_reset.h"
#include "support/fake_shop.h"
#include "support/platform_start.h"
#include "support/save_world.h"
#include "support/tcp_peer.h"
#include "support/temp_dir.h"
#include "touch/w_AdventureShop.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_inventory.h"

namespace {

using testsupport::Be16;
using testsupport::Be32;
using testsupport::Be64;
using testsupport::FakeShop;
using testsupport::ShopAction;
using testsupport::ShopCatalogue;
using testsupport::ShopGroup;
using testsupport::ShopItem;
using testsupport::ShopPacket;
using testsupport::ShopPacketBytes;

// Sample items: 7 a short sword, 25 a fire ether; 9999 is not in the item table.
enum { kIronHelmet = 1, kShortSword = 7, kFireEther = 25, kUnknownItem = 9999 };

// Builds a Weapons group with id 4 and an empty Potions group with id 9. Weapons holds `items`
// entries whose product ids start at 100 and whose items alternate between short sword (even i)
// and fire ether (odd i). For example, Catalogue(3) gives products 100, 101 and 102 with items 7,
// 25 and 7.
ShopCatalogue Catalogue(uint32_t items = 3) {
    ShopCatalogue c;
    ShopGroup weapons{4, "Weapons", {}};
    for (uint32_t i = 0; i < items; ++i)
        weapons.items.push_back({100 + i, i % 2 ? kFireEther : kShortSword, 1, 10, "item " + std::to_string(i)});
    c.groups = {weapons, ShopGroup{9, "Potions", {}}};
    return c;
}

class ShopConnection : public ::testing::Test {
protected:
    // The order matters: the engine is reset before the save world opens, and the platform and
    // text screen must be up before the memory text and popups are reset. Any failed ASSERT here
    // stops the test before its body runs.
    void SetUp() override {
        testsupport::ResetEngine();
        ASSERT_TRUE(testsupport::OpenSaveWorld(tmp.path() + "/home", testsupport::SampleBundle()));
        ASSERT_EQ(testsupport::StartPlatform(), 1);
        testsupport::BuildSaveWorld();
        ASSERT_TRUE(testsupport::StartTextScreen());
        ASSERT_TRUE(MEMORYTEXT_Create(MEMORYTEXT_GetFileName(0)));
        POPUPMSG_Reset();
        Network_Reset();
        Extend_Reset();
        // Each test starts logged out, with no pause, no memorized wipe-out and no alerts. Tests
        // that need another starting point change these values themselves.
        HubGlue_SetAuthUser(0);
        host::alerts_reset();
        isMemorized = 0;
        isPlaying = 0;
        gAppSleepInfo = 0;
        // Serving last makes the shop settings point at this test's own server, which starts with
        // the default three-item catalogue.
        Serve(Catalogue());
    }
    // Roughly undoes SetUp in reverse. The client disconnects and is reset while the server still
    // exists, and the save world closes only after the app is uninitialized.
    void TearDown() override {
        POPUPMSG_Free();
        Network_Disonnect();
        Network_Reset();
        shop.reset();
        host::settings_reset();
        HubGlue_SetAuthUser(0);
        MEMORYTEXT_Reset();
        UninitializeApp();
        testsupport::CloseSaveWorld();
        testsupport::ResetEngine();
    }
    // Replaces any earlier server, which the unique_ptr destroys, and stores the new server's
    // loopback port in the settings. Later Network_Connect calls therefore reach it, while a
    // connection already open stays on the old one.
    void Serve(const ShopCatalogue& catalogue) {
        shop = std::make_unique<FakeShop>(catalogue);
        ASSERT_TRUE(host::settings_set(host::kSettingShopHost, "127.0.0.1"));
        ASSERT_TRUE(host::settings_set(host::kSettingShopPort, std::to_string(shop->port())));
    }
    // PumpShop runs the loop and the server in turn until done() holds or the step budget (400 by
    // default) runs out, and it returns which of the two happened.
    bool Pump(const std::function<bool()>& done, int steps = 400) { return testsupport::PumpShop(*shop, done, steps); }
    // Runs until the server saw n packets and everything settled.
    bool Until(size_t n) {
        // Settle runs only when the pump reached n packets, so a false result means the server
        // never saw them.
        return Pump([this, n] { return shop->packets().size() >= n; }) && Settle();
    }
    // A few passes with the server idle, for the last reply to be taken.
    bool Settle() {
        // Each pass lets the server finish its writes before one non-blocking run-loop pass reads
        // them, so a reply sent just as the count was reached is still processed. It always
        // returns true so it can be chained with &&.
        for (int i = 0; i < 4; ++i) {
            shop->WaitIdle();
            host::run_once(0);
        }
        return true;
    }
    // Opens a visit for the command and lets the exchange run out.
    void Visit(int32_t command, int32_t page = 0) {
        // The next-state page is set after the connect call, so the client reads it once the
        // Connect exchange completes.
        Network_Connect(command);
        Network_SetNextState(page);
        // Stops either when the client is connected (state 2) with no reply awaited (awaited < 0),
        // or when a popup has opened, because a failed visit never reaches state 2.
        Pump([] { return (Network_GetState() == 2 && g_netWork.awaited < 0) || (POPUPMSG_bOn & 1); });
        Settle();
    }
    // Bit 0 of POPUPMSG_bOn marks an open box. The network error counts as shown only when the box
    // text equals row 171 of the text database.
    static bool NetworkErrorShown() {
        return (POPUPMSG_bOn & 1) && POPUPMSG_pText != nullptr &&
               std::strcmp(POPUPMSG_pText, UI_GetTableText(EXCELDATA_TEXTDATABASE, 171)) == 0;
    }
    // Returns an empty string when no box is open, so equality checks and failure messages need no
    // null handling.
    static std::string BoxText() { return (POPUPMSG_bOn & 1) && POPUPMSG_pText ? POPUPMSG_pText : ""; }
    // Keeps the server's arrival order, so index 0 is the first packet of that command.
    std::vector<ShopPacket> Sent(uint8_t command) {
        std::vector<ShopPacket> out;
        for (const ShopPacket& p : shop->packets())
            if (p.command == command) out.push_back(p);
        return out;
    }

    // Declared before shop, so the server is destroyed before the temporary directory is removed.
    testsupport::TempDir tmp;
    std::unique_ptr<FakeShop> shop;
};

// ---- Framing ----

TEST_F(ShopConnection, DefaultSettingsOpenNoConnection) {
    // After a settings reset the host is empty and the port falls back to 20021. Without a host
    // the client must fail on its own, before any socket exists.
    host::settings_reset();
    EXPECT_EQ(host::setting(host::kSettingShopHost), "");
    EXPECT_EQ(host::setting(host::kSettingShopPort), "20021");
    Network_Connect(NETCMD_ITEMSTORE_GROUP);
    EXPECT_TRUE(NetworkErrorShown()) << "the visit ends before Network_Connect returns";
    EXPECT_EQ(Network_GetState(), 0);
    // Ten more steps show that nothing reaches the server later either.
    Pump([] { return false; }, 10);
    EXPECT_EQ(shop->connections(), 0);
}

TEST_F(ShopConnection, WithoutANetworkTheErrorShowsBeforeConnectReturns) {
    // A network_kind of 1 makes the device report no network. The visit must end inside
    // Network_Connect, with no pause and no activity indicator left behind, and the box's OK must
    // run the client's error handler.
    host::device_profile_mut().network_kind = 1;
    Network_Connect(NETCMD_ITEMSTORE_GROUP);
    EXPECT_TRUE(NetworkErrorShown());
    EXPECT_EQ(Network_GetState(), 0);
    EXPECT_EQ(gAppSleepInfo, 0) << "the pause ends with the visit";
    EXPECT_FALSE(Extend_ActivityShown());
    EXPECT_EQ(POPUPMSG_fpOK, Network_PopupFuc_Error);
}

TEST_F(ShopConnection, ConnectReplyArrivesWholeWhereverItIsSplit) {
    // The balance 0x01020304 has four distinct bytes, so a reply glued back in the wrong order
    // would show as a different number.
    ShopCatalogue c = Catalogue();
    c.balance = 0x01020304;
    shop->SetCatalogue(c);
    ShopPacket connect{1, 0, ""};
    const std::string reply = shop->Answer(connect);
    // Nineteen bytes make up the whole Connect reply, header included, so cuts at offsets 1 to 18
    // cover every place a read can stop.
    ASSERT_EQ(reply.size(), 19u);
    // Every byte offset, the header's included, and every byte on its own.
    std::vector<std::vector<size_t>> splits;
    // This gives 18 runs with one cut each, plus one run cut at every offset that delivers the
    // reply in 19 one-byte pieces.
    for (size_t at = 1; at < reply.size(); ++at) splits.push_back({at});
    std::vector<size_t> bytes;
    for (size_t at = 1; at < reply.size(); ++at) bytes.push_back(at);
    splits.push_back(bytes);
    for (const std::vector<size_t>& cuts : splits) {
        SCOPED_TRACE(testing::Message() << "first cut " << cuts[0] << ", pieces " << cuts.size() + 1);
        // The hook captures cuts by reference, which is valid because the vector outlives each
        // Visit in this loop. Returning true replaces the server's normal answer.
        shop->SetHook([&cuts, reply](const ShopPacket& p, ShopAction* a) {
            if (p.command != NETCMD_CONNECT) return false;
            a->bytes = reply;
            a->cuts = cuts;
            return true;
        });
        // Cleared before each run, so a balance left from the previous split cannot pass the
        // check.
        g_NetStore.nGemBalance = 0;
        Visit(NETCMD_CONNECT);
        EXPECT_FALSE(POPUPMSG_bOn & 1) << BoxText();
        EXPECT_EQ(Network_GetState(), 2);
        EXPECT_EQ(g_NetStore.nGemBalance, 0x01020304u);
        EXPECT_EQ(gAppSleepInfo, 0);
        // Each split needs its own connection, so the visit is closed before the next Visit
        // connects again.
        Network_Disonnect();
    }
}

TEST_F(ShopConnection, TwoPacketsInOneReadAreBothTaken) {
    shop->SetHook([this](const ShopPacket& p, ShopAction* a) {
        if (p.command != NETCMD_CONNECT) return false;
        // The Connect reply and the group reply in one write: the group request goes out while
        // its reply is already waiting.
        a->bytes = shop->Answer(p) + shop->Answer(ShopPacket{1, NETCMD_ITEMSTORE_GROUP, Be32(0)});
        return true;
    });
    Network_Connect(NETCMD_ITEMSTORE_GROUP);
    ASSERT_TRUE(Until(3));
    // The sequence is Connect, then the group request, then the first item page of the group the
    // reply selected.
    EXPECT_EQ(shop->commands(), (std::vector<uint8_t>{0, 60, 61}));
    EXPECT_EQ(g_NetStore.nGroupCount, 2);
    EXPECT_STREQ(g_NetStore.groupName[1], "Potions");
}

// A socket that takes three bytes at a time and nothing every other try.
int32_t g_writes;
// Every even-numbered call takes nothing and every odd call writes at most 3 bytes. The client
// must resend the remaining bytes from the right offset on later passes.
int32_t Dribble(RZ_NetSocket* socket, const void* buffer, int32_t length) {
    if (++g_writes % 2 == 0) return RZ_ERR_WOULD_BLOCK;
    return RZ_netSocketWrite(socket, buffer, std::min(length, 3));
}

TEST_F(ShopConnection, APacketTheSocketTakesInPiecesArrivesWhole) {
    g_writes = 0;
    Network_SetIo(nullptr, Dribble);
    Network_Connect(NETCMD_ITEMSTORE_GROUP);
    ASSERT_TRUE(Until(3));
    // The 213-byte Connect body alone needs 71 three-byte writes, and the would-block calls in
    // between double the count, so more than 100 calls are expected.
    EXPECT_GT(g_writes, 100);
    ASSERT_GE(shop->packets().size(), 1u);
    EXPECT_EQ(shop->packets()[0].body.size(), 213u);
    EXPECT_EQ(shop->commands(), (std::vector<uint8_t>{0, 60, 61}));
    EXPECT_FALSE(POPUPMSG_bOn & 1) << BoxText();
}

TEST_F(ShopConnection, FifteenSilentSecondsSendAPing) {
    Visit(NETCMD_CONNECT);
    ASSERT_EQ(Network_GetState(), 2);
    ASSERT_EQ(shop->commands(), (std::vector<uint8_t>{0}));
    // The ping clock counts from the last time anything was heard from the server, so both the
    // wait and the ping are measured from `heard`.
    const int64_t heard = g_netWorkTimer.time;
    // A request at 10 s that the server leaves unanswered: sending does not reset the ping clock.
    testsupport::RunFor(heard + 10000 - RZ_knlCurrentTime());
    // Claiming the group request without giving reply bytes leaves it unanswered, so the request
    // stays out while the ping clock runs.
    shop->SetHook([](const ShopPacket& p, ShopAction*) { return p.command == NETCMD_ITEMSTORE_GROUP; });
    const int64_t asked = RZ_knlCurrentTime();
    Network_SendData(NETCMD_ITEMSTORE_GROUP, -1);
    ASSERT_TRUE(Until(2));
    // At 14.9 s after the last reply, only Connect and the group request have gone out. The send
    // at 10 s did not restart the clock, so the ping follows 200 ms later at 15.1 s.
    testsupport::RunFor(heard + 14900 - RZ_knlCurrentTime());
    EXPECT_EQ(shop->commands().size(), 2u);
    testsupport::RunFor(200);
    ASSERT_TRUE(Until(3));
    const ShopPacket ping = shop->packets()[2];
    EXPECT_EQ(ping.command, NETCMD_PING);
    EXPECT_EQ(ping.body, "");
    // The ping's answer must not clear the indicator or the pause that belong to the group
    // request, which is still unanswered.
    EXPECT_TRUE(Extend_ActivityShown()) << "the ping's answer leaves the indicator of the request alone";
    EXPECT_EQ(gAppSleepInfo, 1);
    EXPECT_FALSE(POPUPMSG_bOn & 1) << BoxText();
    // The request itself still times out 30 s after it went.
    testsupport::RunFor(asked + 29800 - RZ_knlCurrentTime());
    EXPECT_FALSE(POPUPMSG_bOn & 1) << BoxText();
    testsupport::RunFor(400);
    EXPECT_TRUE(NetworkErrorShown());
    EXPECT_EQ(Network_GetState(), 0);
    EXPECT_EQ(gAppSleepInfo, 0);
}

// A socket that takes one byte and then nothing more.
int32_t g_taken;
// The socket accepts exactly one byte and then reports would-block forever, so the request stays
// partly written.
int32_t Stuck(RZ_NetSocket* socket, const void* buffer, int32_t length) {
    if (g_taken > 0) return RZ_ERR_WOULD_BLOCK;
    g_taken = 1;
    return RZ_netSocketWrite(socket, buffer, std::min(length, 1));
}

TEST_F(ShopConnection, APingWaitsWhileAPacketIsPartlySent) {
    Visit(NETCMD_CONNECT);
    g_taken = 0;
    Network_SetIo(nullptr, Stuck);
    Network_SendData(NETCMD_ITEMSTORE_GROUP, -1);
    // The run goes past the 15-second ping point. A ping may not be inserted into the middle of a
    // half-written packet, so pingOut stays 0.
    testsupport::RunFor(g_netWorkTimer.time + 16000 - RZ_knlCurrentTime());
    EXPECT_EQ(g_netWork.pingOut, 0) << "no ping while the request is half out";
    // Index 3 of the send buffer holds the command byte, and toSend still counts the request's 8
    // bytes, so the unsent tail is kept intact.
    EXPECT_EQ(g_netWork.sendBuffer[3], NETCMD_ITEMSTORE_GROUP) << "the request's bytes are kept";
    EXPECT_EQ(g_netWork.toSend, 8u);
    EXPECT_EQ(Network_GetState(), 2);
    // The total is now more than 30 seconds after the request went out, so the request's own
    // time-out must fire even though its bytes never left.
    testsupport::RunFor(15000);
    EXPECT_TRUE(NetworkErrorShown()) << "the request went unanswered";
}

TEST_F(ShopConnection, APingAloneLeavesTheIndicatorAlone) {
    Visit(NETCMD_CONNECT);
    ASSERT_FALSE(Extend_ActivityShown());
    // After 15.1 seconds of silence, the only traffic is the ping (command 1) and its answer. A
    // ping alone must not show the indicator or pause the game.
    testsupport::RunFor(15100);
    ASSERT_TRUE(Until(2));
    EXPECT_EQ(shop->commands(), (std::vector<uint8_t>{0, 1}));
    EXPECT_FALSE(Extend_ActivityShown());
    EXPECT_EQ(Network_GetState(), 2);
    EXPECT_EQ(gAppSleepInfo, 0);
}

// Each case breaks the Connect exchange at a different stage: refused by a closed port, reset,
// closed before any reply, closed partway through the header, closed inside the body, or an
// unanswered ping. Every case must end the same way: the error box, state 0, no pause and no
// indicator.
TEST_F(ShopConnection, EveryFailureStageEndsTheVisitWithTheNetworkError) {
    const struct {
        const char* what;
        bool refused;
        ShopAction action;
    } cases[] = {
        {"refused", true, {}},
        {"reset", false, ShopAction{"", {}, false, false, true}},
        {"closed before the reply", false, ShopAction{"", {}, false, true, false}},
        {"closed inside the header", false, ShopAction{std::string("\0\x13\0", 3), {}, false, true, false}},
        {"closed inside the body", false, ShopAction{ShopPacketBytes(0, std::string(1, '\0') + Be16(7) + "wel"), {}, false, true, false}},
        {"ping unanswered", false, ShopAction{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a fresh client, no box and a new server, so state from the previous case
        // cannot leak in.
        Network_Reset();
        POPUPMSG_Free();
        Serve(Catalogue());
        if (c.refused) {
            ASSERT_TRUE(host::settings_set(host::kSettingShopPort, std::to_string(testsupport::ClosedPort())));
        }
        // The ping case is picked by its label. Its hook withholds the ping's answer rather than
        // the Connect reply.
        const bool ping = std::string(c.what) == "ping unanswered";
        const ShopAction action = c.action;
        shop->SetHook([action, ping](const ShopPacket& p, ShopAction* a) {
            // Returning false for other commands lets the server answer them normally.
            if (ping ? p.command != NETCMD_PING : p.command != NETCMD_CONNECT) return false;
            *a = action;
            return true;
        });
        Network_Connect(NETCMD_CONNECT);
        // Forty steps suffice for every failure that happens during the connect. The ping case is
        // not expected to show a box yet.
        Pump([] { return POPUPMSG_bOn & 1; }, 40);
        if (ping) {
            // In the ping case the Connect reply was answered normally, so the visit is connected
            // before any time passes.
            ASSERT_EQ(Network_GetState(), 2);
            // The ping goes out after 15.1 seconds of silence. The visit must survive the
            // following five steps and end only once the 30-second wait that follows has passed.
            testsupport::RunFor(15100);
            Pump([] { return false; }, 5);
            EXPECT_EQ(Network_GetState(), 2);
            testsupport::RunFor(30000);
        }
        EXPECT_TRUE(NetworkErrorShown()) << BoxText();
        EXPECT_EQ(Network_GetState(), 0);
        EXPECT_EQ(gAppSleepInfo, 0);
        EXPECT_FALSE(Extend_ActivityShown());
    }
}

TEST_F(ShopConnection, AConnectionThatNeverComesUpEndsSilentlyAfterSixtySeconds) {
    // A listener whose queue is full: the connection attempt is never answered.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    // The port was chosen by the system at bind time, so getsockname is needed to learn it.
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        const int f = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::connect(f, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        fillers.push_back(f);
    }
    ::usleep(50000);
    ASSERT_TRUE(host::settings_set(host::kSettingShopPort, std::to_string(ntohs(sa.sin_port))));
    const int64_t start = RZ_knlCurrentTime();
    Network_Connect(NETCMD_ITEMSTORE_GROUP);
    for (int i = 0; i < 20; ++i) host::run_once(0);
    // State 1 means the connect is still in progress. If the system accepted the client anyway,
    // the test cannot observe the watchdog, so it skips after closing its sockets.
    if (Network_GetState() != 1) {
        for (int f : fillers) ::close(f);
        ::close(listener);
        GTEST_SKIP() << "the system accepted the connection";
    }
    // The run reaches 59 seconds after the start, one second short of the watchdog. The visit must
    // still be connecting and the game still paused.
    testsupport::RunFor(59000 - (RZ_knlCurrentTime() - start));
    EXPECT_EQ(Network_GetState(), 1) << BoxText();
    EXPECT_EQ(gAppSleepInfo, 1);
    // By 60.2 seconds the connect watchdog has ended the visit. Unlike a reply time-out, it shows
    // no box but still lifts the pause.
    testsupport::RunFor(1200);
    EXPECT_EQ(Network_GetState(), 0);
    EXPECT_FALSE(POPUPMSG_bOn & 1) << "the connect watchdog ends the visit without a word";
    EXPECT_EQ(gAppSleepInfo, 0);
    for (int f : fillers) ::close(f);
    ::close(listener);
}

TEST_F(ShopConnection, ASilentServerEndsTheVisitAfterThirtySeconds) {
    // Checks that the 30-second reply time-out holds both for the first packet of a visit
    // (Connect) and for a later one (an item page).
    for (const uint8_t silent : {uint8_t{NETCMD_CONNECT}, uint8_t{NETCMD_ITEMSTORE_ITEM}}) {
        SCOPED_TRACE(static_cast<int>(silent));
        Network_Reset();
        POPUPMSG_Free();
        Serve(Catalogue());
        // The hook claims the silent command with no bytes, so the server never answers it while
        // other commands are answered normally.
        shop->SetHook([silent](const ShopPacket& p, ShopAction*) { return p.command == silent; });
        Network_Connect(NETCMD_ITEMSTORE_GROUP);
        Pump([this, silent] { return !Sent(silent).empty(); });
        Settle();
        const int64_t start = RZ_knlCurrentTime();
        testsupport::RunFor(29000);
        EXPECT_FALSE(POPUPMSG_bOn & 1);
        EXPECT_EQ(gAppSleepInfo, 1) << "the game waits for the reply";
        testsupport::RunFor(1100);
        EXPECT_TRUE(NetworkErrorShown());
        // The clock starts only after the unanswered packet was seen, so the error must come
        // within 30.2 seconds of that point.
        EXPECT_LE(RZ_knlCurrentTime() - start, 30200);
        EXPECT_EQ(Network_GetState(), 0);
        EXPECT_EQ(gAppSleepInfo, 0);
    }
}

// A server that stalls on a request (61, the next item page) leaves the ping unanswered too: the
// time-out line names the request the client waited for, not the ping.
TEST_F(ShopConnection, TheTimeOutLineNamesTheRequestWaitedForNotThePing) {
    // Holding the item-page reply also stalls the ping sent after 16 seconds, so two packets end
    // up waiting when the time-out fires.
    shop->SetHook([](const ShopPacket& p, ShopAction* a) {
        if (p.command != NETCMD_ITEMSTORE_ITEM) return false;
        a->hold = true;
        return true;
    });
    std::string log;
    // The client's log is captured into `log` until it is cleared, so the time-out line can be
    // searched.
    host::log_capture(&log);
    Network_Connect(NETCMD_ITEMSTORE_GROUP);
    Pump([this] { return !Sent(NETCMD_ITEMSTORE_ITEM).empty(); });
    testsupport::RunFor(16000);
    EXPECT_EQ(g_netWork.pingOut, 1) << "the ping waits as well";
    testsupport::RunFor(15000);
    host::log_capture(nullptr);
    // Capture stops before the held reply is released, so nothing logged afterwards can affect the
    // checks.
    shop->Release();
    EXPECT_TRUE(NetworkErrorShown());
    const std::string said = "no reply to command ";
    const size_t at = log.find(said);
    ASSERT_NE(at, std::string::npos) << log;
    // The number after the phrase must be the item-page command, and a second search finds no
    // other time-out line, for instance one for the ping.
    EXPECT_EQ(std::stoi(log.substr(at + said.size())), NETCMD_ITEMSTORE_ITEM) << log;
    EXPECT_EQ(log.find(said, at + 1), std::string::npos) << log;
}

TEST_F(ShopConnection, ALateReplyWithinThirtySecondsIsTaken) {
    // The held Connect reply carries result byte 0, a text length of 0 and a balance of 77.
    shop->SetHook([](const ShopPacket& p, ShopAction* a) {
        if (p.command != NETCMD_CONNECT) return false;
        a->hold = true;
        a->bytes = ShopPacketBytes(0, std::string(1, '\0') + Be16(0) + Be32(77));
        return true;
    });
    Network_Connect(NETCMD_CONNECT);
    Pump([this] { return !Sent(NETCMD_CONNECT).empty(); });
    // Released at 29 seconds, just inside the 30-second limit, so the reply must be taken and the
    // time-out cancelled.
    testsupport::RunFor(29000);
    shop->Release();
    Pump([] { return g_NetStore.nGemBalance == 77; }, 50);
    EXPECT_EQ(g_NetStore.nGemBalance, 77u);
    EXPECT_FALSE(POPUPMSG_bOn & 1);
    // Five more seconds, 34 in all since the send, prove that no late time-out fires for the
    // answered request.
    testsupport::RunFor(5000);
    EXPECT_FALSE(POPUPMSG_bOn & 1);
    EXPECT_EQ(Network_GetState(), 2);
}

TEST_F(ShopConnection, TheErrorBoxReturnsToTheWipeOutWhenItWaits) {
    // Runs once with no memorized wipe-out and once with one waiting, to check both ways the error
    // box's OK can go.
    for (const bool waiting : {false, true}) {
        SCOPED_TRACE(waiting);
        isMemorized = waiting ? 1 : 0;
        GAMESTATE_SetState(GAMESTATE_GAME_MENU);
        // With no network the box opens synchronously, so its OK handler can be called directly
        // after the box is freed.
        host::device_profile_mut().network_kind = 1;
        Network_Connect(NETCMD_CONNECT);
        ASSERT_TRUE(NetworkErrorShown());
        ASSERT_EQ(POPUPMSG_fpOK, Network_PopupFuc_Error);
        POPUPMSG_Free();
        Network_PopupFuc_Error(0);
        if (waiting) {
            // With a wipe-out waiting, OK returns to game state 33 and clears isMemorized.
            // Otherwise the touch UI goes to state 6. Either way the client state ends at 0.
            EXPECT_EQ(GAMESTATE_nState, 33);
            EXPECT_EQ(isMemorized, 0);
        } else {
            EXPECT_EQ(TouchUIView_getState(), 6);
        }
        EXPECT_EQ(Network_GetState(), 0);
        // Network kind 3 is restored before the next round so the round starts from the same
        // device profile.
        host::device_profile_mut().network_kind = 3;
    }
}

// ---- Commands ----

// The expected Connect body, field by field.
std::string ConnectBody(bool loggedIn, const char* language) {
    // Cuts text to `width` bytes or pads it with zero bytes. For example, "zh-t" fills all four
    // language bytes with no terminator.
    auto text = [](const std::string& t, size_t width) {
        std::string out = t.substr(0, width);
        out.resize(width, '\0');
        return out;
    };
    char version[64] = {}, model[64] = {}, system[64] = {}, mac[64] = {};
    // The version is read into a 21-byte buffer and then cut to the 20 bytes the body carries.
    GetApplicationVersion(version, 21);
    RZ_knlGetSystemProperty("MODEL", model, 42);
    RZ_knlGetSystemProperty("SYSTEMVERSION", system, 42);
    RZ_netGetMACAddress(mac, sizeof mac);
    int64_t country = 0;
    RZ_hlpGetCountryCodeEx(2, &country, sizeof country);
    // Field widths sum to 164 bytes before the ids. Two 8-byte ids, a 32-byte session key and a
    // trailing zero byte bring the total to 213, the size the tests check.
    std::string b = Be16(1062) + "\x07\x01" + text(version, 20) + text(system, 20) + text(model, 30) + text("", 50) +
                    Be16(0) + text(language, 4) + Be16(static_cast<uint32_t>(country)) + "\x02" + text("Net shop", 10) +
                    "\x02" + text(mac, 20);
    // When logged in, the user id is the leading digits of "123456789012345x7" and the session key
    // is cut to its first 32 characters. When logged out, both ids are all ones and the key is all
    // zeros.
    if (loggedIn)
        b += Be64(123456789012345ULL) + Be64(42) + "0123456789abcdef0123456789ABCDEF";
    else
        b += Be64(~0ULL) + Be64(~0ULL) + std::string(32, '\0');
    return b + std::string(1, '\0');
}

TEST_F(ShopConnection, TheConnectBodyCarriesPlayerAndDevice) {
    ASSERT_EQ(RZ_hlpSetAppProperty("uniqueUserId", "123456789012345x7"), 0);
    ASSERT_EQ(RZ_hlpSetAppProperty("uniqueDeviceId", "42"), 0);
    ASSERT_EQ(RZ_hlpSetAppProperty("sessionKey", "0123456789abcdef0123456789ABCDEF-tail"), 0);
    // Language indexes 0 to 6 map to these four-byte codes, and index 6 reuses "eng".
    const char* const codes[] = {"eng", "kor", "jpn", "fra", "zh-t", "zh-s", "eng"};
    for (const bool loggedIn : {false, true})
        for (uint32_t language = 0; language < 7; ++language) {
            SCOPED_TRACE(testing::Message() << "logged in " << loggedIn << ", language " << language);
            HubGlue_SetAuthUser(loggedIn ? 1 : 0);
            g_LangTypeInfo = language;
            // Reinstalling the catalogue before each round keeps each Connect reply the same,
            // since each round connects anew.
            shop->SetCatalogue(Catalogue());
            const size_t before = shop->packets().size();
            Network_Connect(NETCMD_CONNECT);
            // Only the packet after `before` belongs to this round, because the server keeps every
            // earlier packet.
            ASSERT_TRUE(Until(before + 1));
            const ShopPacket p = shop->packets()[before];
            EXPECT_EQ(p.command, NETCMD_CONNECT);
            ASSERT_EQ(p.body.size(), 213u);
            EXPECT_EQ(p.body, ConnectBody(loggedIn, codes[language]));
            Network_Disonnect();
        }
    // The language is restored so later tests build their Connect body with index 0.
    g_LangTypeInfo = 0;
}

TEST_F(ShopConnection, IdsBecomeNumbersByACheckedConversion) {
    const struct {
        const char* text;
        int64_t id;
    } cases[] = {{"", -1}, {"abc", -1}, {"12ab", 12}, {"9223372036854775807", INT64_MAX}, {"9223372036854775808", -1},
                 {"99999999999999999999999", -1}, {"-5", -1}, {"0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Network_IdFromText(c.text), c.id);
    }
}

TEST_F(ShopConnection, TheItemStoreComesInPages) {
    ShopCatalogue c = Catalogue(25);
    shop->SetCatalogue(c);
    Network_Connect(NETCMD_ITEMSTORE_GROUP);
    // With 25 items the group needs three item pages, so five packets are expected: Connect, group
    // and three pages.
    ASSERT_TRUE(Until(5));
    const std::vector<ShopPacket> pages = Sent(NETCMD_ITEMSTORE_ITEM);
    ASSERT_EQ(pages.size(), 3u);
    // Each page body is the group id 4 followed by an offset that grows by 10: 0, 10 and then 20.
    for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].body, Be32(4) + Be32(static_cast<uint32_t>(10 * i)));
    EXPECT_EQ(g_NetStore.nTotalItem, 25u);
    EXPECT_EQ(g_NetStore.nSelectedGroup, 4u);
    // The last item, index 24, gets product 100 + 24 = 124, and its text is taken with its own
    // length since it need not be zero-terminated.
    EXPECT_EQ(g_NetStore.item[24].nProduct, 124u);
    EXPECT_EQ(std::string(g_NetStore.item[24].text, g_NetStore.item[24].nTextLength), "item 24");
    EXPECT_EQ(gAppSleepInfo, 0);
    EXPECT_FALSE(Extend_ActivityShown());
    // A tab: the group's first page again.
    Network_SendData(NETCMD_ITEMSTORE_ITEM, 1);
    ASSERT_TRUE(Until(6));
    EXPECT_EQ(shop->packets().back().body, Be32(9) + Be32(0));
    EXPECT_EQ(g_NetStore.nTotalItem, 0u);
    EXPECT_FALSE(POPUPMSG_bOn & 1) << BoxText();
}

TEST_F(ShopConnection, AConnectResultAboveTwoLeavesTheBalanceAtZero) {
    // Connect results 0 to 2 take the catalogue's balance of 120, while result 3 must leave the
    // balance at 0.
    for (const uint8_t result : {0, 1, 2, 3}) {
        SCOPED_TRACE(static_cast<int>(result));
        ShopCatalogue c = Catalogue();
        c.connectResult = result;
        shop->SetCatalogue(c);
        Visit(NETCMD_CONNECT);
        EXPECT_EQ(g_NetStore.nGemBalance, result <= 2 ? 120u : 0u);
        Network_Disonnect();
    }
}

TEST_F(ShopConnection, APaidPurchaseIsConfirmedBeforeThePendingCommand) {
    const struct {
        int32_t pending;
        std::vector<uint8_t> commands;
    } cases[] = {{0, {0, 59}}, {60, {0, 59, 60, 61}}, {64, {0, 59}}};
    const std::string receipt = "receipt-text";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pending);
        Network_Reset();
        POPUPMSG_Free();
        host::alerts_reset();
        Serve(Catalogue());
        // The saved record is paid (state 1) with order 0x99, kind 1 and the receipt text. The
        // client must send it as command 59 right after Connect, ahead of whatever command the
        // visit was opened for.
        NetworkStoreConfirm_Save(1, 0x99, 1, static_cast<uint16_t>(receipt.size()),
                                 reinterpret_cast<const uint8_t*>(receipt.data()));
        Network_Connect(c.pending);
        Network_SetNextState(0);
        Pump([] { return false; }, 40);
        EXPECT_EQ(shop->commands(), c.commands);
        const std::vector<ShopPacket> confirm = Sent(NETCMD_BUYMONEY_CONFIRM);
        ASSERT_EQ(confirm.size(), 1u);
        // The confirmation body is the 8-byte order id, the kind byte, a 16-bit receipt length and
        // the receipt bytes themselves.
        EXPECT_EQ(confirm[0].body, Be64(0x99) + "\x01" + Be16(receipt.size()) + receipt);
        // After the confirmation is answered the file is gone, the balance is 500, one alert has
        // been shown and the pending command has been cleared.
        EXPECT_EQ(NetworkStoreConfirm_Check(), 0) << "the confirmed purchase is forgotten";
        EXPECT_EQ(g_NetStore.nGemBalance, 500u);
        EXPECT_EQ(host::alerts_shown().size(), 1u);
        EXPECT_EQ(g_netWork.pendingCommand, 0u);
        if (c.pending == NETCMD_REVIVAL) {
            // The revival is offered, and charged only on Yes.
            char expected[256];
            // The offer text is row 198 formatted with the balance after the confirmation, 500.
            // Its OK button runs WIPEOUT_BuyItem.
            std::snprintf(expected, sizeof expected, UI_GetTableText(EXCELDATA_TEXTDATABASE, 198), 500);
            EXPECT_EQ(BoxText(), expected);
            EXPECT_EQ(POPUPMSG_fpOK, WIPEOUT_BuyItem);
            POPUPMSG_Free();
            // Answering Yes is what sends the revival and its confirmation (64 and 65).
            WIPEOUT_BuyItem(0);
            Pump([] { return false; }, 20);
            EXPECT_EQ(shop->commands(), (std::vector<uint8_t>{0, 59, 64, 65}));
        } else {
            EXPECT_FALSE(POPUPMSG_bOn & 1) << BoxText();
        }
    }
}

TEST_F(ShopConnection, BuyingAnItemGrantsItAndConfirmsAndAnItemNotGrantedIsNotCalledBought) {
    const struct {
        const char* what;
        uint8_t result;
        uint32_t item, count;
        bool bagFull;
        uint32_t grant;       // sent in the confirmation; none when no confirmation
        bool confirmed;
        int text;             // the box afterwards
    } cases[] = {
        {"bought", 0, kShortSword, 2, false, 0, true, 70},
        // Not granted: the player is told the purchase was cancelled (not text 70), and the
        // balance stays as the server's buy reply gave it.
        {"bag full", 0, kShortSword, 1, true, 1, true, 246},
        {"unknown item", 0, kUnknownItem, 1, false, 1, true, 246},
        {"count 0", 0, kShortSword, 0, false, 1, true, 246},
        {"not enough gems", 1, kShortSword, 1, false, 0, false, 199},
        {"refused", 5, kShortSword, 1, false, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Network_Reset();
        POPUPMSG_Free();
        ShopCatalogue cat;
        // A single item with product id 300 makes the buy body a plain Be32(300), and the item and
        // count vary with the case.
        cat.groups = {ShopGroup{4, "Weapons", {ShopItem{300, c.item, c.count, 10, "thing"}}}};
        cat.buyResult = c.result;
        Serve(cat);
        Network_Connect(NETCMD_ITEMSTORE_GROUP);
        ASSERT_TRUE(Until(3));
        int32_t filler = 0;
        // Helmets are added until no slot is left, capped at 1000 so a bag that never fills cannot
        // loop forever. The number added is kept so it can be removed again.
        for (; c.bagFull && filler < 1000 && INVEN_IsHavingEmptySlot(1, 0); ++filler) INVEN_SaveItemData(kIronHelmet, 1);
        ASSERT_EQ(INVEN_IsHavingEmptySlot(1, 0) == 0, c.bagFull);
        const int32_t before = INVEN_GetItemCount(kShortSword);
        // The buy takes item 0 of the store page that the group visit just loaded.
        g_NetStore.nSelectedItem = 0;
        Network_SendData(NETCMD_ITEMSTORE_BUY, -1);
        Pump([] { return false; }, 20);
        const std::vector<ShopPacket> buy = Sent(NETCMD_ITEMSTORE_BUY);
        ASSERT_EQ(buy.size(), 1u);
        EXPECT_EQ(buy[0].body, Be32(300));
        const std::vector<ShopPacket> confirm = Sent(NETCMD_ITEMSTORE_BUYCONFIRM);
        if (c.confirmed) {
            ASSERT_EQ(confirm.size(), 1u);
            // The confirmation body is the grant byte followed by the catalogue's purchase id. The
            // balance reads 110, the 120 start less the item's 10, even when the item was not
            // granted.
            EXPECT_EQ(confirm[0].body, std::string(1, static_cast<char>(c.grant)) + Be64(cat.purchaseId));
            EXPECT_EQ(g_NetStore.nGemBalance, 110u);
        } else {
            EXPECT_TRUE(confirm.empty());
        }
        // Only the short sword is counted in the inventory, so other items count as 0 gained. An
        // item is gained only when it was confirmed with grant byte 0.
        const int32_t gained = c.item == kShortSword ? INVEN_GetItemCount(kShortSword) - before : 0;
        EXPECT_EQ(gained, c.grant == 0 && c.confirmed ? static_cast<int32_t>(c.count) : 0);
        if (c.text != 0)
            EXPECT_EQ(BoxText(), UI_GetTableText(EXCELDATA_TEXTDATABASE, c.text));
        else
            EXPECT_FALSE(POPUPMSG_bOn & 1) << BoxText();
        if (c.text == 199) {
            // The too-few-gems box must lead to the gem store when OK is pressed.
            EXPECT_EQ(POPUPMSG_fpOK, SystemMenuAdventureShop_GoToTheGemStore);
        }
        EXPECT_EQ(gAppSleepInfo, 0);
        EXPECT_EQ(Network_GetState(), 2);
        // The helmets are removed so the next case starts with room in the bag.
        if (filler > 0) INVEN_RemoveItemData(kIronHelmet, filler);
    }
}

TEST_F(ShopConnection, ARevivalRevivesOrOffersTheShopAndIsConfirmed) {
    for (const uint8_t result : {0, 1, 2}) {
        SCOPED_TRACE(static_cast<int>(result));
        Network_Reset();
        POPUPMSG_Free();
        ShopCatalogue c = Catalogue();
        c.revivalResult = result;
        Serve(c);
        // Game state 33 is where the revival applies. Result 0 moves the game to 34, result 1
        // opens the adventure-shop box (text 199), and result 2 leaves the state at 33.
        GAMESTATE_SetState(33);
        Visit(NETCMD_CONNECT);
        Network_SendData(NETCMD_REVIVAL, 0);
        Pump([] { return false; }, 20);
        // Every result is confirmed, so the revival (64) is always followed by its confirmation
        // (65) carrying the server's revival id.
        EXPECT_EQ(shop->commands(), (std::vector<uint8_t>{0, 64, 65}));
        EXPECT_EQ(Sent(NETCMD_REVIVAL)[0].body, "");
        EXPECT_EQ(Sent(NETCMD_REVIVAL_CONFIRM)[0].body, Be64(c.revivalId));
        EXPECT_EQ(GAMESTATE_nState, result == 0 ? 34 : 33);
        if (result == 1) {
            EXPECT_EQ(BoxText(), UI_GetTableText(EXCELDATA_TEXTDATABASE, 199));
            EXPECT_EQ(POPUPMSG_fpOK, WIPEOUT_GoToTheAdventureShop);
        }
        EXPECT_EQ(gAppSleepInfo, 0);
    }
}

TEST_F(ShopConnection, ARequestThatDoesNotFitAPacketIsNotSent) {
    Visit(NETCMD_CONNECT);
    // A receipt longer than a packet can carry.
    const std::string receipt(4090, 'r');
    NetworkStoreConfirm_Save(1, 5, 1, static_cast<uint16_t>(receipt.size()),
                             reinterpret_cast<const uint8_t*>(receipt.data()));
    Network_SendData(NETCMD_BUYMONEY_CONFIRM, -1);
    // The refusal happens inside Network_SendData: the box is up and no bytes reach the server.
    // The record is kept, so a later visit can try again.
    EXPECT_TRUE(NetworkErrorShown());
    Pump([] { return false; }, 10);
    EXPECT_TRUE(Sent(NETCMD_BUYMONEY_CONFIRM).empty());
    EXPECT_EQ(NetworkStoreConfirm_Check(), 1) << "the purchase waits for the next visit";
    EXPECT_EQ(gAppSleepInfo, 0);
}

TEST_F(ShopConnection, AnErrorReplyShowsTheServersText) {
    shop->SetHook([](const ShopPacket& p, ShopAction* a) {
        if (p.command != NETCMD_ITEMSTORE_GROUP) return false;
        // The error reply body is a zero byte followed by zero-terminated text. The client shows
        // that text as it stands and keeps a copy in g_netWork.errorText.
        a->bytes = ShopPacketBytes(NETCMD_ERROR, std::string(1, '\0') + "The shop is closed." + std::string(1, '\0'));
        return true;
    });
    Network_Connect(NETCMD_ITEMSTORE_GROUP);
    Pump([] { return false; }, 20);
    EXPECT_EQ(BoxText(), "The shop is closed.");
    EXPECT_EQ(POPUPMSG_fpOK, Network_PopupFuc_Error);
    EXPECT_EQ(gAppSleepInfo, 0);
    EXPECT_STREQ(g_netWork.errorText, "The shop is closed.");
}

// Every road pauses the game while its request is out and resumes it with the reply or the error
// path; only the gem order's reply keeps the pause for the payment that follows.
TEST_F(ShopConnection, EveryRoadPausesWhileWaitingAndResumesAfter) {
    const struct {
        const char* what;
        uint8_t command;
        std::string reply;  // empty: the catalogue's answer
        bool pausedAfter;
    } cases[] = {
        {"item store", NETCMD_ITEMSTORE_GROUP, "", false},
        {"item page", NETCMD_ITEMSTORE_ITEM, "", false},
        {"buy", NETCMD_ITEMSTORE_BUY, "", false},
        {"buy confirmation", NETCMD_ITEMSTORE_BUYCONFIRM, "", false},
        {"revival", NETCMD_REVIVAL, "", false},
        {"revival confirmation", NETCMD_REVIVAL_CONFIRM, "", false},
        {"gem order", NETCMD_BUYMONEY, "", true},
        {"gem confirmation", NETCMD_BUYMONEY_CONFIRM, "", false},
        {"error reply", NETCMD_ITEMSTORE_GROUP, ShopPacketBytes(NETCMD_ERROR, std::string("\0no\0", 4)), false},
        {"lying reply", NETCMD_ITEMSTORE_GROUP, ShopPacketBytes(60, Be32(9)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Network_Reset();
        POPUPMSG_Free();
        GAMESTATE_SetState(33);
        Serve(Catalogue());
        Visit(NETCMD_CONNECT);
        ASSERT_EQ(gAppSleepInfo, 0);
        const uint8_t command = c.command;
        const std::string reply = c.reply;
        shop->SetHook([this, command, reply](const ShopPacket& p, ShopAction* a) {
            if (p.command != command) return false;
            a->hold = true;
            a->bytes = reply.empty() ? shop->Answer(p) : reply;
            return true;
        });
        // A selected item and a saved confirmation give the buy and confirmation commands the data
        // their bodies need, even for cases that do not use them.
        g_NetStore.nSelectedItem = 0;
        g_NetStore.item[0].nProduct = 100;
        g_NetStore.item[0].nItemID = kShortSword;
        g_NetStore.item[0].nCount = 1;
        NetworkStoreConfirm_Save(1, 3, 1, 2, reinterpret_cast<const uint8_t*>("ok"));
        // The item page takes group index 0, and every other command is sent with -1.
        Network_SendData(command, command == NETCMD_ITEMSTORE_ITEM ? 0 : -1);
        Pump([this, command] { return !Sent(command).empty(); });
        EXPECT_EQ(gAppSleepInfo, 1) << "paused while the request is out";
        EXPECT_TRUE(Extend_ActivityShown());
        shop->Release();
        // Waits until no reply is awaited and the indicator is gone, which is the client's signal
        // that the exchange has ended.
        Pump([] { return g_netWork.awaited < 0 && !Extend_ActivityShown(); }, 60);
        Settle();
        EXPECT_EQ(gAppSleepInfo, c.pausedAfter ? 1 : 0);
        EXPECT_FALSE(Extend_ActivityShown());
        NetworkStoreConfirm_Remove();
        Network_Disonnect();
        // Disconnecting must lift the pause even in the gem order case, which kept it after its
        // reply.
        EXPECT_EQ(gAppSleepInfo, 0) << "closing the shop always resumes";
    }
}

// The shop data as it stood when a request of one command went out.
uint8_t g_snapOn;
bool g_snapped;
NETSTORE g_snapshot;
// Copies g_NetStore on the first write whose buffer is the client's send buffer and whose command
// byte (index 3) matches g_snapOn. This records the shop data as it stood just before the request
// that will be answered with a lie.
int32_t Snapshot(RZ_NetSocket* socket, const void* buffer, int32_t length) {
    const uint8_t* b = static_cast<const uint8_t*>(buffer);
    if (!g_snapped && b == g_netWork.sendBuffer && b[3] == g_snapOn) {
        g_snapshot = g_NetStore;
        g_snapped = true;
    }
    // Snapshot only observes, so the whole packet is still written in one call.
    return RZ_netSocketWrite(socket, buffer, length);
}

// Replies that lie about their lengths, counts or commands: each ends the visit with the network
// error and leaves the shop data as it was.
TEST_F(ShopConnection, LyingRepliesEndTheVisitAndChangeNothing) {
    // Builds an item-page entry: store id, short sword, count 1, price 10, a 16-bit text length
    // and the text. The length is passed separately so it can lie.
    auto item = [](uint32_t store, uint32_t textLength, const std::string& text) {
        return Be32(store) + Be32(kShortSword) + Be32(1) + Be32(10) + Be16(textLength) + text;
    };
    // Builds a group entry: a 32-bit id, a one-byte name length and the name. A length of 300 does
    // not fit the byte and is cut, so that case relies on the id instead.
    auto group = [](uint32_t id, uint32_t nameLength, const std::string& name) {
        return Be32(id) + std::string(1, static_cast<char>(nameLength)) + name;
    };
    const struct {
        const char* what;
        uint8_t on;         // the request answered with the lie
        std::string bytes;  // the whole reply
    } cases[] = {
        {"length below 5", 60, std::string("\0\x04\0\x3c\0", 5)},
        {"length 0", 60, std::string("\0\0\0\x3c\0", 5)},
        {"length above 4096", 60, Be16(4097) + std::string("\0\x3c\0", 3) + std::string(200, 'x')},
        {"length 65535", 60, Be16(65535) + std::string("\0\x3c\0", 3) + std::string(200, 'x')},
        {"short group reply", 60, ShopPacketBytes(60, Be32(1) + Be32(0))},
        {"six groups", 60, ShopPacketBytes(60, Be32(6) + Be32(0) + Be32(6) + group(1, 1, "a") + group(2, 1, "b") +
                                                    group(3, 1, "c") + group(4, 1, "d") + group(5, 1, "e") + group(6, 1, "f"))},
        {"more shown than sent", 60, ShopPacketBytes(60, Be32(2) + Be32(0) + Be32(1) + group(1, 1, "a"))},
        {"name of 128 bytes", 60, ShopPacketBytes(60, Be32(1) + Be32(0) + Be32(1) + group(1, 128, std::string(128, 'n')))},
        {"name past the packet", 60, ShopPacketBytes(60, Be32(1) + Be32(0) + Be32(1) + group(1, 40, "abc"))},
        {"group id past a byte", 60, ShopPacketBytes(60, Be32(1) + Be32(0) + Be32(1) + group(300, 1, "a"))},
        {"total of 51", 61, ShopPacketBytes(61, Be32(51) + Be32(1) + std::string(1, '\0') + item(1, 1, "a"))},
        {"end past the total", 61, ShopPacketBytes(61, Be32(1) + Be32(2) + std::string(1, '\0') + item(1, 1, "a") + item(2, 1, "b"))},
        {"end that stays", 61, ShopPacketBytes(61, Be32(3) + Be32(0) + std::string(1, '\0'))},
        {"item text of 258", 61, ShopPacketBytes(61, Be32(1) + Be32(1) + std::string(1, '\0') + item(1, 258, std::string(258, 't')))},
        {"item text past the packet", 61, ShopPacketBytes(61, Be32(1) + Be32(1) + std::string(1, '\0') + item(1, 90, "abc"))},
        {"items missing", 61, ShopPacketBytes(61, Be32(3) + Be32(3) + std::string(1, '\0') + item(1, 1, "a"))},
        {"connect text past the packet", 0, ShopPacketBytes(0, std::string(1, '\0') + Be16(500) + "abc" + Be32(5))},
        {"connect without balance", 0, ShopPacketBytes(0, std::string(1, '\0') + Be16(0))},
        {"error text unterminated", 60, ShopPacketBytes(3, std::string(1, '\0') + "no end")},
        {"unknown command", 60, ShopPacketBytes(77, Be32(0))},
        {"wrong known command", 60, ShopPacketBytes(64, std::string(1, '\0') + Be64(5))},
        {"unasked ping answer", 60, ShopPacketBytes(1, "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Network_Reset();
        POPUPMSG_Free();
        GAMESTATE_SetState(GAMESTATE_GAME_MENU);
        Serve(Catalogue());
        // The shop data a previous visit left.
        g_NetStore.nGemBalance = 4321;
        g_NetStore.nGroupCount = 1;
        std::strcpy(g_NetStore.groupName[0], "Before");
        const uint8_t on = c.on;
        const std::string bytes = c.bytes;
        shop->SetHook([on, bytes](const ShopPacket& p, ShopAction* a) {
            if (p.command != on) return false;
            a->bytes = bytes;
            return true;
        });
        g_snapOn = on;
        g_snapped = false;
        Network_SetIo(nullptr, Snapshot);
        Network_Connect(NETCMD_ITEMSTORE_GROUP);
        // Every lie must end in the network error box, never the server's text.
        Pump([] { return (POPUPMSG_bOn & 1) != 0; });
        EXPECT_TRUE(NetworkErrorShown()) << BoxText();
        EXPECT_EQ(Network_GetState(), 0);
        EXPECT_EQ(gAppSleepInfo, 0);
        EXPECT_FALSE(Extend_ActivityShown());
        ASSERT_TRUE(g_snapped);
        // Byte-for-byte equality with the snapshot means the parser changed nothing before it
        // rejected the reply. Data from replies accepted earlier in the visit is part of the
        // snapshot.
        EXPECT_EQ(std::memcmp(&g_snapshot, &g_NetStore, sizeof g_snapshot), 0);
        EXPECT_EQ(GAMESTATE_nState, GAMESTATE_GAME_MENU) << "a wrong reply runs nothing";
    }
}

// ---- The gem purchase ----

// A shop visit with the purchase module over the simulated store: six products in the store's
// file (the first priced in USD, the last missing), the module started, and the log captured.
class GemPurchase : public ShopConnection {
protected:
    // All five listed products are priced in USD at 1.49 to 5.49, and s_pids[5] is left out of the
    // file so its default price must stay.
    void SetUp() override {
        ShopConnection::SetUp();
        std::string products = "{\"products\": [";
        for (int i = 0; i < 5; ++i) {
            if (i != 0) products += ",";
            products += std::string("{\"id\": \"") + s_pids[i] + "\", \"price\": \"" + std::to_string(i + 1) +
                        ".49\", \"currency\": \"USD\", \"locale\": \"en_US\", \"title\": \"Box\", \"description\": \"Gems\"}";
        }
        products += "]}";
        std::ofstream(host::app_paths().library + "/" + host::kStoreProductsFile) << products;
        // Log capture starts before the store so the module's initialisation line is recorded.
        host::log_capture(&log);
        StartStore();
    }
    void TearDown() override {
        host::log_capture(nullptr);
        ShopConnection::TearDown();
    }
    // The module as the game starts it, once its price list has come.
    void StartStore() {
        IapInitialize();
        ASSERT_TRUE(Pump([] { return std::strcmp(Store_GetInfo(0, 0), "$1.99") != 0; }));
        Store_Start();
    }
    // A new run of the game over the same files.
    void Restart() {
        POPUPMSG_Free();
        Network_Reset();
        StoreObserver::reset();
        host::store_reset();
        host::alerts_reset();
        Extend_Reset();
        gAppSleepInfo = 0;
        Serve(Catalogue());
    }
    // Orders gem product 2 and answers its payment with the outcome.
    void Order(host::StoreOutcome outcome, int code = 0) {
        host::store_set_outcome(outcome, code);
        g_NetStore.nSelectedGem = 2;
        Network_SendData(NETCMD_BUYMONEY, -1);
    }
    // Check returns 1 only when the pending-purchase file exists, whatever its contents.
    static bool PendingFile() { return NetworkStoreConfirm_Check() == 1; }
    // The text is taken with its stored length, since the receipt need not be zero-terminated.
    static std::string PendingText() {
        const NETSTORECONFIRM* r = NetworkStoreConfirm_Load();
        return std::string(reinterpret_cast<const char*>(r->text), r->textLength);
    }
    // The purchase module keeps its own record until it has been told the purchase was granted.
    static bool ModuleRecord() { return InAppData::checkDBFile(); }
    std::string log;
};

TEST_F(GemPurchase, StorePricesReplaceTheDefaultsAndAMissingProductKeepsItsOwn) {
    // Products 0 to 4 show "USD " and their amount, and product 5 keeps its built-in "$99.99".
    // Rows 1 to 3 return fixed id, title and description strings, while row 4 and index 6 return
    // null.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Store_GetInfo(0, i), "USD " + std::to_string(i + 1) + ".49");
    EXPECT_STREQ(Store_GetInfo(0, 5), "$99.99");
    EXPECT_STREQ(Store_GetInfo(1, 2), "goldtier10");
    EXPECT_STREQ(Store_GetInfo(2, 3), "Fire GEMBOX");
    EXPECT_STREQ(Store_GetInfo(3, 5), "800 GEM + 800 Bonus!");
    EXPECT_EQ(Store_GetInfo(4, 0), nullptr);
    EXPECT_EQ(Store_GetInfo(0, 6), nullptr);
    EXPECT_EQ(Store_GetItemListInfo(6), nullptr);
    EXPECT_NE(log.find("call initializeEX result : 1"), std::string::npos);
}

TEST_F(GemPurchase, PriceListsAreFormattedByTheFirstCurrencyAndCutOnACharacterBoundary) {
    const struct {
        const char* what;
        std::vector<const char*> prices;  // of products 0, 1, ...
        std::vector<const char*> shown;
    } cases[] = {
        {"pounds", {"GBP|1.99", "USD|4.99"}, {"\xC2\xA3" "1.99", "\xC2\xA3" "4.99"}},
        {"an unknown first code", {"XYZ|1.00", "GBP|2.00"}, {"$1.00", "$2.00"}},
        {"euros", {"EUR|1,99"}, {"1,99 \xE2\x82\xAC"}},
        {"yen kept whole", {"JPY|1234567890123"}, {"\xC2\xA5" "1234567890123"}},
        {"a euro sign that does not fit is left out whole", {"EUR|123456789012"}, {"123456789012 "}},
        {"no code", {"7.77"}, {"$7.77"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Network_Reset();
        std::vector<RZ_IapProductInfo> list;
        for (size_t i = 0; i < c.prices.size(); ++i) list.push_back({s_pids[i], c.prices[i], "t", "d"});
        int32_t count = static_cast<int32_t>(list.size());
        // Feeding the list straight to the result callback stands in for the store delivering it.
        IapResultFunc(kIapProductList, &count, list.data());
        for (size_t i = 0; i < c.shown.size(); ++i) EXPECT_STREQ(Store_GetInfo(0, static_cast<int32_t>(i)), c.shown[i]);
        EXPECT_STREQ(Store_GetInfo(0, 5), "$99.99");
    }
}

TEST_F(GemPurchase, AnIndexPastTheProductsBuysNothing) {
    // There are six products, 0 to 5, so 6, 7 and -1 must neither pause the game nor queue a
    // payment.
    for (int32_t index : {6, 7, -1}) {
        Store_Buy(index);
        host::run_once(0);
        EXPECT_EQ(gAppSleepInfo, 0);
        EXPECT_EQ(host::store_waiting_payments(), 0);
    }
}

// The whole road: the order, the payment, the confirmation, with the file ordered, paid, gone.
TEST_F(GemPurchase, APaidOrderIsConfirmedWithItsReceiptAndTheFileGoes) {
    Visit(NETCMD_CONNECT);
    shop->SetHook([](const ShopPacket& p, ShopAction* a) {
        if (p.command != NETCMD_BUYMONEY) return false;
        a->hold = true;
        // The order reply carries the order id 0x0A0B0C0D0E0F1011, which has distinct bytes so any
        // byte-order mistake shows.
        a->bytes = ShopPacketBytes(NETCMD_BUYMONEY, Be64(0x0A0B0C0D0E0F1011ULL));
        return true;
    });
    Order(host::StoreOutcome::kPaid);
    Pump([this] { return !Sent(NETCMD_BUYMONEY).empty(); });
    // While the order reply is held, no file exists yet: the record is written only once the order
    // id is known.
    EXPECT_FALSE(PendingFile());
    const std::string product = "com.malvik.velmar3.goldtier10";
    // The order body is the product id with a 16-bit length in front.
    EXPECT_EQ(Sent(NETCMD_BUYMONEY)[0].body, Be16(product.size()) + product);
    // Ordered: the file holds the order before the payment starts; the confirmation is held.
    shop->SetHook([this](const ShopPacket& p, ShopAction* a) {
        if (p.command != NETCMD_BUYMONEY_CONFIRM) return false;
        a->hold = true;
        a->bytes = shop->Answer(p);
        return true;
    });
    shop->Release();
    Pump([this] { return !Sent(NETCMD_BUYMONEY_CONFIRM).empty(); });
    // Paid: the file holds the receipt under the order id.
    ASSERT_TRUE(PendingFile());
    const NETSTORECONFIRM paid = *NetworkStoreConfirm_Load();
    EXPECT_EQ(paid.state, 1);
    EXPECT_EQ(paid.kind, 1);
    EXPECT_EQ(paid.orderId, 0x0A0B0C0D0E0F1011ULL);
    const std::string receipt = PendingText();
    EXPECT_FALSE(receipt.empty());
    EXPECT_EQ(Sent(NETCMD_BUYMONEY_CONFIRM)[0].body, Be64(0x0A0B0C0D0E0F1011ULL) + "\x01" + Be16(receipt.size()) + receipt);
    // The module record is gone even before the confirmation is answered, because the client's own
    // file now carries the purchase.
    EXPECT_FALSE(ModuleRecord()) << "the module was told the purchase is granted";
    shop->Release();
    Pump([] { return !PendingFile(); });
    Settle();
    EXPECT_FALSE(PendingFile());
    // Only after the confirmation is answered is the file removed, the balance set to 500, one
    // alert shown and the pause lifted.
    EXPECT_EQ(g_NetStore.nGemBalance, 500u);
    ASSERT_EQ(host::alerts_shown().size(), 1u);
    EXPECT_EQ(host::alerts_shown()[0].title, "Purchase complete");
    EXPECT_EQ(host::alerts_shown()[0].message, "Your gems have arrived.");
    EXPECT_EQ(gAppSleepInfo, 0);
    // The receipt is sensitive enough that the log must not contain it at any point.
    EXPECT_EQ(log.find(receipt), std::string::npos) << "the receipt never reaches the log";
}

TEST_F(GemPurchase, AFailedOrCancelledPaymentChangesNothing) {
    const struct {
        const char* what;
        host::StoreOutcome outcome;
        int code;
        bool error;
    } cases[] = {
        {"cancelled", host::StoreOutcome::kCancelled, host::kStoreErrorCancelled, false},
        {"failed", host::StoreOutcome::kFailed, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        POPUPMSG_Free();
        Visit(NETCMD_CONNECT);
        Order(c.outcome, c.code);
        // Waits for the pause to lift, the order file to exist and no payment to be waiting, so
        // the outcome has been fully processed.
        Pump([] { return gAppSleepInfo == 0 && PendingFile() && host::store_waiting_payments() == 0; });
        Settle();
        EXPECT_EQ(gAppSleepInfo, 0) << "the game goes on";
        EXPECT_TRUE(Sent(NETCMD_BUYMONEY_CONFIRM).empty());
        // The order stays in the file with state 0, the balance keeps its Connect value of 120,
        // and only the failure shows a box.
        EXPECT_EQ(NetworkStoreConfirm_Load()->state, 0) << "the order waits for the next one to replace it";
        EXPECT_EQ(g_NetStore.nGemBalance, 120u);
        EXPECT_EQ(BoxText(), c.error ? "The purchase could not be completed." : "");
        EXPECT_TRUE(host::alerts_shown().empty());
        Network_Disonnect();
    }
}

// A run ends after the payment; the next visit confirms it first and credits it once.
TEST_F(GemPurchase, APaymentCutOffBeforeItsConfirmationIsConfirmedAtTheNextVisit) {
    const struct {
        const char* what;
        bool gameHeard;  // the game heard of the payment and sent the confirmation
    } cases[] = {{"confirmation unanswered", true}, {"payment never reported", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        NetworkStoreConfirm_Remove();
        if (!c.gameHeard) {
            // The module records the payment, but the run ends before the game hears of it.
            IapUninitialize();
            ASSERT_EQ(RZ_IapInitialize(s_pids, [](int32_t, void*, void*) {}), 1);
            Pump([] { return StoreObserver::shared()->myProduct.size() == 5; });
            Store_Start();
        } else {
            StartStore();
        }
        Visit(NETCMD_CONNECT);
        shop->SetHook([](const ShopPacket& p, ShopAction* a) {
            if (p.command != NETCMD_BUYMONEY_CONFIRM) return false;
            // The hold is never released, so the next run has to send the confirmation again.
            a->hold = true;  // never released: the run ends first
            return true;
        });
        Order(host::StoreOutcome::kPaid);
        const bool heard = c.gameHeard;
        Pump([this, heard] {
            return heard ? !Sent(NETCMD_BUYMONEY_CONFIRM).empty()
                         : ModuleRecord() && host::store_unfinished_transactions().empty();
        });
        if (c.gameHeard) {
            ASSERT_EQ(Sent(NETCMD_BUYMONEY_CONFIRM).size(), 1u);
            EXPECT_EQ(NetworkStoreConfirm_Load()->state, 1);
        } else {
            EXPECT_TRUE(Sent(NETCMD_BUYMONEY_CONFIRM).empty());
            EXPECT_EQ(NetworkStoreConfirm_Load()->state, 0);
            EXPECT_TRUE(ModuleRecord());
        }
        // The order id is kept so the next run's confirmation can be checked against it.
        const uint64_t order = NetworkStoreConfirm_Load()->orderId;

        Restart();
        StartStore();
        // In the next run, Connect must come first, followed by exactly one confirmation for the
        // saved order. The balance ends at 500, and both the file and the module record are gone.
        Visit(NETCMD_CONNECT);
        Pump([] { return !PendingFile(); });
        Settle();
        const std::vector<ShopPacket> confirms = Sent(NETCMD_BUYMONEY_CONFIRM);
        ASSERT_EQ(confirms.size(), 1u) << "confirmed once";
        EXPECT_EQ(confirms[0].body.substr(0, 9), Be64(order) + "\x01");
        EXPECT_EQ(shop->commands().front(), NETCMD_CONNECT);
        EXPECT_EQ(g_NetStore.nGemBalance, 500u);
        EXPECT_FALSE(PendingFile());
        EXPECT_FALSE(ModuleRecord());
        // The store starting again delivers nothing more.
        Store_Start();
        Pump([] { return false; }, 20);
        EXPECT_EQ(Sent(NETCMD_BUYMONEY_CONFIRM).size(), 1u);
        Network_Disonnect();
    }
}

TEST_F(GemPurchase, AReceiptLongerThanAConfirmationCarriesIsNotCut) {
    const struct {
        const char* what;
        size_t length;
        bool sent;
    } cases[] = {{"the most a confirmation carries", NETSTORECONFIRM_SENDABLE, true},
                 {"one byte more", NETSTORECONFIRM_SENDABLE + 1, false},
                 {"longer than the file", 5000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        POPUPMSG_Free();
        log.clear();
        Visit(NETCMD_CONNECT);
        const size_t before = Sent(NETCMD_BUYMONEY_CONFIRM).size();
        // Saves an order (state 0, order 77) and a module record for product 0, then reports the
        // payment as completed with a receipt of the case's length.
        ASSERT_EQ(NetworkStoreConfirm_Save(0, 77, 1, 0, nullptr), 1);
        InAppData pending;
        pending.pid = s_pids[0];
        pending.transaction = "t";
        ASSERT_TRUE(pending.saveInAppData());
        std::string receipt(c.length, 'R');
        const Iap_ItemInfo item{s_pids[0], 1, nullptr, nullptr};
        IapResultFunc(kIapCompleted, const_cast<Iap_ItemInfo*>(&item), receipt.data());
        Pump([] { return false; }, 20);
        Settle();
        EXPECT_EQ(Sent(NETCMD_BUYMONEY_CONFIRM).size(), before + (c.sent ? 1 : 0));
        // A refused receipt leaves the order at state 0 and keeps the module record for a later
        // try. The failure box is shown, and the log names the receipt's length in bytes.
        EXPECT_EQ(PendingFile(), !c.sent);
        EXPECT_EQ(ModuleRecord(), !c.sent) << "the module keeps its record until the purchase can be confirmed";
        if (!c.sent) {
            EXPECT_EQ(NetworkStoreConfirm_Load()->state, 0);
            EXPECT_EQ(BoxText(), "The purchase could not be completed.");
            EXPECT_NE(log.find(std::to_string(c.length) + " bytes"), std::string::npos);
        }
        // Both records are removed so the next case starts without a pending purchase.
        InAppData::removeDataFile();
        NetworkStoreConfirm_Remove();
        Network_Disonnect();
    }
}

TEST_F(GemPurchase, ACompletionWithoutAnOrderIsFinishedButNotConfirmed) {
    Visit(NETCMD_CONNECT);
    InAppData pending;
    pending.pid = s_pids[1];
    pending.transaction = "t";
    ASSERT_TRUE(pending.saveInAppData());
    char receipt[] = "receipt";
    const Iap_ItemInfo item{s_pids[1], 1, nullptr, nullptr};
    // With no order file, the completed payment has no order id to confirm. The module record is
    // cleared and no file is created.
    IapResultFunc(kIapCompleted, const_cast<Iap_ItemInfo*>(&item), receipt);
    Pump([] { return false; }, 20);
    EXPECT_TRUE(Sent(NETCMD_BUYMONEY_CONFIRM).empty());
    EXPECT_FALSE(ModuleRecord());
    EXPECT_FALSE(PendingFile());
}

// ---- The pending-purchase file ----

TEST_F(GemPurchase, TheFileRoundTripsScrambledUnderTheDeviceText) {
    const std::string text = "receipt \xC3\xA9 text";
    ASSERT_EQ(NetworkStoreConfirm_Save(1, 0x1122334455667788ULL, 1, static_cast<uint16_t>(text.size()),
                                       reinterpret_cast<const uint8_t*>(text.data())),
              1);
    const std::string path = host::app_paths().documents + "/" + kStoreConfirmFile;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file always has the fixed NETSTORECONFIRM_FILE size, and the receipt text cannot be
    // found in it.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(NETSTORECONFIRM_FILE));
    EXPECT_EQ(bytes.find("receipt"), std::string::npos) << "scrambled";
    // Unscrambled with the device text, the record's fields stand at their offsets.
    std::vector<uint8_t> plain(bytes.begin(), bytes.end());
    // Running ENCRYPT_Process2 over the record bytes with the device's UDID restores the plain
    // record.
    EXPECT_EQ(ENCRYPT_Process2(plain.data(), NETSTORECONFIRM_RECORD, 1, UTIL_GetUDID()), 1);
    // In the plain record, byte 0 is the state and byte 1 the kind. Bytes 2 to 7 are zero, bytes 8
    // to 15 hold the order id low byte first, bytes 16 and 17 hold the text length low byte first,
    // and the text follows from byte 18.
    EXPECT_EQ(plain[0], 1);
    EXPECT_EQ(plain[1], 1);
    EXPECT_EQ(std::vector<uint8_t>(plain.begin() + 2, plain.begin() + 8), std::vector<uint8_t>(6, 0));
    EXPECT_EQ(std::vector<uint8_t>(plain.begin() + 8, plain.begin() + 16),
              (std::vector<uint8_t>{0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(plain[16] | plain[17] << 8, static_cast<int>(text.size()));
    EXPECT_EQ(std::string(plain.begin() + 18, plain.begin() + 18 + static_cast<long>(text.size())), text);
    // The in-memory copy is cleared first, so the check proves Load reads the file and fills
    // g_NetstoreConfirm.
    std::memset(&g_NetstoreConfirm, 0, sizeof g_NetstoreConfirm);
    const NETSTORECONFIRM* r = NetworkStoreConfirm_Load();
    EXPECT_EQ(r, &g_NetstoreConfirm);
    EXPECT_EQ(r->orderId, 0x1122334455667788ULL);
    EXPECT_EQ(PendingText(), text);
    NetworkStoreConfirm_Remove();
    EXPECT_FALSE(PendingFile());
    // Once the file is removed, Load gives a record with order id 0.
    EXPECT_EQ(NetworkStoreConfirm_Load()->orderId, 0u);
}

TEST_F(GemPurchase, AFileOfAnotherSizeOrAnOverlongTextReadsAsNoConfirmationAndStays) {
    NETSTORECONFIRM record{};
    record.state = 1;
    record.kind = 1;
    record.orderId = 9;
    uint8_t good[NETSTORECONFIRM_FILE];
    const struct {
        const char* what;
        size_t size;
        uint16_t textLength;
    } cases[] = {{"empty", 0, 4}, {"two bytes", 2, 4}, {"one short", NETSTORECONFIRM_FILE - 1, 4},
                 {"one over", NETSTORECONFIRM_FILE + 1, 4}, {"far over", 3 * NETSTORECONFIRM_FILE, 4},
                 {"a text past a confirmation", NETSTORECONFIRM_FILE, NETSTORECONFIRM_SENDABLE + 1},
                 {"a text past the record", NETSTORECONFIRM_FILE, 0xFFFF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        record.textLength = c.textLength;
        // Writes a valid record, then truncates it or pads it with 'x' to the case's size.
        NetworkStoreConfirm_Write(record, UTIL_GetUDID(), good);
        std::string bytes(reinterpret_cast<const char*>(good), sizeof good);
        bytes.resize(c.size, 'x');
        ASSERT_TRUE(FILE_Replace(kStoreConfirmFile, bytes.data(), static_cast<int32_t>(bytes.size())));
        EXPECT_EQ(NetworkStoreConfirm_Load()->state, 0);
        EXPECT_EQ(NetworkStoreConfirm_Load()->orderId, 0u);
        // An unreadable file still counts as present, and a visit sends nothing for it.
        EXPECT_TRUE(PendingFile()) << "it stays until the next order replaces it";
        // A visit sends no confirmation for it.
        Visit(NETCMD_CONNECT);
        EXPECT_TRUE(Sent(NETCMD_BUYMONEY_CONFIRM).empty());
        Network_Disonnect();
    }
}

TEST_F(GemPurchase, ARecordWrittenUnderAnotherDeviceTextReadsGarbled) {
    NETSTORECONFIRM record{};
    record.state = 1;
    record.kind = 1;
    record.orderId = 0x55;
    record.textLength = 3;
    std::memcpy(record.text, "abc", 3);
    // The record is written under one device text and read back under three others. It must never
    // come back intact.
    for (const char* other : {"01099998888", "aa:bb:cc:dd:ee:ff", ""}) {
        SCOPED_TRACE(other);
        uint8_t bytes[NETSTORECONFIRM_FILE];
        NetworkStoreConfirm_Write(record, "01012345678", bytes);
        NETSTORECONFIRM read{};
        const int32_t used = NetworkStoreConfirm_Read(bytes, sizeof bytes, other, &read);
        EXPECT_FALSE(read.orderId == record.orderId && read.textLength == 3 && std::memcmp(read.text, "abc", 3) == 0);
        // If Read rejects the bytes, the state is 0. If it accepts them, the garbled text length
        // must still stay within NETSTORECONFIRM_SENDABLE.
        if (!used) EXPECT_EQ(read.state, 0);
        else EXPECT_LE(read.textLength, NETSTORECONFIRM_SENDABLE);
        NETSTORECONFIRM same{};
        // Read under the same device text, the record comes back with order 0x55, so the failures
        // above come from the device text alone.
        ASSERT_EQ(NetworkStoreConfirm_Read(bytes, sizeof bytes, "01012345678", &same), 1);
        EXPECT_EQ(same.orderId, 0x55u);
    }
}

TEST_F(GemPurchase, AKilledSaveLeavesTheOldFileOrTheNewOne) {
    const std::string text = "paid-receipt";
    // The first function saves an order with no text, the second overwrites it with the paid
    // record, and the third checks the file after the save is cut off at each crash point, each
    // point named by a label.
    const int points = testsupport::KillAtEveryPoint(
        [] {
            ASSERT_EQ(NetworkStoreConfirm_Save(0, 41, 1, 0, nullptr), 1);
        },
        [&] { NetworkStoreConfirm_Save(1, 41, 1, static_cast<uint16_t>(text.size()), reinterpret_cast<const uint8_t*>(text.data())); },
        [&](const std::string& label) {
            SCOPED_TRACE(label);
            ASSERT_TRUE(PendingFile());
            const NETSTORECONFIRM* r = NetworkStoreConfirm_Load();
            EXPECT_EQ(r->orderId, 41u);
            // The record must be either the old order (state 0, no text) or the new paid record
            // with its whole text, never a mix.
            if (r->state == 0) EXPECT_EQ(r->textLength, 0);
            else EXPECT_EQ(PendingText(), text);
        });
    // At least one crash point must have been exercised, or the check would prove nothing.
    EXPECT_GT(points, 0);
}

}  // namespace
