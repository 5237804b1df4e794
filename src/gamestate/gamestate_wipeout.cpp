/*
 * Runs three sub-states drawn over the play screen. The wipe-out darkens the view for five frames
 * and then shows a two-line popup (quit or revive) that answers keys or touch. The revive fade
 * raises dead party members at its fifth frame, and the rest fade heals the living at its
 * fifteenth. Message-box yes-callbacks such as WIPEOUT_UseItem, REVIVER_PressOK and
 * RESTSTATE_ConfirmOK switch sub-state with GAMESTATE_SetState; each Enter handler zeroes the
 * frame counter that Process advances and Draw reads. The healer and the innkeeper come in through
 * REVIVER_Process and RESTSTATE_Confirm, and WIPEOUT_Reset zeroes every global here.
 */
#include "gamestate/gamestate_wipeout.h"

#include <algorithm>

#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_game.h"
#include "engine/i_key.h"
#include "engine/i_memorytext.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_event.h"
#include "gamestate/gamestate_play.h"
#include "gamestate/state_game.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "online/Network.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_npcbox.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_party.h"
#include "world/s_player.h"

// Bit 0 of nFlags is set by InitWipePopup and by every wipe-out draw once the darkening ends, and
// cleared by TerminateWipePopup.
WIPEOUTPOPUP WipeOutPopup;
uint8_t WIPEOUT_nFrame;
int32_t WIPEOUT_nMenuIndex;
// Raised by WIPEOUT_GoToTheAdventureShop, lowered by InitWipePopup, WIPEOUT_GoToTheWipeOut and
// WIPEOUT_Reset.
uint8_t isMemorized;
uint8_t REVIVE_nFrame;
uint8_t REVIVE_bSave;
uint8_t RESTSTATE_nFrame;

namespace {

// Sub-states.
constexpr int32_t kPlay = 2;
constexpr int32_t kGameMenu = 3;
constexpr int32_t kRest = 32;
constexpr int32_t kWipeout = 33;
constexpr int32_t kRevive = 34;
constexpr int32_t kLeaveToMenu = 51;

// Key roles of KEYSET_nData.
constexpr int32_t kKeyUp = 2, kKeyDown = 3, kKeySelect = 4;

// Items: the revival item, and the item whose icon marks the quit line.
constexpr int32_t kReviveItem = 880;
constexpr int32_t kQuitIconItem = 559;

// TEXTDATABASE rows of the message boxes.
constexpr int32_t kTextNoMoney = 6;
constexpr int32_t kTextRestOffer = 20;
constexpr int32_t kTextQuit = 21;
constexpr int32_t kTextNobodyDead = 23;
constexpr int32_t kTextReviveOffer = 37;
constexpr int32_t kTextLeaveMine = 71;
constexpr int32_t kTextUseReviveItem = 95;
const char* const kExitText = "Exit to the Main Menu";

// SYMBOLBASE rows of the popup and the rest.
constexpr int32_t kSymbolTitle = 65;
constexpr int32_t kSymbolQuit = 66;
constexpr int32_t kSymbolReviveLine1 = 67;
constexpr int32_t kSymbolReviveNoItem = 68;
constexpr int32_t kSymbolReviveLine2 = 69;
constexpr int32_t kSymbolReviveLine3 = 70;
constexpr int32_t kSymbolRested = 97;

// Shop commands: the revival purchase, and a bare connection.
constexpr int32_t kShopRevive = 64;
constexpr int32_t kShopNone = 0;
constexpr int32_t kShopConnected = 2;
constexpr int32_t kGemShopPage = 10;

// Layout and art.
constexpr int32_t kFrameW = 200, kFrameH = 140;
constexpr int32_t kButtonW = 200, kButtonH = 70;
constexpr int32_t kFrameTextureUnit = 5;
constexpr int32_t kPopupUnit = 6;
constexpr int32_t kFramePart = 15;
constexpr int32_t kTagPart = 83;
constexpr int32_t kTagX = 175, kTagY = 55;
constexpr int32_t kTitleY = 92, kTitleWrapY = 85, kTitleWrapWidth = 150;
constexpr int32_t kLineX = 35, kLineXFrench = 25;
constexpr int32_t kQuitLineY = 42, kReviveLineY = 70;
constexpr int32_t kIconGap = 20;
constexpr int32_t kReviveWrapWidth = 185;
constexpr int32_t kLineGap = 15;
constexpr int32_t kFont = 1;
constexpr int32_t kTextR = 58, kTextG = 13, kTextB = 31;
constexpr uint32_t kFrench = 3;

// The wipe-out's darkening: per cent of frame x 10, at most 50.
constexpr int32_t kWipeoutDarkStep = 10, kWipeoutDarkMax = 50, kWipeoutFrames = 5;

// Revive: the party stands at frame 5, play returns at frame 10. Alpha bytes by frame.
constexpr uint8_t kReviveAt = 5, kReviveEnd = 10;
// Eleven entries for frames 0 to 10; GAMESTATE_DrawRevive uses 0 from frame 11 on, so no index
// past the table is read.
constexpr uint8_t kReviveAlpha[] = {50, 60, 70, 80, 90, 100, 80, 60, 40, 20, 0};

// Rest: healed at frame 15, play returns from frame 18. Alpha bytes by pairs of frames.
constexpr uint8_t kRestAt = 15, kRestEnd = 18;
// Frames 0 to 17 map through frame / 2 to entries 0 to 8, so frame 8 gives 255, the darkest, and
// frame 17 gives 0.
constexpr uint8_t kRestAlpha[] = {0, 64, 128, 192, 255, 192, 128, 64, 0};
constexpr int32_t kRestBuff = 33;
constexpr int32_t kRestEffect = 43;
constexpr uint8_t kRestMessageFrames = 30;

// The inventory is searched on every call, so the popup's revive line changes as soon as the item
// is gained or spent.
bool HasReviveItem() { return INVEN_FindItem(kReviveItem) != nullptr; }

// The wipe-out's message boxes start on their second answer.
void YesNo(int32_t row, POPUPMSG_Callback yes) {
    POPUPMSG_CreateYesNOFromTextData(row, POPUPMSG_DISPLAY_PLAIN, yes, nullptr, 0);
    POPUPMSG_nIndex = 1;
}

// The healer's and the inn's boxes.
void Offer(int32_t row, POPUPMSG_Callback yes, int32_t price) {
    // Negative costs are clamped to 0 before the unsigned cast, which would otherwise turn them
    // into a huge amount shown above the box.
    POPUPMSG_CreateYesNOFromTextData(row, POPUPMSG_DISPLAY_MONEY_ABOVE, yes, nullptr,
                                     static_cast<uint64_t>(std::max(price, 0)));
}

void Say(int32_t row) { POPUPMSG_CreateOKFromTextData(row, POPUPMSG_DISPLAY_PLAIN, nullptr, 0); }

void LeaveToMainMenu(uint64_t) { GAMESTATE_SetState(kLeaveToMenu); }

void ExitMine(uint64_t param) { GAME_ExitMineAsWipeOut(static_cast<int32_t>(param)); }

void AskQuit() { YesNo(kTextQuit, LeaveToMainMenu); }

void AskUseReviveItem() { YesNo(kTextUseReviveItem, WIPEOUT_UseItem); }

// Select on the quit line by key.
void SelectQuit() {
    // In a network mine the quit line leaves the mine through GAME_ExitMineAsWipeOut instead of
    // leaving the game.
    if (GAMESTATE_bNetworkMode && MAPSYSTEM_IsNetworkMine(MAP_nID)) {
        YesNo(kTextLeaveMine, ExitMine);
    } else if (HasReviveItem()) {
        AskQuit();
    } else {
        POPUPMSG_CreateOK(kExitText, 0, POPUPMSG_DISPLAY_PLAIN, LeaveToMainMenu, 0);
        POPUPMSG_nIndex = 1;
    }
}

// A revival bought from the shop server: any open connection is closed first.
void BuyRevival() {
    // Only network state 2 is treated as open here; from any other state the purchase connection
    // is made without a disconnect.
    if (Network_GetState() == kShopConnected) Network_Disonnect();
    Network_Connect(kShopRevive);
    Network_SetNextState(kShopNone);
}

// French lines start 25 px from the frame's left edge instead of 35; the item icon is drawn 20 px
// left of this x.
int32_t LineX() { return WipeOutPopup.frame.x1 + (GetConfigLanguage() == kFrench ? kLineXFrench : kLineX); }

void DrawText(int32_t symbol, int32_t x, int32_t y, int32_t anchor) {
    const char* text = UI_GetTableText(EXCELDATA_SYMBOLBASE, symbol);
    if (text != nullptr) GRPX_DrawStringWithFont(text, x, y, anchor, kFont);
}

// A text wrapped to width, its lines aligned as the text image's alignment says.
void DrawWrapped(int32_t symbol, int32_t x, int32_t y, int32_t width, int32_t alignment, int32_t anchor) {
    const char* text = UI_GetTableText(EXCELDATA_SYMBOLBASE, symbol);
    if (text == nullptr) return;
    // The text image is made and destroyed on every call, so nothing is kept between frames; a
    // failed creation draws nothing.
    SGL_Texture_Text* image = GRPX_CreateStringImage(text, width, alignment, kFont);
    if (image == nullptr) return;
    GRPX_DrawStringImage(image, x, y, anchor);
    GRPX_DestroyStringImage(image);
}

// The icon of an item data id.
void DrawItemIcon(int32_t id, int32_t x, int32_t y) {
    ITEM icon{};
    ITEM_SetItemData(&icon, static_cast<uint32_t>(id));
    // The global scale is forced to 50 for this icon alone and restored afterwards, so later
    // drawing keeps its own scale.
    const int32_t scale = GRPX_Scale;
    GRPX_Scale = 50;
    ITEM_DrawEx2(&icon, x, y, 0);
    GRPX_Scale = scale;
}

void FillScreen(uint32_t color) { GRPX_FillRect(0, 0, GRPX_GetScreenWidth(), GRPX_GetScreenHeight(), color); }

}  // namespace

// ---- Wipe-out ----

void GAMESTATE_EnterWipeout() {
    // Both counters restart, so each wipe-out darkens again from frame 0 with the quit line
    // focused.
    WIPEOUT_nFrame = 0;
    WIPEOUT_nMenuIndex = 0;
    InitWipePopup();
}

void GAMESTATE_ProcessWipeout() {
    // Stops at 5, the frame at which the popup appears and keys are accepted.
    if (WIPEOUT_nFrame < kWipeoutFrames) ++WIPEOUT_nFrame;
}

void GAMESTATE_DrawWipeout() {
    GAMESTATE_DrawPlay();
    // Frame 3 gives 30 per cent; from frame 5 on the cap of 50 holds.
    const int32_t percent = std::min(kWipeoutDarkMax, WIPEOUT_nFrame * kWipeoutDarkStep);
    FillScreen(GRPX_GetColorFromGRPWithAlpha(static_cast<int32_t>(COLOR_nValue[1]), percent));
    if (WIPEOUT_nFrame < kWipeoutFrames) return;
    // Raised on every frame after the darkening, so the popup stays open even after
    // TerminateWipePopup cleared the bit.
    WipeOutPopup.nFlags |= 1u;
    DrawWipeOutPopup();
}

void GAMESTATE_PressKeyWipeout(int32_t key) {
    // Keys are dropped while the screen is still darkening.
    if (WIPEOUT_nFrame < kWipeoutFrames) return;
    if (key == KEYSET_nData[kKeyUp] || key == KEYSET_nData[kKeyDown]) {
        // With two lines, up and down both just swap the focus between them.
        WIPEOUT_nMenuIndex = WIPEOUT_nMenuIndex == 0 ? 1 : 0;
    } else if (key == KEYSET_nData[kKeySelect]) {
        if (WIPEOUT_nMenuIndex == 0) {
            SelectQuit();
        } else if (HasReviveItem()) {
            AskUseReviveItem();
        } else {
            WIPEOUT_ConfirmCashBuy(0);
        }
    }
}

void IsInAtWipePopupButton(uint32_t event, uint32_t x, uint32_t y) {
    // Only event 24 is handled; coordinates above INT32_MAX are rejected so the casts below cannot
    // make them negative.
    if (event != 24 || x > INT32_MAX || y > INT32_MAX) return;
    const int32_t px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
    // A touch on an unfocused line only focuses it; a touch on the focused line acts. The quit
    // button asks the quit question directly, without the network-mine branch of SelectQuit.
    if (IsInAtButton(px, py, &WipeOutPopup.button[0], 1)) {
        if (WIPEOUT_nMenuIndex != 0) {
            WIPEOUT_nMenuIndex = 0;
        } else {
            AskQuit();
        }
    } else if (IsInAtButton(px, py, &WipeOutPopup.button[1], 1)) {
        if (WIPEOUT_nMenuIndex != 1) {
            WIPEOUT_nMenuIndex = 1;
        } else if (HasReviveItem()) {
            AskUseReviveItem();
        } else {
            // Without the item, the touch path connects to the shop server to buy one.
            BuyRevival();
        }
    }
}

void TerminateWipePopup() { WipeOutPopup.nFlags &= ~1u; }

void InitWipePopup() {
    isMemorized = 0;
    // Each other popup flag named here is cleared before this popup's own bit is raised.
    isReleased = 0;
    // An open message box is closed with its text and its rich-text slot given back; clearing
    // only its flag would keep both for good.
    if (POPUPMSG_bOn & 1) POPUPMSG_Free();
    POPUPMSG_bOn = 0;
    NPCPopup.nFlags &= ~1u;
    isChoicePopupActive = 0;
    WipeOutPopup.nFlags |= 1u;
    TakePositionWipeOutPopup();
}

void TakePositionWipeOutPopup() {
    // The frame picture is drawn at this centre; the frame rectangle used for lines and buttons is
    // worked out separately from the same screen size.
    WipeOutPopup.nCenterX = GRPX_GetScreenWidth() / 2;
    WipeOutPopup.nCurrentY = GRPX_GetScreenHeight() / 2;
    WipeOutPopup.pFrame = IMGSYS_GetLoc(kPopupUnit, kFramePart);
    TakePositionWipeOutPopupFrame();
    TakePositionWipeOutPopupButton();
}

void TakePositionWipeOutPopupFrame() {
    // On a 480 x 320 screen the frame's top-left corner lands at (140, 90).
    TakePositionRect(&WipeOutPopup.frame, (GRPX_GetScreenWidth() - kFrameW) / 2, (GRPX_GetScreenHeight() - kFrameH) / 2,
                     kFrameW, kFrameH);
}

void TakePositionWipeOutPopupButton() {
    InitButton(&WipeOutPopup);
    const PopupRect& f = WipeOutPopup.frame;
    TakePositionRect(&WipeOutPopup.button[0].rect, f.x1, f.y1, kButtonW, kButtonH);
    // The second button starts 70 px lower, so the pair covers the full 140 px frame: the upper
    // half is the quit line, the lower half the revive line.
    TakePositionRect(&WipeOutPopup.button[1].rect, f.x1, f.y1 + kButtonH, kButtonW, kButtonH);
}

void DrawWipeOutPopup() {
    // Drawn back to front: frame, tag, title, then the two lines.
    DrawWipeOutPopupFrame();
    DrawWipeOutPopupTag();
    DrawWipeOutPopupTitle();
    DrawWipeOutPopupGameOver();
    DrawWipeOutPopupResurrection();
}

void DrawWipeOutPopupFrame() {
    if (WipeOutPopup.pFrame == nullptr) return;
    GRPX_DrawPart(IMGSYS_GetGroup(kFrameTextureUnit), WipeOutPopup.nCenterX, WipeOutPopup.nCurrentY,
                  WipeOutPopup.pFrame, 0, 1, 0);
}

void DrawWipeOutPopupTag() { X_DrawPartEx(kPopupUnit, kTagX, kTagY, kTagPart, 0, 1, 0); }

void DrawWipeOutPopupTitle() {
    GRPX_SetFontColorFromRGB(kTextR, kTextG, kTextB);
    const PopupRect& f = WipeOutPopup.frame;
    const int32_t middle = f.x1 + f.width / 2;
    // In French the title is wrapped to 150 px and raised to y 85; otherwise it is one line at y
    // 92, both centred on the frame's middle x.
    if (GetConfigLanguage() == kFrench) {
        DrawWrapped(kSymbolTitle, middle, kTitleWrapY, kTitleWrapWidth, 4, 2);
    } else {
        DrawText(kSymbolTitle, middle, kTitleY, 2);
    }
}

void DrawWipeOutPopupGameOver() {
    const int32_t x = LineX();
    const int32_t y = WipeOutPopup.frame.y1 + kQuitLineY;
    DrawItemIcon(kQuitIconItem, x - kIconGap, y);
    // The focus bar comes after the icon but before the text, so the text stays on top of it.
    if (WIPEOUT_nMenuIndex == 0) DrawStringFocus(x, y, 1, 0);
    GRPX_SetFontColorFromRGB(kTextR, kTextG, kTextB);
    DrawText(kSymbolQuit, x, y, 0);
}

void DrawWipeOutPopupResurrection() {
    const int32_t x = LineX();
    const int32_t y = WipeOutPopup.frame.y1 + kReviveLineY;
    // Here the focus bar comes before the icon, so both icon and text lie above it.
    if (WIPEOUT_nMenuIndex == 1) DrawStringFocus(x, y, 3, 0);
    DrawItemIcon(kReviveItem, x - kIconGap, y);
    GRPX_SetFontColorFromRGB(kTextR, kTextG, kTextB);
    // With an item, three fixed lines are stacked 15 px apart; without one, a single text is
    // wrapped to 185 px.
    if (HasReviveItem()) {
        DrawText(kSymbolReviveLine1, x, y, 0);
        DrawText(kSymbolReviveLine2, x, y + kLineGap, 0);
        DrawText(kSymbolReviveLine3, x, y + 2 * kLineGap, 0);
    } else {
        DrawWrapped(kSymbolReviveNoItem, x, y, kReviveWrapWidth, 0, 0);
    }
}

void WIPEOUT_UseItem(uint64_t) {
    // One item is taken before the switch; GAMESTATE_EnterRevive zeroes REVIVE_bSave, so the save
    // flag is raised after the state change.
    INVEN_RemoveItemData(kReviveItem, 1);
    GAMESTATE_SetState(kRevive);
    REVIVE_bSave = 1;
}

void WIPEOUT_ConfirmCashBuy(uint64_t) {}

// Unlike WIPEOUT_UseItem, the save flag is left as the revive entry set it.
void WIPEOUT_ReviveItemUse() { GAMESTATE_SetState(kRevive); }

void WIPEOUT_BuyItem(uint64_t) { Network_SendData(kShopRevive, 0); }

void WIPEOUT_GoToTheAdventureShop(uint64_t) {
    // Marks the departure so the shop can lead back into the wipe-out; the connection is then
    // remade with a bare command and the gem-shop page as next state.
    isMemorized = 1;
    GAMESTATE_SetState(kGameMenu);
    if (Network_GetState() == kShopConnected) Network_Disonnect();
    Network_Connect(kShopNone);
    Network_SetNextState(kGemShopPage);
}

void WIPEOUT_GoToTheWipeOut() {
    isMemorized = 0;
    GAMESTATE_SetState(kWipeout);
}

// ---- Revive ----

void GAMESTATE_EnterRevive() {
    REVIVE_nFrame = 0;
    REVIVE_bSave = 0;
}

void GAMESTATE_ProcessRevive() {
    if (REVIVE_nFrame == kReviveAt) {
        // The dead rise where the party fell; if the party is not wiped out, as after the healer,
        // they rise at the active player's spot, or the main player's when none is active.
        int32_t x = PARTY_nWipeoutX, y = PARTY_nWipeoutY;
        const CHARACTER* here = PLAYER_pActivePlayer != nullptr ? PLAYER_pActivePlayer : PLAYER_pMainPlayer;
        if (!PARTY_IsWipeout() && here != nullptr) {
            x = here->x;
            y = here->y;
        }
        for (int32_t i = 0; i < PARTY_SIZE; ++i) {
            CHARACTER* member = PARTY_GetMember(i);
            if (member != nullptr && member->nSituation == CHAR_SITUATION_DEAD_MEMBER) {
                // Only members in the dead situation are revived; the living are left as they are.
                CHARSYSTEM_Revive(member, x, y, 100);
            }
        }
        // The main player is made active first, so the party gathers round it.
        PLAYER_SetActivePlayer(PLAYER_pMainPlayer);
        // Revived on one spot, they part round the player.
        PARTY_PlaceAround(PLAYER_pActivePlayer);
        // The flag is cleared even when saving is refused, so one revive saves at most once.
        if (REVIVE_bSave) {
            if (SAVE_IsOK()) SAVE_Save();
            REVIVE_bSave = 0;
        }
    } else if (REVIVE_nFrame == kReviveEnd) {
        // The state is switched at frame 10, and the counter still ticks afterwards.
        GAMESTATE_SetState(kPlay);
    }
    // Stops at 255 so the uint8_t counter cannot wrap round to the revive frame again.
    if (REVIVE_nFrame < UINT8_MAX) ++REVIVE_nFrame;
}

void GAMESTATE_DrawRevive() {
    GAMESTATE_DrawPlay();
    // Black with the table's alpha byte in the top 8 bits; frame 5 gives 100.
    const uint32_t alpha = REVIVE_nFrame < sizeof kReviveAlpha ? kReviveAlpha[REVIVE_nFrame] : 0;
    FillScreen(alpha << 24);
}

void REVIVER_Process() {
    // Nobody dead shows only the message; a price of 0 revives at once without an offer.
    if (PARTY_GetDeadCount() == 0) {
        Say(kTextNobodyDead);
        return;
    }
    const int32_t price = PARTY_GetReviveCost();
    if (price > 0) {
        Offer(kTextReviveOffer, REVIVER_PressOK, price);
    } else {
        GAMESTATE_SetState(kRevive);
    }
}

void REVIVER_PressOK(uint64_t price) {
    // Money is taken only when the balance covers the price, and a failed deduction is treated
    // like too little money.
    if (price <= INVEN_GetMoney() && INVEN_MinusMoney(static_cast<uint32_t>(price))) {
        GAMESTATE_SetState(kRevive);
    } else {
        Say(kTextNoMoney);
    }
}

// ---- Rest ----

int32_t RESTSTATE_Confirm() {
    // Always 1; the answer comes later through RESTSTATE_ConfirmOK.
    Offer(kTextRestOffer, RESTSTATE_ConfirmOK, PARTY_GetRestCost());
    return 1;
}

void RESTSTATE_ConfirmOK(uint64_t) {
    // The cost is asked for again rather than taken from the parameter, and clamped to 0 so the
    // unsigned compare and deduction see no negative.
    const int32_t price = std::max(PARTY_GetRestCost(), 0);
    if (static_cast<uint32_t>(price) <= INVEN_GetMoney() && INVEN_MinusMoney(static_cast<uint32_t>(price))) {
        GAMESTATE_SetState(kRest);
    } else {
        Say(kTextNoMoney);
    }
}

void GAMESTATE_EnterRest() { RESTSTATE_nFrame = 0; }

void GAMESTATE_ProcessRest() {
    if (RESTSTATE_nFrame == kRestAt) {
        for (int32_t i = 0; i < PARTY_SIZE; ++i) {
            CHARACTER* member = PARTY_GetMember(i);
            // Only active members rest; dead ones stay dead.
            if (member == nullptr || member->nSituation != CHAR_SITUATION_ACTIVE) continue;
            CHAR_CreateBuff(member, member, kRestBuff, 1);
            member->nLife = CHAR_GetAttr(member, CHAR_ATTR_MAX_LIFE);
            member->nMana = CHAR_GetAttr(member, CHAR_ATTR_MAX_MANA);
            CHAR_AddActEffect(member, member, kRestEffect);
        }
        // The rested message is added once, at frame 15, and lasts 30 frames.
        INSTANTMSGSYSTEM_Add(INSTANTMSG_CENTER, UI_GetTableText(EXCELDATA_SYMBOLBASE, kSymbolRested), 0, 0, 0,
                             kRestMessageFrames, 0, nullptr);
    }
    // From frame 18 play returns and the counter stops, so the fade table is never read past entry
    // 8.
    if (RESTSTATE_nFrame >= kRestEnd) {
        GAMESTATE_SetState(kPlay);
        return;
    }
    ++RESTSTATE_nFrame;
}

void GAMESTATE_DrawRest() {
    GAMESTATE_DrawPlay();
    // Matches the state change in GAMESTATE_ProcessRest: no overlay from frame 18.
    if (RESTSTATE_nFrame >= kRestEnd) return;
    FillScreen(static_cast<uint32_t>(kRestAlpha[RESTSTATE_nFrame / 2]) << 24);
}

void WIPEOUT_Reset() {
    // Value-initialising the layout also clears its open bit.
    WipeOutPopup = WIPEOUTPOPUP{};
    WIPEOUT_nFrame = 0;
    WIPEOUT_nMenuIndex = 0;
    isMemorized = 0;
    REVIVE_nFrame = 0;
    REVIVE_bSave = 0;
    RESTSTATE_nFrame = 0;
    // The stored wipe-out spot is zeroed with the rest.
    PARTY_nWipeoutX = 0;
    PARTY_nWipeoutY = 0;
}
