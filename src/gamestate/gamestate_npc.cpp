// The NPC talk sub-state (14): the NPC's description and task list, and the chosen task; and the
// NPC quest sub-state (15): one quest's offer, progress or report.
#include "gamestate/gamestate_npc.h"

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "character/s_monster.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "frontend/s_save.h"
#include "frontend/w_HubSave.h"
#include "shell/w_Extend.h"
#include "gamestate/gamestate_mapchange.h"
#include "gamestate/gamestate_mercenary_info.h"
#include "gamestate/gamestate_play.h"
#include "gamestate/gamestate_wipeout.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "host/host_trace.h"
#include "platform/RZ_kernel.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textcontrol.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_event.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_mercenary_system.h"
#include "world/s_mapchange.h"
#include "world/s_npc.h"
#include "world/s_player.h"
#include "world/s_quest.h"

// Captured from PLAYER_pNearNPC when state 14 is entered and never cleared by ExitNPC. The spring,
// treasure box, mercenary info, object change and portal placement all act on this pointer, not on
// the current near NPC.
CHARACTER* g_pGameStateNpc;

namespace {

// Slots in KEYSET_nData. Key() turns a slot into the configured key code, so these comparisons
// follow the player's key setup.
enum { kUp = 2, kDown = 3, kSelect = 4, kBack = 18 };
int32_t Key(int32_t k) { return KEYSET_nData[k]; }

// The dialog's text rectangle and colour.
constexpr int32_t kTextX = 142, kTextY = 107, kTextW = 189, kTextLines = 10, kFont = 1;
constexpr uint32_t kTextPacked = 0xFF1F0D3Au;  // (58, 13, 31)
// Each task row moves y down by kRowStep, however many lines its text wraps to. kRowLayoutHeight
// is the height each row's temporary layout is given.
constexpr int32_t kRowStep = 20, kRowLayoutHeight = 64;

// Texts and items of the services.
constexpr int32_t kEmptyQuestText = 9;      // SYMBOLBASE
// The quest whose offer text is swapped for a localized plist string. Accepting it asks the rating
// question.
constexpr int32_t kReviewQuest = 297;
constexpr int32_t kReviewQuestion = 203;    // TEXTDATABASE rows from here on
constexpr int32_t kSaveNotice = 31;
constexpr int32_t kPortalWarning = 237;     // + 0, 1, 2 for functions 49, 50, 51
constexpr int32_t kLeaveWithTicketQuest = 234;
constexpr int32_t kLeavePortalMap = 235;
constexpr int32_t kAskTakeNewbie = 28, kAskDismissNewbie = 29, kGuildBlocked = 33;
constexpr int32_t kPortalDungeon = 214, kPortalDungeonX = 10, kPortalDungeonY = 36;
constexpr int32_t kPortalNpc = 522;         // 522, 523, 524: the portals of functions 49, 50, 51
// An inclusive range. GAMESTATE_CheckHaveTicketQuestNpc scans it in ascending order.
constexpr int32_t kFirstTicketQuest = 304, kLastTicketQuest = 311;
// When the player leaves the dungeon with a ticket quest, every held copy is removed, not just
// one.
constexpr int32_t kDungeonKey = 1064;
constexpr int32_t kSummonItem = 858;        // 858, 859, 860: the summon items of functions 43, 44, 45
// Values stored in gPortalType by ChangeMapTo. They are also the kind argument of
// GAMESTATE_GetEnterPotalTextIDNpc, where anything but kPortalToBoss picks the treasure text.
constexpr int32_t kPortalNone = 0, kPortalToDungeon = 100, kPortalToBoss = 101, kPortalToTreasure = 102;

// One row per map that has a portal keeper. Example: on map 35, boss column 0 gives map 217 and
// column 1 gives ticket item 988.
struct PortalRow {
    int32_t map;
    int32_t boss[2];      // map, ticket item
    int32_t treasure[2];  // map, ticket item
    int32_t text[2];      // missing-ticket texts: boss, treasure
};
constexpr PortalRow kPortals[] = {
    {7, {215, 986}, {215, 992}, {222, 228}},  {13, {216, 987}, {216, 993}, {223, 229}},
    {35, {217, 988}, {217, 994}, {224, 230}}, {53, {218, 989}, {218, 995}, {225, 231}},
    {80, {220, 991}, {220, 997}, {226, 232}}, {94, {219, 990}, {219, 996}, {227, 233}},
};

// A linear search for the row whose map equals MAP_nID. A map not in kPortals yields nullptr,
// which makes the three portal lookups below return -1.
const PortalRow* Portal() {
    for (const PortalRow& p : kPortals) {
        if (p.map == MAP_nID) return &p;
    }
    return nullptr;
}

void ToPlay() { GAMESTATE_SetState(GAMESTATE_PLAY); }

const char* TableText(int32_t table, int32_t row, int32_t offset) {
    // Asks for offset + 2 bytes, enough for the 16-bit text id read at offset. A missing row gives
    // nullptr rather than a text.
    const uint8_t* r = EXCELDATA_GetRowSized(table, row, offset + 2);
    return r != nullptr ? MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(r + offset))) : nullptr;
}

bool NoSaveMapUnnoticed(int32_t map) {
    const uint8_t* info = EXCELDATA_GetRowSized(EXCELDATA_MAPINFOBASE, map, 3);
    // True only when bit 0 of the map info's byte 2 is set and the save notice has not yet been
    // given for that map. Callers then show the notice instead of travelling, so the notice comes
    // before the first trip there.
    return info != nullptr && (MEM_ReadUint8(info + 2) & 1) != 0 && !MAPSYSTEM_IsSaveNotice(map);
}

void ChangeMapTo(int32_t map, int32_t x, int32_t y, int32_t facing, int32_t portal) {
    // The destination is recorded before the switch to the map-change state. The portal kind is
    // stored in gPortalType afterwards.
    MAPCHANGE_Set(map, x, y, facing);
    GAMESTATE_SetState(GAMESTATE_MAP_CHANGE);
    gPortalType = portal;
}

// Popup answers carry a uint64_t parameter. This narrows it back to the NPC data id passed when
// the box was made.
void DeletePortalNpc(uint64_t npc) { GAMESTATE_DeletePortalNPC(static_cast<int32_t>(npc)); }

// Functions 53 (boss) and 54 (treasure).
void EnterPortalMap(bool boss) {
    const int32_t map = boss ? GAMESTATE_CheckBossInfoNpc(0) : GAMESTATE_CheckTreasureInfoNpc(0);
    const int32_t ticket = boss ? GAMESTATE_CheckBossInfoNpc(1) : GAMESTATE_CheckTreasureInfoNpc(1);
    // Both lookups give -1 on a map without a kPortals row. The service then just returns to play.
    if (map < 0 || ticket < 0) {
        ToPlay();
        return;
    }
    if (INVEN_FindItem(ticket) == nullptr) {
        const int32_t text = GAMESTATE_GetEnterPotalTextIDNpc(boss ? kPortalToBoss : kPortalToTreasure);
        // The message is this map's missing-ticket text. Its OK answer removes portal NPC 523
        // (boss) or 524 (treasure). The box then stands over play.
        POPUPMSG_CreateOKFromTextData(text, POPUPMSG_DISPLAY_PLAIN, DeletePortalNpc,
                                      static_cast<uint64_t>(boss ? kPortalNpc + 1 : kPortalNpc + 2));
        ToPlay();
    } else if (NoSaveMapUnnoticed(map)) {
        POPUPMSG_CreateOKFromTextData(kSaveNotice, POPUPMSG_DISPLAY_PLAIN, GAMEPLAY_AlaramSaveNotice,
                                      static_cast<uint64_t>(map));
        ToPlay();
    } else {
        // Exactly one ticket is spent, and only when the trip really starts.
        INVEN_RemoveItemData(ticket, 1);
        ChangeMapTo(map, 0, 0, 0, boss ? kPortalToBoss : kPortalToTreasure);
    }
}

// The guild's services: the seal list, and the questions on the waiting newbie, whose answers act.
// None while an event holds the party's mercenaries.
void RunGuildFunction(int32_t f) {
    // Checked before any function. While blocked, even the seal list (37) shows only the message
    // and goes back to play.
    if (MERCENARYSYSTEM_bEventBlock != 0) {
        POPUPMSG_CreateOKFromTextData(kGuildBlocked, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
        ToPlay();
        return;
    }
    // The answer callbacks receive the mercenary slot count as their parameter.
    const uint64_t waitRoom = static_cast<uint64_t>(MERCENARYSYSTEM_nSlotCount);
    switch (f) {
    // Switches state directly and returns, so the ToPlay below is skipped.
    case 37: GAMESTATE_SetState(35); return;
    case 38:
        POPUPMSG_CreateYesNOFromTextData(kAskTakeNewbie, POPUPMSG_DISPLAY_PLAIN, MERCENARYSYSTEM_JoinNewbie, nullptr,
                                         waitRoom);
        break;
    // Only 37, 38 and 39 reach this switch, so the default is function 39.
    default:
        POPUPMSG_CreateYesNOFromTextData(kAskDismissNewbie, POPUPMSG_DISPLAY_PLAIN, MERCENARYSYSTEM_Release, nullptr,
                                         waitRoom);
        // The dismiss question starts with its selection on index 1 instead of the box's initial
        // one.
        POPUPMSG_nIndex = 1;
        break;
    }
    // Both questions leave state 14 for play, and their box stays open over it.
    ToPlay();
}

// Runs an NPC function; the state stays open only for a function this talk has no service for.
void RunFunction(int32_t f) {
    // Unlisted ids change nothing, so state 14 stays open with the task list.
    switch (f) {
    case 0:
    case 36:
        // The inn and the reviver share the same follow-up. The service call may change state
        // itself, and play is entered only if that did not happen.
        if (f == 0) {
            RESTSTATE_Confirm();
        } else {
            REVIVER_Process();
        }
        // The offer's box stands over play; its answer starts the service.
        if (GAMESTATE_nState == GAMESTATE_NPC) ToPlay();
        return;
    case 1:
    case 2:
    case 3:
    // Four functions open the same store state.
    case 42: GAMESTATE_SetState(GAMESTATE_STORE); return;
    case 32: GAMESTATE_SetState(GAMESTATE_MIXTURE); return;
    case 33:
        CHAR_DrinkSpring(PLAYER_pActivePlayer, g_pGameStateNpc);
        ToPlay();
        return;
    case 34:
        CHAR_OpenTreasureBox(PLAYER_pActivePlayer, g_pGameStateNpc);
        ToPlay();
        return;
    case 37:
    case 38:
    case 39:
        RunGuildFunction(f);
        return;
    case 40:
        MERCENARYINFO_SetInfo(g_pGameStateNpc, GAMESTATE_NPC);
        GAMESTATE_SetState(40);
        return;
    case 41: ITEMSYSTEM_ProcessLegendSword(); return;  // back to play itself, unless nobody stands there
    case 43:
    case 44:
    case 45:
        // The altar: a refused summon leaves its message box over play.
        MONSYSTEM_SummonBoss(kSummonItem + f - 43);
        if (GAMESTATE_nState == GAMESTATE_NPC) ToPlay();
        return;
    case 47: GAMESTATE_SetState(48); return;
    case 49:
    case 50:
    case 51:
        // The function id (49 to 51) is passed to the answer so that
        // GAMESTATE_EnterPortalAlaramNPC produces the matching portal NPC (522 to 524).
        POPUPMSG_CreateOKFromTextData(kPortalWarning + f - 49, POPUPMSG_DISPLAY_NOTICE, GAMESTATE_EnterPortalAlaramNPC,
                                      static_cast<uint64_t>(f));
        ToPlay();
        return;
    case 52:
        // The dungeon entrance: show the save notice for map 214 if it was never given, otherwise
        // travel to tile (10, 36) there.
        if (NoSaveMapUnnoticed(kPortalDungeon)) {
            POPUPMSG_CreateOKFromTextData(kSaveNotice, POPUPMSG_DISPLAY_PLAIN, GAMEPLAY_AlaramSaveNotice,
                                          static_cast<uint64_t>(kPortalDungeon));
            ToPlay();
        } else {
            ChangeMapTo(kPortalDungeon, kPortalDungeonX, kPortalDungeonY, 0, kPortalToDungeon);
        }
        return;
    case 53:
    case 54: EnterPortalMap(f == 53); return;
    case 55:
        // With no ticket quest active, the player leaves at once for the stored return point. With
        // one, the question's yes answer (GAMESTATE_ExitDungeonNPC) removes the dungeon keys and
        // sets that quest's state to 0 before the same trip.
        if (GAMESTATE_CheckHaveTicketQuestNpc() < 0) {
            ChangeMapTo(gPortalPrevMapID, gPrevDungeonMapX, gPrevDungeonMapY, 1, kPortalNone);
        } else {
            POPUPMSG_CreateYesNOFromTextData(kLeaveWithTicketQuest, POPUPMSG_DISPLAY_PLAIN, GAMESTATE_ExitDungeonNPC,
                                             nullptr, 0);
            // Cleared here because only the yes answer travels, and its ChangeMapTo sets
            // gPortalType again.
            gPortalType = kPortalNone;
            ToPlay();
        }
        return;
    case 56:
    // Both exits ask the same question. The yes answer returns to the stored map and tile facing
    // 1.
    case 57:
        POPUPMSG_CreateYesNOFromTextData(kLeavePortalMap, POPUPMSG_DISPLAY_PLAIN, GAMESTATE_EscapeAlaramPortalNPC,
                                         nullptr, 0);
        ToPlay();
        return;
    default: return;
    }
}

void RunObjectChange(int32_t row) {
    // The row needs 7 bytes: a 32-bit value at 0 and a 16-bit value at 4 (both reported to the
    // quest system as event 2), and flags at 6.
    const uint8_t* change = EXCELDATA_GetRowSized(EXCELDATA_QUESTOBJECTCHANGEBASE, row, 7);
    if (change == nullptr) return;
    QUESTSYSTEM_OnEvent(2, MEM_ReadUint32(change), MEM_ReadUint16(change + 4));
    CHARACTER* npc = g_pGameStateNpc;
    // With flag bit 0 set, the NPC starts vanishing and the near-NPC pointer is cleared so it
    // cannot be talked to again. Otherwise the NPC's info state is refreshed.
    if ((MEM_ReadUint8(change + 6) & 1) != 0) {
        if (npc != nullptr) CHAR_SetSituation(npc, CHAR_SITUATION_VANISHING);
        if (PLAYER_pNearNPC == npc) PLAYER_pNearNPC = nullptr;
    } else if (npc != nullptr) {
        CHAR_UpdateInfoState(npc);
    }
    // The quest event may have started an event state, which is left in place. Otherwise the talk
    // returns to play.
    if (GAMESTATE_nState != GAMESTATE_EVENT) ToPlay();
}

}  // namespace

// ---- Portal services ----

int32_t GAMESTATE_CheckBossInfoNpc(int32_t column) {
    const PortalRow* p = Portal();
    // Any column other than 0 or 1, or a map without a portal row, logs a line and returns -1.
    if (p == nullptr || column < 0 || column > 1) {
        RZ_knlPrintk("error!! \n");
        return -1;
    }
    return p->boss[column];
}

int32_t GAMESTATE_CheckTreasureInfoNpc(int32_t column) {
    const PortalRow* p = Portal();
    if (p == nullptr || column < 0 || column > 1) {
        RZ_knlPrintk("error!\n");
        return -1;
    }
    return p->treasure[column];
}

int32_t GAMESTATE_GetEnterPotalTextIDNpc(int32_t kind) {
    const PortalRow* p = Portal();
    if (p == nullptr) {
        RZ_knlPrintk("error!\n");
        return -1;
    }
    // Only kPortalToBoss selects the boss text. Any other kind, including invalid ones, gets the
    // treasure text.
    return kind == kPortalToBoss ? p->text[0] : p->text[1];
}

int32_t GAMESTATE_CheckHaveTicketQuestNpc() {
    // The outer loop runs over quest ids, so the lowest active ticket quest wins whatever its pool
    // position. Example: a pool holding 309 then 305 gives 305.
    for (int32_t q = kFirstTicketQuest; q <= kLastTicketQuest; ++q) {
        for (int32_t i = 0; i < QUESTSYSTEM_nCount; ++i) {
            if (QUESTSYSTEM_pPool[i].nID == q) return q;
        }
    }
    return -1;
}

int32_t GAMESTATE_DeletePortalNPC(int32_t npc) {
    CHARACTER* ch = CHARSYSTEM_Find(CHAR_KIND_NPC, npc);
    if (ch != nullptr) {
        // The near-NPC pointer is cleared before removal so the player does not keep the removed
        // character. An id not on the map does nothing, and the result is always 0.
        if (PLAYER_pNearNPC == ch) PLAYER_pNearNPC = nullptr;
        CHARSYSTEM_Remove(ch);
    }
    return 0;
}

void GAMESTATE_EnterPortalAlaramNPC(uint64_t function) {
    // Removes whichever of the three portals already stands, so each answer replaces the previous
    // portal.
    for (int32_t id = kPortalNpc; id <= kPortalNpc + 2; ++id) GAMESTATE_DeletePortalNPC(id);
    const CHARACTER* keeper = g_pGameStateNpc;
    if (keeper != nullptr && function >= 49 && function <= 51) {
        // Coordinates are converted to 16-pixel tiles and moved 3 tiles right and down. Example: a
        // keeper at (160, 96) is on tile (10, 6), so the portal goes to tile (13, 9), pixel (208,
        // 144), and the return point is tile (12, 9).
        const int32_t tx = (keeper->x >> 4) + 3, ty = (keeper->y >> 4) + 3;
        CHARACTER* portal = CHARSYSTEM_Produce(CHAR_KIND_NPC, kPortalNpc + static_cast<int32_t>(function) - 49);
        if (portal != nullptr) {
            portal->x = static_cast<int16_t>(tx * 16);
            portal->y = static_cast<int16_t>(ty * 16);
            gPrevDungeonMapX = tx - 1;
            gPrevDungeonMapY = ty;
            // The return point read by function 55 and the two exit answers is the current map and
            // the tile just left of the portal.
            gPortalPrevMapID = MAP_nID;
        }
    }
    // Answers usually run with play already underneath, so the state is switched only when it is
    // not play.
    if (GAMESTATE_nState != GAMESTATE_PLAY) ToPlay();
}

void GAMESTATE_ExitDungeonNPC(uint64_t) {
    // Takes the count at the call, removing every key held.
    INVEN_RemoveItemData(kDungeonKey, INVEN_GetItemCount(kDungeonKey));
    const int32_t q = GAMESTATE_CheckHaveTicketQuestNpc();
    if (q >= 0) QUESTSYSTEM_ChangeQuestState(q, 0);
    ChangeMapTo(gPortalPrevMapID, gPrevDungeonMapX, gPrevDungeonMapY, 0, kPortalNone);
}

void GAMESTATE_EscapeAlaramPortalNPC(uint64_t) {
    ChangeMapTo(gPortalPrevMapID, gPrevDungeonMapX, gPrevDungeonMapY, 1, kPortalNone);
}

// ---- State 14 ----

void GAMESTATE_EnterNPC() {
    // gPortalType is cleared on every talk. A later service that travels sets it again.
    g_pGameStateNpc = PLAYER_pNearNPC;
    gPortalType = kPortalNone;
    CHARACTER* npc = g_pGameStateNpc;
    // The box, the task list and the function list must each report 1. Any failure destroys the
    // task list and returns to play.
    const bool open = npc != nullptr && NPCBOX_Create(nullptr, CHAR_GetName(npc)) == 1;
    if (open && NPCTASKLIST_Create() == 1 && NPCSYSTEM_MakeFunctionList(npc->nDataID) == 1) {
        InitTextControl(&questTextControl);
        // The description is optional. Without it the control is only initialised, and DrawNPC
        // skips it because of the null text.
        if (NPCTASKLIST_pDescText != nullptr) {
            SetTextControl(&questTextControl, NPCTASKLIST_pDescText, kTextX, kTextY, kTextW, kTextLines, 0, kFont,
                           kTextPacked, 1, 1, 0);
        }
        return;
    }
    NPCTASKLIST_Destroy();
    ToPlay();
    isStateChanged = 1;
}

void GAMESTATE_ExitNPC() {
    NPCBOX_Destroy();
    NPCTASKLIST_Destroy();
}

void GAMESTATE_DrawNPC() {
    DrawNPCPopupFrame(1, g_pGameStateNpc);
    int32_t x = kTextX, y = kTextY, width = kTextW;
    // When the description shows, task rows start 5 pixels below its shown part, which is the
    // smaller of its image and visible heights. Example: image 40 and visible 60 gives y = 107 +
    // 40 + 5 = 152.
    if (NPCTASKLIST_pDescText != nullptr && questTextControl.bActive) {
        DrawNPCPopupContent();
        const int32_t shown = questTextControl.nImageHeight < questTextControl.nVisibleHeight
                                  ? questTextControl.nImageHeight
                                  : questTextControl.nVisibleHeight;
        y += shown + 5;
    }
    // Rows are indented 12 pixels for the icon drawn at x - 12, and widened by 11.
    width += 11;
    x += 12;
    const uint32_t pixel = GRP_GetPixelFromRGB(58, 13, 31);
    const int32_t lineHeight = GRPX_GetFontHeight(kFont) + 1;
    for (int32_t row = 0; row < NPCTASKLIST_nCount; ++row) {
        NPCTASK* task = NPCTASKLIST_GetSlot(row);
        if (task == nullptr || task->pText == nullptr) continue;
        TEXTCTRL2 layout{};
        // The layout width is width - 13, which is 187 for the default width. Each row is laid out
        // in a temporary control that is drawn and then initialised.
        TEXTCTRL2_Set(&layout, task->pText, width - 13, kRowLayoutHeight, 0, 2, 0, pixel, kFont);
        const int32_t lines = layout.nLineCount > 0 ? layout.nLineCount : 1;
        // Used only for the touch rectangle. Drawing always advances y by kRowStep.
        const int32_t rowHeight = lines * lineHeight - 1;
        if (row == NPCTASKLIST_nIndex) DrawStringFocus(x, y, lines, 0);
        // The icon sits 1 pixel down on a one-line row and 8 pixels down on a wrapped one.
        DrawNPCPopupIcon(x - 12, lines == 1 ? y + 1 : y + 8, task, row == NPCTASKLIST_nIndex);
        TEXTCTRL2_Draw(&layout, x, y);
        TEXTCTRL2_Initialize(&layout);
        // Only the first NPCBOX_TASK_COUNT rows get touch rectangles. Each starts 2 pixels left of
        // and 5 above its text, and is 10 pixels taller than the row.
        if (row < NPCBOX_TASK_COUNT) {
            PopupRect& r = NPCPopup.button[NPCBOX_BUTTON_TASK + row].rect;
            r.x1 = x - 2;
            r.y1 = y - 5;
            r.width = width;
            r.height = rowHeight + 10;
            r.x2 = r.x1 + r.width;
            r.y2 = r.y1 + r.height;
        }
        y += kRowStep;
    }
}

void GAMESTATE_PressKeyNPC(int32_t key) {
    if (key == Key(kBack)) {
        ToPlay();
        return;
    }
    const int32_t count = NPCTASKLIST_nCount;
    if (key == Key(kUp) || key == Key(kDown)) {
        // A description alone leaves nothing to move between.
        if (count == 0) return;
        // An index at or past the count restarts from 0. The move wraps: with 3 tasks, up from 0
        // gives (0 + 3 - 1) % 3 = 2.
        const int32_t focus = NPCTASKLIST_nIndex < count ? NPCTASKLIST_nIndex : 0;
        NPCTASKLIST_nIndex = static_cast<uint8_t>(key == Key(kUp) ? (focus + count - 1) % count : (focus + 1) % count);
        return;
    }
    if (key != Key(kSelect)) return;
    const NPCTASK* task = NPCTASKLIST_GetSlot(NPCTASKLIST_nIndex);
    // An index with no task, such as on an empty list, just returns to play.
    if (task == nullptr) {
        ToPlay();
        return;
    }
    const int32_t type = task->nType, id = task->nID;
    // The choice is recorded before the dispatch below.
    NPCTASKLIST_SetSelectedTask(type, id);
    switch (type) {
    case NPCTASK_QUEST:
        // The quest sub-state's entry reads this id to find the quest's state and text.
        QUESTSYSTEM_nActiveQuest = static_cast<int16_t>(id);
        GAMESTATE_SetState(GAMESTATE_NPC_QUEST);
        return;
    case NPCTASK_FUNCTION: RunFunction(id); return;
    // Only runs the event check with 5. The state is not changed here.
    case NPCTASK_DELIVERY: EVTSYSTEM_DoCheckAllEvent(5); return;
    case NPCTASK_OBJECT_CHANGE: RunObjectChange(id); return;
    default: return;
    }
}

// ---- State 15 ----

void QUESTSYSTEM_AcceptReivew(uint64_t) {
    QUESTSYSTEM_ChangeQuestState(kReviewQuest, 2);
    // The quest is marked 2 first. The review confirm and the jump to the review happen only when
    // saving succeeds.
    if (SAVE_Save() == 1) {
        ConfirmReview();
        GotoReview();
    }
}

void QUESTSYSTEM_RefuseReview(uint64_t) { QUESTSYSTEM_ChangeQuestState(kReviewQuest, 0); }

namespace {
// The chained quest's offer, once the reward box before it is closed.
void OfferNextQuest(uint64_t) { GAMESTATE_SetState(GAMESTATE_NPC_QUEST); }

int32_t ActiveQuestState() {
    const int32_t q = QUESTSYSTEM_nActiveQuest;
    // -1 covers no active quest, an id outside the table and a missing state table. Every caller
    // treats -1 as nothing to show.
    if (q < 0 || static_cast<uint32_t>(q) >= QUESTINFOBASE_nRecordCount || QUESTSYSTEM_pState == nullptr) return -1;
    return QUESTSYSTEM_pState[q];
}
}  // namespace

void GAMESTATE_EnterNPCQuest() {
    const int32_t q = QUESTSYSTEM_nActiveQuest;
    const int32_t s = ActiveQuestState();
    // Only states 0, 1 and 2 have a dialog. Any other state leaves for play at once.
    if (s < 0 || s > 2) {
        ToPlay();
        isStateChanged = 1;
        return;
    }
    // State 2 reads the text id at offset 18, and states 0 and 1 read it at offset 16.
    const char* text = TableText(EXCELDATA_QUESTINFOBASE, q, s == 2 ? 18 : 16);
    // A missing or empty text falls back to SYMBOLBASE row 9. The review quest's plist text
    // replaces the table text only when that text is present.
    if (text == nullptr || text[0] == '\0') {
        text = TableText(EXCELDATA_SYMBOLBASE, kEmptyQuestText, 0);
    } else if (q == kReviewQuest) {
        text = GetCharStringFromPlist("Review", "ReviewQuest", static_cast<int32_t>(Extend_GetConfigLanguage()));
    }
    const char* name = PLAYER_pNearNPC != nullptr ? CHAR_GetName(PLAYER_pNearNPC) : nullptr;
    // A missing fallback text, or a box that fails to open, leaves for play at once.
    if (text == nullptr || NPCBOX_Create(text, name) != 1) {
        ToPlay();
        isStateChanged = 1;
    }
}

void GAMESTATE_ExitNPCQuest() { NPCBOX_Destroy(); }

void GAMESTATE_DrawNPCQuest() {
    if (POPUPMSG_bOn & 1) {
        // The box (the reward, or a refusal) stands alone over the field the dialog was opened
        // on; the frame still starts on that saved picture, which the dialog would have restored,
        // so that nothing of the last frame's dialog shows round the box.
        if (isSaveLcdOn) {
            GRP_RestoreLCD();
            GRPX_Start();
        }
        return;
    }
    DrawNPCPopup(1, PLAYER_pNearNPC, NPCBOX_BUTTON_OK);
}

void GAMESTATE_PressKeyNPCQuest(int32_t key) {
    if (key == Key(kBack)) {
        ToPlay();
        return;
    }
    if (key != Key(kSelect)) return;
    const int32_t q = QUESTSYSTEM_nActiveQuest;
    // Select moves 0 to 1 and 2 to 3. After either change, a non-negative result from the event
    // check means an event took over, and the state is left to it.
    switch (ActiveQuestState()) {
    case 0:
        QUESTSYSTEM_ChangeQuestState(q, 1);
        if (EVTSYSTEM_DoCheckAllEvent(2) >= 0) return;
        ToPlay();
        // The rating question is asked only after accepting quest 297, and its box stands over
        // play.
        if (q == kReviewQuest) {
            POPUPMSG_CreateYesNOFromTextData(kReviewQuestion, POPUPMSG_DISPLAY_PLAIN, QUESTSYSTEM_AcceptReivew,
                                             QUESTSYSTEM_RefuseReview, 0);
        }
        return;
    case 1: ToPlay(); return;
    case 2: {
        QUESTSYSTEM_ChangeQuestState(q, 3);
        if (EVTSYSTEM_DoCheckAllEvent(2) >= 0) return;
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTINFOBASE, q, 14);
        // Bit 1 of byte 13 marks a quest with a follow-up. The next quest is looked up with the
        // row's 16-bit value at offset 6.
        if (row != nullptr && (MEM_ReadUint8(row + 13) & 2) != 0) {
            const int32_t next = QUESTSYSTEM_GetNextQuest(q, 2, MEM_ReadInt16(row + 6));
            if (next >= 0) {
                QUESTSYSTEM_nActiveQuest = static_cast<int16_t>(next);
                // Opening the dialog again would close the reward box before it was ever drawn:
                // the next offer waits until the box is closed.
                if ((POPUPMSG_bOn & 1) != 0 && POPUPMSG_fpOK == nullptr) {
                    POPUPMSG_fpOK = OfferNextQuest;
                    return;
                }
                // With no reward box showing, or one that already has an OK answer, the next offer
                // opens at once.
                GAMESTATE_SetState(GAMESTATE_NPC_QUEST);
                return;
            }
        }
        ToPlay();
        return;
    }
    default: ToPlay(); return;
    }
}
