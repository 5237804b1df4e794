// The mine-level chooser frame by frame over the play fixture, entered from the mine entrance's
// link: keys dead for its first three frames, the press animation that acts once it has played
// out and ignores a second tap meanwhile, a grade that takes the party down, closing that steps
// the party back; the siege flash's fill on the software frame buffer and its buffs; forced chat
// sending the prompt's text over the recorded network and taking the server's replies.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_net.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "gamestate/gamestate_mapchange.h"
#include "gamestate/gamestate_minelevel.h"
#include "gamestate/gamestate_play.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "online/s_network.h"
#include "play_fixture.h"
#include "platform/RZ_graphic.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui_pinput.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textinput.h"
#include "world/s_map.h"
#include "world/s_mapdraw.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace gamestate_minelevel_test {

namespace {

using playtest::PlayTest;

// Key roles index KEYSET_nData; the state numbers are compared with GAMESTATE_nState.
constexpr int kDown = 3, kUp = 2, kSelect = 4, kBack = 18;
constexpr int kMineLevelState = 50, kSiegeState = 45, kChatState = 49;
// Event kinds handed to handleCletEvent by Touch: press, release and move.
constexpr int kPress = 23, kRelease = 24, kMove = 25;
// The engine's touch entry takes device pixels: twice the logical screen's.
constexpr int kDeviceScale = 2;
// Centres of the chooser's touch areas on a 480 x 320 screen: grades 0 to 2, then close.
constexpr int kButtonX = 240;
// The index into kGradeY is the grade, and the pressed control's nExtra carries that same index
// (checked in the grade two test).
constexpr int kGradeY[3] = {130, 155, 180};
constexpr int kCloseY = 220;

// Centre of cell n on the 16-pixel grid, for example Cell(4) = 4 * 16 + 8 = 72.
int Cell(int n) { return n * 16 + 8; }

void Touch(int event, int x, int y) {
    // Logical coordinates are doubled for the engine, so the grade zero centre (240, 130) goes in
    // as (480, 260).
    int32_t point[2] = {x * kDeviceScale, y * kDeviceScale};
    handleCletEvent(static_cast<uint32_t>(event), point, 0);
}
// Press and release go in back to back with no frame between; the chooser's animation still runs
// on the frames that follow.
void Tap(int x, int y) {
    Touch(kPress, x, y);
    Touch(kRelease, x, y);
}
// A key as the input entry hands it in, dropped while keys are off.
void KeyIn(int role) { handleCletEvent_Key(2, KEYSET_nData[role]); }

// The chooser turns keys off while it is open, so TearDown puts KEY_bActive back, and it leaves
// the chooser state first so that state's exit runs before the play fixture is torn down.
class MineLevel : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        POPUPMSG_Reset();
        MINELEVEL_Reset();
        Start();
        KEY_bActive = 1;
        STATE_nState = STATE_GAME;  // the touch entry routes to the chooser only in the running game
    }
    void TearDown() override {
        if (GAMESTATE_nState == kMineLevelState) GAMESTATE_SetState(GAMESTATE_PLAY);
        POPUPMSG_Free();
        POPUPMSG_Reset();
        MINELEVEL_Reset();
        // The release on a control sets isReleased; clearing it keeps one test's tap from carrying
        // into the next.
        isReleased = 0;
        KEY_bActive = 1;
        STATE_nState = 0;
        PlayTest::TearDown();
    }

    // The party on the mine entrance's link, taking it downwards: the chooser opens.
    void EnterFromTheLink() {
        MAP_Load(playtest::kMine);
        // Cell (4, 4) of the mine is the link; facing 0 and pressing down walks onto it. Because
        // these lines set the position each time, EnterFromTheLink can be called again inside a
        // loop.
        hero->x = static_cast<int16_t>(Cell(4));
        hero->y = static_cast<int16_t>(Cell(4));
        hero->nDir = 0;
        GAMESTATE_PressKeyPlay(Key(kDown));
        ASSERT_EQ(GAMESTATE_nState, kMineLevelState);
        ASSERT_EQ(MAPCHANGE_Info.nMap, playtest::kMineLevel);
    }
    // Frames until the party stands in the mine, at most limit; the frames run.
    static int FramesUntilTheMine(int limit) {
        // Returns the 1-based frame on which the map became the mine level, or -1 if it did not
        // within limit; callers only check that it is positive.
        for (int n = 1; n <= limit; ++n) {
            Frame();
            if (MAP_nID == playtest::kMineLevel) return n;
        }
        return -1;
    }
};

TEST_F(MineLevel, OpensOverTheSavedScreenWithGradeZeroAndKeysOff) {
    // Grade 2 is set beforehand to show that opening resets it to 0; the four controls are the
    // three grades and close.
    MINELEVEL_nGrade = 2;
    EnterFromTheLink();
    EXPECT_EQ(MINELEVEL_nGrade, 0);
    EXPECT_EQ(MINELEVEL_nFrame, 0);
    EXPECT_TRUE(isSaveLcdOn);
    EXPECT_EQ(KEY_bActive, 0);
    EXPECT_EQ(UI_listControl.nCount, 4);
    EXPECT_EQ(uiControlCursor, nullptr);
    Frame();
    EXPECT_EQ(MAP_nID, playtest::kMine);
    // Leaving forgets the saved screen and has the map drawn whole again.
    MAP_nPaintType = MAP_PAINT_RESTORE;
    GAMESTATE_SetState(GAMESTATE_PLAY);
    EXPECT_FALSE(isSaveLcdOn);
    EXPECT_EQ(MAP_nPaintType, MAP_PAINT_ALL);
    EXPECT_EQ(UI_listControl.pControl, nullptr);
}

TEST_F(MineLevel, KeysDoNothingForTheFirstThreeFrames) {
    EnterFromTheLink();
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        // Keys go in through handleCletEvent_Key, which drops them while keys are off, so downs on
        // frames 1 to 3 are lost and the fourth changes the grade.
        KeyIn(kDown);
        Frame();
        EXPECT_EQ(MINELEVEL_nGrade, 0);
    }
    KeyIn(kDown);
    Frame();
    EXPECT_EQ(MINELEVEL_nGrade, 1);
}

TEST_F(MineLevel, UpAndDownCycleTheGrades) {
    EnterFromTheLink();
    // Three frames are spent first so that keys are live.
    for (int i = 0; i < 3; ++i) Frame();
    const struct {
        int role, grade;
    } steps[] = {{kUp, 2}, {kUp, 1}, {kUp, 0}, {kDown, 1}, {kDown, 2}, {kDown, 0}};
    for (const auto& s : steps) {
        KeyIn(s.role);
        Frame();
        EXPECT_EQ(MINELEVEL_nGrade, s.grade);
    }
    EXPECT_EQ(GAMESTATE_nState, kMineLevelState);
}

TEST_F(MineLevel, SelectTakesTheChosenGradeDown) {
    EnterFromTheLink();
    for (int i = 0; i < 3; ++i) Frame();
    // One up from grade 0 gives grade 2, which select then takes down; the grade is still 2 once
    // the party has arrived.
    KeyIn(kUp);
    Frame();
    KeyIn(kSelect);
    EXPECT_GT(FramesUntilTheMine(30), 0);
    EXPECT_EQ(MINELEVEL_nGrade, 2);
}

TEST_F(MineLevel, SelectAwayFromTheEntranceStays) {
    // The chooser opened on another map has no way down to take.
    GAMESTATE_SetState(kMineLevelState);
    for (int i = 0; i < 3; ++i) Frame();
    KeyIn(kSelect);
    Frame();
    EXPECT_EQ(GAMESTATE_nState, kMineLevelState);
    EXPECT_EQ(MAP_nID, playtest::kTown);
}

TEST_F(MineLevel, TappingGradeTwoActsWhenThePressHasPlayedOut) {
    EnterFromTheLink();
    // A press alone puts the cursor on the grade control without acting on it.
    Touch(kPress, kButtonX, kGradeY[2]);
    ASSERT_NE(uiControlCursor, nullptr);
    EXPECT_EQ(uiControlCursor->nExtra, 2);
    // Held: the look fades in over two frames and stays.
    const int held[] = {1, 2, 2};
    for (int count : held) {
        Frame();
        EXPECT_EQ(uiControlCursor->nAniCnt, count);
    }
    Touch(kRelease, kButtonX, kGradeY[2]);
    EXPECT_EQ(isReleased, 1);
    // Released: two frames fade it out, the third acts.
    for (int count : {1, 0}) {
        Frame();
        ASSERT_NE(uiControlCursor, nullptr);
        EXPECT_EQ(uiControlCursor->nAniCnt, count);
        EXPECT_EQ(GAMESTATE_nState, kMineLevelState);
    }
    EXPECT_GT(FramesUntilTheMine(30), 0);
    EXPECT_EQ(MINELEVEL_nGrade, 2);
    // Acting clears the release flag and the saved screen.
    EXPECT_EQ(isReleased, 0);
    EXPECT_FALSE(isSaveLcdOn);
}

TEST_F(MineLevel, ASecondTapDuringTheAnimationIsIgnored) {
    EnterFromTheLink();
    // The first tap on grade 1 starts its animation; the taps on grade 2 and on close during that
    // animation leave the cursor on grade 1, and grade 1 is the one taken.
    Tap(kButtonX, kGradeY[1]);
    Frame();
    Tap(kButtonX, kGradeY[2]);
    Tap(kButtonX, kCloseY);
    EXPECT_EQ(uiControlCursor->nExtra, 1);
    EXPECT_GT(FramesUntilTheMine(30), 0);
    EXPECT_EQ(MINELEVEL_nGrade, 1);
}

TEST_F(MineLevel, AFingerThatLeavesTheButtonCancelsIt) {
    EnterFromTheLink();
    Touch(kPress, kButtonX, kGradeY[2]);
    Frame();
    // y = 300 lies off every button; moving there and releasing clears the cursor, so ten frames
    // later nothing has acted.
    Touch(kMove, kButtonX, 300);
    Touch(kRelease, kButtonX, 300);
    EXPECT_EQ(uiControlCursor, nullptr);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(GAMESTATE_nState, kMineLevelState);
    EXPECT_EQ(MAP_nID, playtest::kMine);
}

TEST_F(MineLevel, ClosingStepsThePartyBackWithGradeZero) {
    const struct {
        const char* name;
        bool byKey;
    } cases[] = {{"close button", false}, {"back key", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnterFromTheLink();
        for (int i = 0; i < 3; ++i) Frame();
        if (c.byKey) {
            KeyIn(kBack);
            Frame();
        } else {
            Tap(kButtonX, kCloseY);
            // The close tap needs three frames for its animation to play out, while the back key
            // acts on the next frame.
            for (int i = 0; i < 3; ++i) Frame();
        }
        EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
        EXPECT_EQ(MINELEVEL_nGrade, 0);
        EXPECT_EQ(MAP_nID, playtest::kMine);
        // Facing down, the party steps one cell back up off the link.
        EXPECT_EQ(hero->x, Cell(4));
        // The party ends one 16-pixel cell above the link: 72 - 16 = 56.
        EXPECT_EQ(hero->y, Cell(4) - 16);
        EXPECT_FALSE(isSaveLcdOn);
        EXPECT_EQ(UI_listControl.pControl, nullptr);
    }
}

// ---- Siege flash ----

class SiegeItem : public PlayTest {
protected:
    void MoreTables(testsupport::GameTables& t) override {
        // Rows 56 to 59 get the same bytes: 57 to 59 are the buffs the items hand out below, and
        // 56 is the one that keeps the hero from taking 57.
        t.Size(EXCELDATA_BUFFDATABASE, 9);
        for (int buff = 56; buff <= 59; ++buff) {
            t.At(EXCELDATA_BUFFDATABASE, buff).u8(0, 1 << 2).u8(6, 0xFF).u8(7, 0xFF).u8(8, 0xFF);
        }
    }
    void SetUp() override {
        PlayTest::SetUp();
        MINELEVEL_Reset();
        // The buff pool is created so the siege state can create buffs.
        BUFFPOOL_Create();
        Start();
    }
    void TearDown() override {
        MINELEVEL_Reset();
        PlayTest::TearDown();
    }
    static uint16_t Pixel(int x, int y) {
        // The frame buffer holds 16-bit pixels row by row, GRP_nScreenWidth to a row.
        const auto* p = static_cast<const uint16_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(GRP_MainFrameBuffer));
        return p[y * static_cast<int>(GRP_nScreenWidth) + x];
    }
};

TEST_F(SiegeItem, TheFlashRisesAndFallsInTheItemsColour) {
    const struct {
        int item, r, g, b;
    } cases[] = {{875, 255, 255, 255}, {876, 128, 64, 255}, {877, 128, 0, 255}, {874, 0, 0, 0}};
    constexpr int kX = 30, kY = 300;  // a point of the ground away from the hero
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        GAMESTATE_SetState(GAMESTATE_PLAY);
        // One frame in play first records the ground at (30, 300) before the flash covers it.
        Frame();
        const uint16_t ground = Pixel(kX, kY);
        SIEGEITEM_nItemID = c.item;
        GAMESTATE_SetState(kSiegeState);
        std::vector<uint16_t> seen;
        for (int frame = 1; frame <= 10; ++frame) {
            Frame();
            ASSERT_EQ(GAMESTATE_nState, kSiegeState);
            seen.push_back(Pixel(kX, kY));
        }
        // Frames 1 to 10 fill at 25, 50, 75, 100, 100, 75, 50, 25, 0 and 0 per cent. The blend
        // table works on 5-bit channels, so a whole fill is the colour's top five bits.
        const uint16_t colour = static_cast<uint16_t>(GRP_GetPixelFromRGB(c.r & 0xF8, c.g & 0xF8, c.b & 0xF8));
        EXPECT_EQ(seen[3], colour);
        EXPECT_EQ(seen[4], colour);
        EXPECT_EQ(seen[8], ground);
        EXPECT_EQ(seen[9], ground);
        // The rise mirrors the fall: frame 1 equals frame 8, frame 2 equals frame 7 and frame 3
        // equals frame 6.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(seen[k], seen[7 - k]) << k;
        // The steps can only be told apart from the ground when the flash colour differs from it.
        if (ground != colour) {
            EXPECT_NE(seen[0], ground);
            EXPECT_NE(seen[0], seen[1]);
            EXPECT_NE(seen[1], seen[2]);
        }
        // No filter is left queued after ten frames, and the eleventh frame returns to play with
        // the ground redrawn as before.
        EXPECT_EQ(GRP_nFilterCount, 0);
        Frame();
        EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
        EXPECT_EQ(Pixel(kX, kY), ground);
    }
}

TEST_F(SiegeItem, TheBuffLandsOnTheFourthFrameOnEveryActiveMember) {
    // A second active hero in party slot 1, so the buff can be checked on a member other than the
    // hero.
    CHARACTER* friendly = CHARSYSTEM_Allocate();
    friendly->nKind = CHAR_KIND_HERO;
    friendly->nLife = 10;
    friendly->nSituation = CHAR_SITUATION_ACTIVE;
    ASSERT_EQ(PARTY_AddMember(1, friendly), 1);
    hero->nSituation = CHAR_SITUATION_ACTIVE;
    const struct {
        int item, buff;
        bool heroBlocked;  // the hero carries buff 56
    } cases[] = {{875, 57, false}, {875, 57, true}, {876, 58, false}, {877, 59, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        SCOPED_TRACE(c.heroBlocked);
        // Buffs from the previous case are removed, so each case starts without any of them.
        for (int buff = 56; buff <= 59; ++buff) {
            CHAR_RemoveBuffbyID(hero, buff);
            CHAR_RemoveBuffbyID(friendly, buff);
        }
        if (c.heroBlocked) {
            ASSERT_TRUE(CHAR_CreateBuff(hero, hero, 56, 1));
        }
        SIEGEITEM_nItemID = c.item;
        SIEGEITEM_nLevel = 3;
        GAMESTATE_SetState(kSiegeState);
        // After four frame calls no buff is on the friend yet; it is there after the fifth.
        for (int frame = 1; frame <= 4; ++frame) Frame();
        EXPECT_EQ(CHAR_FindBuff(friendly, c.buff), nullptr);
        Frame();
        const BUFF* onFriend = CHAR_FindBuff(friendly, c.buff);
        ASSERT_NE(onFriend, nullptr);
        EXPECT_EQ(CHAR_FindBuff(hero, c.buff) == nullptr, c.heroBlocked);
        // The state holds through the tenth frame call, and the eleventh returns to play.
        for (int frame = 6; frame <= 10; ++frame) Frame();
        EXPECT_EQ(GAMESTATE_nState, kSiegeState);
        Frame();
        EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    }
}

// ---- Forced chat ----

int32_t SavedSend(int32_t) { return 7; }
// These hooks are installed before entering, so the tests can check that the chat state puts them
// back when it is left.
void SavedReceive(int32_t, NETBUFFER*) {}

class ChatForce : public PlayTest {
protected:
    void MoreTables(testsupport::GameTables& t) override {
        t.At(EXCELDATA_TEXTDATABASE, kEmptyRow).u16(0, kEmptyRow);
        t.Text(kEmptyRow, "Say something first.");
    }
    void SetUp() override {
        PlayTest::SetUp();
        POPUPMSG_Reset();
        MINELEVEL_Reset();
        Start();
        // Sent packets are recorded here; taking them right away starts each test with an empty
        // record.
        NW_Create();  // the packets go through the client's send buffer
        NW_fpSend = SavedSend;
        NW_fpReceive = SavedReceive;
        NW_TakeSentPackets();
    }
    void TearDown() override {
        // The chat state is left first so its exit hands the saved hooks back before they are
        // cleared.
        if (GAMESTATE_nState == kChatState) GAMESTATE_SetState(GAMESTATE_PLAY);
        PINPUT_Destroy();
        POPUPMSG_Free();
        POPUPMSG_Reset();
        NW_fpSend = nullptr;
        NW_fpReceive = nullptr;
        NW_TakeSentPackets();
        NW_Destroy();
        MINELEVEL_Reset();
        PlayTest::TearDown();
    }
    static void Enter(int type) {
        GAMESTATE_SetState(kChatState);
        // The type is set after entering, and the packet kind still follows it, so it is read when
        // the message is sent.
        CHATFORCE_nType = type;
    }
    static void Type(const std::string& text) {
        ASSERT_NE(PINPUT_pTextInput, nullptr);
        // The whole buffer is zeroed first, so the copied text ends with zeros; the text has to
        // fit within the buffer.
        std::memset(PINPUT_pTextInput->pText, 0, sizeof PINPUT_pTextInput->pText);
        std::memcpy(PINPUT_pTextInput->pText, text.data(), text.size());
    }
    // A reply of the server as the client hands it on: the body after the packet's header.
    struct Reply {
        uint8_t bytes[64] = {};
        // A 64-byte zeroed body; the error test copies in a shorter body and sets nSize to its
        // length.
        NETBUFFER buffer{0, sizeof bytes, 0, 0, 0, bytes};
    };
    static constexpr int kEmptyRow = 110;
};

TEST_F(ChatForce, EnteringOpensThePromptAndTakesTheNetworkHooks) {
    Enter(0);
    EXPECT_EQ(GAMESTATE_nState, kChatState);
    EXPECT_EQ(PINPUT_bOn, 1);
    EXPECT_EQ(PINPUT_nType, PINPUT_TEXT);
    EXPECT_EQ(PINPUT_nParam1, 10);
    EXPECT_EQ(PINPUT_nParam2, 3);
    EXPECT_EQ(NW_fpSend, CHATFORCE_NetSend);
    EXPECT_EQ(NW_fpReceive, CHATFORCE_NetReceive);
    ASSERT_NE(CHATFORCE_pMessage, nullptr);
    // Cancelling the prompt gives play and the hooks back.
    PINPUT_ButtonCancelPressed(nullptr, 0);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(NW_fpSend, SavedSend);
    EXPECT_EQ(NW_fpReceive, SavedReceive);
    EXPECT_EQ(CHATFORCE_pMessage, nullptr);
}

TEST_F(ChatForce, TheMessageGoesOutAsItsKindsPacket) {
    const struct {
        int type, packet;
    } cases[] = {{0, 165}, {1, 161}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Enter(c.type);
        Type("Hello all");
        PINPUT_ButtonOKPressed(nullptr, 0);
        const std::vector<std::vector<uint8_t>> sent = NW_TakeSentPackets();
        ASSERT_EQ(sent.size(), 1u);
        // Bytes 2 and 3 hold the packet number, high byte first (165 gives 0, 165); byte 6 holds
        // the text length, 9, and the text follows without a terminator.
        const std::vector<uint8_t> expected = {0,   14,  static_cast<uint8_t>(c.packet >> 8), static_cast<uint8_t>(c.packet),
                                               0,   0,   9,   'H', 'e', 'l', 'l', 'o', ' ', 'a', 'l', 'l'};
        EXPECT_EQ(sent[0], expected);
        EXPECT_EQ(GAMESTATE_nState, kChatState);  // waiting for the server's word
        GAMESTATE_SetState(GAMESTATE_PLAY);
    }
}

TEST_F(ChatForce, AnEmptyMessageIsNotSentAndItsBoxReturnsToPlay) {
    Enter(0);
    Type("");
    PINPUT_ButtonOKPressed(nullptr, 0);
    EXPECT_TRUE(NW_TakeSentPackets().empty());
    ASSERT_TRUE(POPUPMSG_bOn & 1);
    EXPECT_EQ(GAMESTATE_nState, kChatState);
    POPUPMSG_PressKey(Key(kSelect));
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
}

TEST_F(ChatForce, ALongMessageIsCutToWholeCharactersInItsBuffer) {
    Enter(0);
    // 126 bytes of text, then a two-byte character that would need bytes 127 and 128.
    std::string text(126, 'a');
    // The two-byte character would straddle the limit, so the whole character is dropped instead
    // of half of it: 6 header + 1 count + 126 text = 133 bytes.
    text += "\xB0\xA1";
    text += "tail";
    Type(text);
    // The send is called directly rather than through the OK button.
    CHATFORCE_InputMessage();
    const std::vector<std::vector<uint8_t>> sent = NW_TakeSentPackets();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 6u + 1u + 126u);
    EXPECT_EQ(sent[0][6], 126);
    EXPECT_EQ(std::string(sent[0].begin() + 7, sent[0].end()), std::string(126, 'a'));
}

TEST_F(ChatForce, TheServersAcceptanceUsesASpeakerAndSaves) {
    for (int packet : {165, 161}) {
        SCOPED_TRACE(packet);
        Enter(packet == 165 ? 0 : 1);
        // The save watch starts just before the reply, so Written shows that accepting it saved
        // the game.
        slot.Start();
        Reply reply;
        // NW_fpReceive is the chat state's hook at this point and gets the number of the packet
        // that was sent.
        NW_fpReceive(packet, &reply.buffer);
        EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
        EXPECT_TRUE(slot.Written());
        EXPECT_EQ(NW_fpReceive, SavedReceive);
    }
}

TEST_F(ChatForce, AnErrorReplyShowsItsTextOrRunsTheNetworkErrorHook) {
    const struct {
        const char* name;
        std::vector<uint8_t> body;
        bool box;
        int processState;
    } cases[] = {
        {"text, answers the packet sent", {1, 0, 165, 0, 2, 4, 'F', 'u', 'l', 'l'}, true, 1},
        {"text, answers another packet", {1, 0, 99, 0, 2, 4, 'F', 'u', 'l', 'l'}, true, 2},
        {"network error code", {1, 0, 165, 0, 1, 0}, false, 1},
        {"cut short", {1, 0, 165, 0, 2, 40, 'F'}, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(0);
        Type("Hi");
        PINPUT_ButtonOKPressed(nullptr, 0);
        NW_nProcessState = 2;
        Reply reply;
        std::memcpy(reply.bytes, c.body.data(), c.body.size());
        reply.buffer.nSize = static_cast<uint32_t>(c.body.size());
        NW_fpReceive(310, &reply.buffer);
        EXPECT_EQ(NW_nProcessState, c.processState);
        EXPECT_EQ((POPUPMSG_bOn & 1) != 0, c.box);
        if (c.box) {
            POPUPMSG_PressKey(Key(kSelect));
            EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
        } else {
            // With no box shown there is nothing to dismiss, so the state is left directly.
            GAMESTATE_SetState(GAMESTATE_PLAY);
        }
        NW_nProcessState = 1;
    }
}

}  // namespace

}  // namespace gamestate_minelevel_test
