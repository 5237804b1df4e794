// The event commands: what each EVENTDATABASE opcode does with its parameters, when it is done,
// and its finish form (frame value -1), which completes it at once when the player skips or when
// the command asks for it itself.
//
// Parameters: a character is named by p1 = kind and p2 = data id; a tile in p3 is bits 8-15 x and
// bits 0-7 y, used at its centre; a colour in p3 is bits 16-23 red, 8-15 green, 0-7 blue.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "character/s_hate.h"
#include "character/s_path.h"
#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_game.h"
#include "engine/i_gameloader.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_sound.h"
#include "engine/i_util.h"
#include "gamestate/gamestate_choice.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_surface.h"
#include "ui/s_ui_textctrl2.h"
#include "character/s_character_location.h"
#include "world/s_event.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_map.h"
#include "world/s_mapdraw.h"
#include "world/s_mapitem.h"
#include "world/s_maptrash.h"
#include "world/s_mapview.h"
#include "world/s_mercenary_system.h"
#include "world/s_npc.h"
#include "world/s_party.h"
#include "world/s_player.h"
#include "world/s_quest.h"

namespace {

constexpr int32_t kFinish = -1;  // frame value asking for the finish form
constexpr int32_t kActStand = 0, kActWalk = 1, kActDefaultAttack = 2;
constexpr int32_t kPanSpeed = 12;          // pixels a frame of a camera pan
constexpr int32_t kFillStep = 10;          // transparency a frame of fills and fades
constexpr int32_t kFlashFrames = 3;        // frames of full colour of a flash
constexpr int32_t kHateOnCommand = 100;
constexpr int32_t kJoinedText = 87;        // TEXTDATABASE: "<name> joined the party"
constexpr int32_t kReceivedText = 22;      // TEXTDATABASE: "You received <item>."
constexpr int32_t kNpcTaskDone = 2;        // QUESTSYSTEM_OnEvent kind
// Item 668 stands for a class's own version of it: 940 for class 3, 939 for classes 4 and 5.
constexpr uint32_t kClassItem = 668, kClassItem3 = 940, kClassItem45 = 939;
constexpr int32_t kEventText = 3;          // font of the dialogue and the narration
constexpr int32_t kOverlayWidth = 200;     // text overlays and the narration
constexpr int32_t kOverlayLineGap = 2;
constexpr int32_t kLinePitch = 13;         // TEXTCTRL2_LINE_PITCH
constexpr int32_t kMainMenuState = 51;
constexpr uint32_t kEndingReached = 0x04;  // APPINFO_nEtcInfo bit
constexpr int32_t kRunningPhase = 3, kSkipCutPhase = 9;

// Camera offsets of a quake on its frames 0 to 5.
constexpr int32_t kQuakeOffset[6][2] = {{-1, 3}, {1, -3}, {0, 3}, {-1, -3}, {1, 1}, {0, -1}};

// Command 27 names its character by where it stands; once it walks, that lookup no longer finds it,
// so the walker is kept for the block entry (with the row it belongs to).
CHARACTER* gWalker[EVTSYSTEM_BLOCK_SIZE];
const uint8_t* gWalkerRow[EVTSYSTEM_BLOCK_SIZE];
// A quake's camera point, kept apart from the scratch the dialogue and narration on screen use.
int32_t gQuakeX[EVTSYSTEM_BLOCK_SIZE], gQuakeY[EVTSYSTEM_BLOCK_SIZE];
bool gQuakeSaved[EVTSYSTEM_BLOCK_SIZE];

bool Skipping() { return (EVTSYSTEM_nInfo & EVTSYSTEM_INFO_SKIP) != 0; }
int32_t TileX(uint32_t p3) { return static_cast<int32_t>((p3 >> 8) & 0xFFu) * 16 + 8; }
int32_t TileY(uint32_t p3) { return static_cast<int32_t>(p3 & 0xFFu) * 16 + 8; }
uint32_t Colour(uint32_t p3) { return GRP_GetPixelFromRGB((p3 >> 16) & 0xFFu, (p3 >> 8) & 0xFFu, p3 & 0xFFu); }
uint32_t EventTextColour() { return GRP_GetPixelFromRGB(58, 13, 31); }

CHARACTER* Find(uint32_t kind, uint32_t id) {
    return CHARSYSTEM_Find(static_cast<int32_t>(kind), static_cast<int32_t>(id));
}

// Stands the character on the tile's centre facing down, shown at once (situation 1) or appearing
// (situation 4).
void PlaceOnTile(CHARACTER* c, uint32_t p3, int32_t situation) {
    if (c == nullptr) return;
    CHAR_RemovePath(c);
    c->x = static_cast<int16_t>(TileX(p3));
    c->y = static_cast<int16_t>(TileY(p3));
    CHAR_SetDirection(c, UTIL_DIR_DOWN);
    CHAR_SetActionID(c, kActStand, nullptr);
    CHAR_SetSituation(c, situation);
}
int32_t AppearSituation() { return Skipping() ? CHAR_SITUATION_ACTIVE : CHAR_SITUATION_REAPPEARING; }

// Drops the dialogue or narration on screen.
void ClearText() {
    TEXTCTRL2_Initialize(&EVTSYSTEM_TextCtrl);
    EVTSYSTEM_pText = nullptr;
}

// Walks the character to the tile's centre; the finish form sets it there.
int32_t Walk(int32_t& f, CHARACTER* c, uint32_t p3) {
    if (c == nullptr) return EVTCMD_FINISHED;
    const int32_t x = TileX(p3), y = TileY(p3);
    if (c->nSituation != CHAR_SITUATION_ACTIVE) CHAR_SetSituation(c, CHAR_SITUATION_ACTIVE);
    if (f == kFinish) {
        CHAR_RemovePath(c);
        c->x = static_cast<int16_t>(x);
        c->y = static_cast<int16_t>(y);
        CHAR_SetActionID(c, kActStand, nullptr);
        return EVTCMD_FINISHED;
    }
    if (f == 0) {
        if (CHAR_SearchPathAsLocation(c, x, y, 0))
            CHAR_SetActionID(c, kActWalk, nullptr);
        else
            f = kFinish;
    } else if (c->pPathList == nullptr) {
        f = kFinish;
    }
    return EVTCMD_RUNNING;
}

// The character of command 27: the one standing at the pixel when the command starts, then the one
// this entry set walking.
CHARACTER* WalkerAt(int32_t entry, int32_t f, uint32_t x, uint32_t y) {
    const uint8_t* row = EVTSYSTEM_pDataBuf[entry];
    CHARACTER* kept = f != 0 ? gWalker[entry] : nullptr;
    const bool inPool = kept != nullptr && CHARSYSTEM_pPool != nullptr && kept >= CHARSYSTEM_pPool &&
                        kept < CHARSYSTEM_pPool + CHARSYSTEM_POOL_SIZE;
    if (inPool && gWalkerRow[entry] == row && kept->nSituation != CHAR_SITUATION_FREE) return kept;
    CHARACTER* c = CHARSYSTEM_FindByLocation(static_cast<int32_t>(x), static_cast<int32_t>(y));
    gWalker[entry] = c;
    gWalkerRow[entry] = row;
    return c;
}

// Pans the camera to a point; the finish form jumps there.
int32_t Pan(int32_t& f, int32_t x, int32_t y) {
    if (f == kFinish) {
        MAP_SetFocus(x, y);
        return EVTCMD_FINISHED;
    }
    if (f == 0)
        MAP_SetFocusMove(x, y, kPanSpeed);
    else if (MAP_bFocusMove != 0)
        MAP_MoveFocus();
    else
        f = kFinish;
    return EVTCMD_RUNNING;
}

int32_t Quake(int32_t entry, int32_t& f) {
    if (f == 0) {
        gQuakeX[entry] = MAP_nFocusX;
        gQuakeY[entry] = MAP_nFocusY;
        gQuakeSaved[entry] = true;
    }
    if (f == kFinish || f >= 6) {
        // A quake skipped before it started has no point to return to and leaves the camera alone.
        if (gQuakeSaved[entry]) MAP_SetFocus(gQuakeX[entry], gQuakeY[entry]);
        if (f == kFinish) {
            gQuakeSaved[entry] = false;
            return EVTCMD_FINISHED;
        }
        f = kFinish;
        return EVTCMD_RUNNING;
    }
    MAP_SetFocus(gQuakeX[entry] + kQuakeOffset[f][0], gQuakeY[entry] + kQuakeOffset[f][1]);
    return EVTCMD_RUNNING;
}

int32_t Dialogue(int32_t entry, int32_t& f, uint32_t p1, uint32_t p2, uint32_t p3, const char* text) {
    EVTSYSTEM_pTeller = Find(p1, p2);
    EVTSYSTEM_nSaveParam[0] = static_cast<int32_t>(p3);
    EVTSYSTEM_nSaveParam[1] = 2;
    // A text the table lacks could never be confirmed away: the dialogue ends at once.
    if (f == kFinish || (f == 0 && text == nullptr)) {
        ClearText();
        return EVTCMD_FINISHED;
    }
    if (f == 0) {
        EVTSYSTEM_nTextDataBuf = static_cast<uint8_t>(entry);
        EVTSYSTEM_pText = text;
        const bool portrait = CHARSYSTEM_FindPortrait(static_cast<int32_t>(p1), static_cast<int32_t>(p2)) >= 0;
        const int32_t width = GRPX_GetScreenWidth() - (portrait ? 199 : 50);
        const int32_t height = (GRPX_GetFontHeight(kEventText) + 1) * 3 - 2;
        TEXTCTRL2_Initialize(&EVTSYSTEM_TextCtrl);
        TEXTCTRL2_Set(&EVTSYSTEM_TextCtrl, text, width, height, 1, 0, 1, EventTextColour(), kEventText);
        EVTSYSTEM_nTextDisplayFrame = 0;
    }
    return EVTCMD_RUNNING;
}

int32_t Narration(int32_t entry, int32_t& f, const char* text) {
    EVTSYSTEM_nSaveParam[1] = 45;
    if (f == kFinish || (f == 0 && text == nullptr)) {
        ClearText();
        return EVTCMD_FINISHED;
    }
    int32_t& alpha = EVTSYSTEM_nSaveParam[0];
    if (f == 0) {
        alpha = 0;
        EVTSYSTEM_nTextDataBuf = static_cast<uint8_t>(entry);
        EVTSYSTEM_pText = text;
        TEXTCTRL2_Initialize(&EVTSYSTEM_TextCtrl);
        TEXTCTRL2_Set(&EVTSYSTEM_TextCtrl, text, kOverlayWidth, GRPX_GetScreenHeight(), 4, 1, 1, COLOR_nValue[0],
                      kEventText);
        EVTSYSTEM_nTextDisplayFrame = 0;
    } else if (f <= 2) {
        alpha = 50 * f;
    } else if (f <= 5) {
        // Shown whole until the confirm key moves the counter on to 6; the interpreter's count
        // brings it back to 3 each frame.
        alpha = 100;
        f = 2;
    } else if (f <= 10) {
        alpha = (10 - f) * 25;
    } else {
        f = kFinish;
    }
    return EVTCMD_RUNNING;
}

// Fill transparency moved by step a frame towards its end value; -1 once there.
int32_t Fill(int32_t& f, int32_t step, int32_t end) {
    if (f == kFinish) {
        EVTSYSTEM_nFillTrans = static_cast<int16_t>(end);
        return EVTCMD_FINISHED;
    }
    const int32_t trans = EVTSYSTEM_nFillTrans + step;
    if ((step > 0 && trans >= end) || (step < 0 && trans <= end)) {
        EVTSYSTEM_nFillTrans = static_cast<int16_t>(end);
        f = kFinish;
    } else {
        EVTSYSTEM_nFillTrans = static_cast<int16_t>(trans);
    }
    return EVTCMD_RUNNING;
}

int32_t Flash(int32_t& f, uint32_t p3) {
    if (f == kFinish) {
        EVTSYSTEM_nFillTrans = 100;
        return EVTCMD_FINISHED;
    }
    EVTSYSTEM_nFillColor = Colour(p3);
    EVTSYSTEM_nFillTrans = 0;
    if (f >= kFlashFrames - 1) f = kFinish;
    return EVTCMD_RUNNING;
}

void ShowJoined(CHARACTER* c) {
    const char* format = UI_GetTableText(EXCELDATA_TEXTDATABASE, kJoinedText);
    if (format == nullptr) return;
    char text[256];
    const UTIL_FORMATARG name = UTIL_TextArg(CHAR_GetName(c));
    UTIL_FormatArgs(text, sizeof text, format, &name, 1);
    POPUPMSG_Create(text, 1, POPUPMSG_TYPE_OK, POPUPMSG_DISPLAY_PLAIN);
}

int32_t JoinParty(int32_t& f, uint32_t p1, uint32_t p2, uint32_t p3) {
    if (f == kFinish) return EVTCMD_FINISHED;
    if (f == 0) {
        CHARACTER* c = EVTSYSTEM_FindCharacter(p1, p2);
        if (c == nullptr) return EVTCMD_FINISHED;
        if (PARTY_IncludeEvent(c) != 0) {
            CHAR_SetSituation(c, CHAR_SITUATION_ACTIVE);
            if (p3 == 1) ShowJoined(c);
        }
    }
    f = kFinish;
    return EVTCMD_RUNNING;
}

int32_t MapChange(uint32_t p1, uint32_t p2) {
    if (MAP_nID != -1) GAME_ChangeMap();
    MAP_Load(p2);
    if (MAP_nID < 0) {
        // A map that cannot be loaded stops the game on the error screen; nothing more of the
        // script runs on the missing map.
        char problem[48];
        std::snprintf(problem, sizeof problem, "map %u could not be loaded", static_cast<unsigned>(p2));
        EVTSYSTEM_nState = 0;
        GAMELOADER_StopOnFile("map.dat", problem);
        return EVTCMD_END_FRAME;
    }
    HATESYSTEM_Initialize();
    if (Skipping()) EVTSYSTEM_SetState(kSkipCutPhase);
    CHARSYSTEM_LoadResourceAll();
    if (p1 != 1) return EVTCMD_FINISHED;
    const uint8_t* map = MAPINFOBASE_GetRow(static_cast<int32_t>(p2));
    const char* name = map != nullptr ? MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(map))) : nullptr;
    if (name != nullptr) INSTANTMSGSYSTEM_Add(INSTANTMSG_MAPNAME, name, 0, 0, 5, 30, 0, nullptr);
    return EVTCMD_FINISHED;
}

int32_t Jump(uint32_t p2) {
    const bool skipping = Skipping();
    EVTSYSTEM_UnloadEvent();
    const int32_t event = static_cast<int32_t>(p2);
    if (EVTSYSTEM_LoadEvent(event) != 0) {
        if (skipping) SURFACE_Command(SURFACE_OFF, 0, 0);
        EVTSYSTEM_SetState(kRunningPhase);
        return EVTCMD_END_FRAME;
    }
    // No such event: the jump is done and the old script goes on (still behind the black screen
    // when it is being skipped).
    if (EXCELDATA_GetRow(EXCELDATA_EVTINFOBASE, event) == nullptr) return EVTCMD_FINISHED;
    // The event exists but its commands leave the table: the interpreter already stands on it, and
    // it ends as if its script were over; nothing past the table is read.
    if (skipping) SURFACE_Command(SURFACE_OFF, 0, 0);
    EVTSYSTEM_nDataCount = EVTSYSTEM_nIndex;
    return EVTCMD_END_FRAME;
}

int32_t PortraitOverlay(int32_t f, uint32_t p1, uint32_t p2, uint32_t p3) {
    if (f == kFinish) return EVTCMD_FINISHED;
    const int32_t portrait = CHARSYSTEM_FindPortrait(static_cast<int32_t>(p1), static_cast<int32_t>(p2));
    if (portrait < 0) return EVTCMD_FINISHED;
    auto* info = static_cast<PortraitInfo*>(MEM_Malloc(sizeof(PortraitInfo)));
    if (info == nullptr) return EVTCMD_RUNNING;  // tried again next frame
    info->nIndex = static_cast<uint32_t>(portrait);
    info->bLeft = (p3 & 0xFFu) == 0 ? 1 : 0;
    const EventObject object{EVENTOBJECT_LAYER_PORTRAIT, 0, static_cast<uint16_t>((p3 >> 8) & 0xFFu), info,
                             PortraitInfo_Process, PortraitInfo_Destroy};
    if (EventObjectSystem_Add(&object) == 0) MEM_Free(info);
    return EVTCMD_FINISHED;
}

int32_t TextOverlay(int32_t f, uint32_t p1, uint32_t p2, uint32_t p3, const char* text) {
    if (f == kFinish || text == nullptr) return EVTCMD_FINISHED;
    auto* info = static_cast<TextInfo*>(MEM_Malloc(sizeof(TextInfo)));
    if (info == nullptr) return EVTCMD_RUNNING;  // tried again next frame
    const int32_t slot = TEXTCTRLSYSTEM2_Allocate();
    TEXTCTRL2* control = TEXTCTRLSYSTEM2_Get(slot);
    if (control == nullptr) {
        TEXTCTRLSYSTEM2_Free(slot);
        MEM_Free(info);
        return EVTCMD_RUNNING;
    }
    const uint32_t colour = p1 == 0 ? GRP_GetPixelFromRGB(0, 0, 0) : p1 == 1 ? GRP_GetPixelFromRGB(255, 255, 255) : p1;
    TEXTCTRL2_Set(control, text, kOverlayWidth, GRPX_GetScreenHeight(), kOverlayLineGap, 1, 1, colour, kEventText);
    const int32_t height = control->nLineCount * (kOverlayLineGap + kLinePitch) - kOverlayLineGap;
    info->nCtrl = static_cast<uint32_t>(slot);
    info->x = info->y = 0;
    TextInfo_GetCoord(static_cast<int32_t>((p3 >> 8) & 0xFFu), static_cast<int32_t>(p3 & 0xFFu), control->nWidth,
                      height, &info->x, &info->y);
    const EventObject object{EVENTOBJECT_LAYER_TEXT, 0, static_cast<uint16_t>(p2), info, TextInfo_Process,
                             TextInfo_Destroy};
    if (EventObjectSystem_Add(&object) == 0) {
        TEXTCTRLSYSTEM2_Free(slot);
        MEM_Free(info);
    }
    return EVTCMD_FINISHED;
}

void ExitMenuAnswer(uint64_t param) { EVTSYSTEM_ExitMenu(static_cast<int32_t>(param)); }

int32_t SaveAndExitQuestion(int32_t& f, const char* text) {
    if (f == kFinish) return EVTCMD_FINISHED;
    if (f == 0) {
        if ((APPINFO_nEtcInfo & kEndingReached) == 0) {
            APPINFO_nEtcInfo = static_cast<uint8_t>(APPINFO_nEtcInfo | kEndingReached);
            APPINFO_Save();
        }
        POPUPMSG_CreateYesNO(text, 0, POPUPMSG_DISPLAY_PLAIN, ExitMenuAnswer, nullptr, 0);
    }
    f = kFinish;
    return EVTCMD_RUNNING;
}

void PlayMusic(uint32_t p2) {
    SOUNDSYSTEM_SetBGM(static_cast<int32_t>(p2), 0);
    MAP_nBGM = static_cast<int32_t>(p2);
    SOUNDSYSTEM_PlayBGM_IPHONE(static_cast<int32_t>(p2));
}

void StopMusic() {
    SOUNDSYSTEM_StopAll();
    MAP_nBGM = -1;
}

// Command 9: the quest moves to state p1, and the command is done on its next run.
int32_t QuestState(int32_t& f, uint32_t p1, uint32_t p2) {
    if (f == kFinish) return EVTCMD_FINISHED;
    if (EXCELDATA_GetRow(EXCELDATA_QUESTINFOBASE, static_cast<int32_t>(p2)) == nullptr) return EVTCMD_FINISHED;
    QUESTSYSTEM_ChangeQuestState(static_cast<int32_t>(p2), static_cast<int32_t>(p1));
    f = kFinish;
    return EVTCMD_RUNNING;
}

// Command 17: count units of the item go to the inventory with a message naming it; without room
// they are laid at the main player's feet, without a message.
void GiveItem(uint32_t count, uint32_t id) {
    if (count == 0) return;
    const auto item = static_cast<int32_t>(id), n = static_cast<int32_t>(count);
    if (INVEN_SaveItemData(item, n) == 0) {
        if (PLAYER_pMainPlayer != nullptr) MAPITEMSYSTEM_CreateItem(item, n, PLAYER_pMainPlayer->x, PLAYER_pMainPlayer->y);
        return;
    }
    // The table text is a format: it goes through the bounded formatter, never as a format of its own.
    const char* format = UI_GetTableText(EXCELDATA_TEXTDATABASE, kReceivedText);
    const char* name = ITEMSYSTEM_GetSimpleName(item);
    if (format == nullptr) return;
    char text[256];
    const UTIL_FORMATARG arg = UTIL_TextArg(name != nullptr ? name : "");
    UTIL_FormatArgs(text, sizeof text, format, &arg, 1);
    POPUPMSG_Create(text, 1, POPUPMSG_TYPE_OK, POPUPMSG_DISPLAY_PLAIN);
}

// Command 68: p2 not 0 takes p3 units of that item; p2 = 0 takes p3 money, all of it when less is held.
void TakeItem(uint32_t id, uint32_t count) {
    const auto n = static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX));
    if (id != 0) {
        INVEN_RemoveItemData(static_cast<int32_t>(id), n);
    } else if (INVEN_GetMoney() <= count) {
        INVEN_SetMoney(0);
    } else {
        INVEN_MinusMoney(count);
    }
}

// Command 47: a new item on the ground at the tile's centre.
void LayItem(uint32_t id, uint32_t p3) {
    if (ITEM* item = ITEMSYSTEM_CreateItem(id); item != nullptr) MAPITEMSYSTEM_Add(item, TileX(p3), TileY(p3));
}

// The item id of commands 57 and 58 for the character: item 668 stands for its class's version.
uint32_t ClassItem(const CHARACTER* c, uint32_t id) {
    if (id != kClassItem) return id;
    if (c->nClass == 3) return kClassItem3;
    if (c->nClass == 4 || c->nClass == 5) return kClassItem45;
    return id;
}

bool Bound(const ITEM* item) {
    return (ITEMDATABASE_GetFlag6(static_cast<int32_t>(ITEM_GetItemData(item))) & ITEMDATA_FLAG6_FIXED) != 0;
}

// Command 57: a new item put on in its class's slot; what the slot held goes to the inventory, or
// to the ground at the character when there is no room. Nothing is made when the class names no
// equipment slot or the slot holds a bound item that cannot come off.
void Equip(CHARACTER* c, uint32_t p3) {
    if (c == nullptr) return;
    const uint32_t id = ClassItem(c, p3);
    if (id > INT32_MAX || ITEMDATABASE_GetRow(static_cast<int32_t>(id)) == nullptr) return;
    const uint8_t* itemClass = ITEMCLASSBASE_GetRow(ITEMDATABASE_GetClass(static_cast<int32_t>(id)));
    if (itemClass == nullptr) return;
    const int32_t slot = MEM_ReadUint8(itemClass + 4);
    if (slot >= CHAR_EQUIP_COUNT) return;
    if (ITEM* old = c->pEquip[slot]; old != nullptr) {
        if (Bound(old)) return;
        if (!CHAR_UnequipItemToInven(c, slot)) {
            CHAR_ResetEquipItem(c, slot);
            MAPITEMSYSTEM_Add(old, c->x, c->y);
        }
    }
    ITEM* item = ITEMSYSTEM_CreateItem(id);
    if (item == nullptr) return;
    CHAR_SetEquipItem(c, slot, item);
    // Should the slot not have taken it, the record goes back to the pool.
    if (c->pEquip[slot] != item) ITEMPOOL_Free(item);
}

// Command 58: every equipped item of the id is taken off and freed.
void Unequip(CHARACTER* c, uint32_t p3) {
    if (c == nullptr) return;
    const uint32_t id = ClassItem(c, p3);
    for (int32_t slot = 0; slot < CHAR_EQUIP_COUNT; ++slot) {
        ITEM* item = c->pEquip[slot];
        if (item == nullptr || ITEM_GetItemData(item) != id) continue;
        CHAR_ResetEquipItem(c, slot);
        ITEMPOOL_Free(item);
    }
}

// Command 64: the character's name is shown again.
void ShowName(uint32_t kind, uint32_t id) {
    const int32_t entry = NAMEHIDESYSTEM_Find(static_cast<int32_t>(kind), static_cast<int32_t>(id));
    if (entry >= 0) NAMEHIDESYSTEM_RemoveSlot(entry);
}

// Command 35: the character's placement record is dropped.
void RemovePlacement(uint32_t kind, uint32_t id) {
    CHARLOCSYSTEM_RemoveSlot(CHARLOCSYSTEM_Find(static_cast<int32_t>(kind), static_cast<int32_t>(id)));
}

}  // namespace

int32_t EVTSYSTEM_RunCommand(int32_t entry, uint32_t op, uint32_t p1, uint32_t p2, uint32_t p3, const char* text) {
    if (entry < 0 || entry >= EVTSYSTEM_BLOCK_SIZE) return EVTCMD_FINISHED;
    int32_t& f = EVTSYSTEM_nDataBufFrame[entry];
    if (f == 0) gQuakeSaved[entry] = false;
    const bool skipping = Skipping();
    CHARACTER* c = nullptr;
    switch (op) {
    case 0:  // placed, appearing
        PlaceOnTile(EVTSYSTEM_FindCharacterSure(p1, p2), p3, AppearSituation());
        return EVTCMD_FINISHED;
    case 1:  // turns
        if (p3 <= static_cast<uint32_t>(UTIL_DIR_RIGHT)) CHAR_SetDirection(EVTSYSTEM_FindCharacter(p1, p2), static_cast<int32_t>(p3));
        return EVTCMD_FINISHED;
    case 2: return Dialogue(entry, f, p1, p2, p3, text);
    case 3: return Walk(f, EVTSYSTEM_FindCharacterSure(p1, p2), p3);
    case 4:  // the camera follows the character while it moves
        if ((c = Find(p1, p2)) != nullptr) EVTSYSTEM_pFocusChar = c;
        return EVTCMD_FINISHED;
    case 5: MAP_SetFocus(TileX(p3), TileY(p3)); return EVTCMD_FINISHED;
    case 6: return Pan(f, TileX(p3), TileY(p3));
    case 7:
        if ((c = Find(p1, p2)) != nullptr) MAP_SetFocus(c->x, c->y);
        return EVTCMD_FINISHED;
    case 8:
        if ((c = Find(p1, p2)) == nullptr) return EVTCMD_FINISHED;
        return Pan(f, c->x, c->y);
    case 9: return QuestState(f, p1, p2);
    case 10: return MapChange(p1, p2);
    case 11:
        EVTSYSTEM_nFillTrans = static_cast<int16_t>(std::min<uint32_t>(p1, 100));
        EVTSYSTEM_nFillColor = Colour(p3);
        return EVTCMD_FINISHED;
    case 12: return Fill(f, kFillStep, 100);
    case 13:
        EVTSYSTEM_nFillColor = Colour(p3);
        return Fill(f, -kFillStep, 0);
    case 14:  // waits p3 frames
        return f == kFinish || f >= static_cast<int32_t>(p3) ? EVTCMD_FINISHED : EVTCMD_RUNNING;
    case 15:
        if (const uint8_t* tip = p3 <= 0xFFFFu ? EXCELDATA_GetRowSized(EXCELDATA_TIPBASE, static_cast<int32_t>(p3), 2)
                                               : nullptr;
            tip != nullptr) {
            if (const char* t = MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(tip))); t != nullptr)
                INSTANTMSGSYSTEM_Add(INSTANTMSG_BANNER, t, 0, 0, 0, 60, 0, nullptr);
        }
        return EVTCMD_FINISHED;
    case 16:
        if ((c = EVTSYSTEM_FindCharacterSure(p1, p2)) != nullptr && text != nullptr)
            INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, text, 0, 0, 0, 30, 0, c);
        return EVTCMD_FINISHED;
    case 17: GiveItem(p1, p2); return EVTCMD_FINISHED;
    case 18: return JoinParty(f, p1, p2, p3);
    case 19:
    case 20: return EVTCMD_FINISHED;  // block brackets, consumed when the block loads
    case 21:
        if ((c = Find(p1, p2)) != nullptr) CHAR_AddEffect(c, c, static_cast<int32_t>(p3));
        return EVTCMD_FINISHED;
    case 22:
        if ((c = Find(p1, p2)) != nullptr) CHAR_RemoveEffect(c, static_cast<int32_t>(p3));
        return EVTCMD_FINISHED;
    case 23:
        if ((c = Find(p1, p2)) != nullptr) {
            ACT* act = p3 == static_cast<uint32_t>(kActDefaultAttack) ? CHAR_GetDefaultAttack(c) : CHAR_FindAction(c, static_cast<int32_t>(p3));
            CHAR_SetActionAndStand(c, act, c->pTarget);
        }
        return EVTCMD_FINISHED;
    case 24:  // vanishes
        if ((c = Find(p1, p2)) != nullptr) {
            if (skipping)
                CHARSYSTEM_Remove(c);
            else
                CHAR_SetSituation(c, CHAR_SITUATION_VANISHING);
        }
        return EVTCMD_FINISHED;
    case 25:
        if ((c = Find(p1, p2)) != nullptr) {
            CHARACTER* holder = CHARSYSTEM_FindByLocation(TileX(p3), TileY(p3));
            if (holder != nullptr) HATESYSTEM_Add(holder, c, kHateOnCommand);
        }
        return EVTCMD_FINISHED;
    case 26:
        PlaceOnTile(CHARSYSTEM_Produce(static_cast<int32_t>(p1), static_cast<int32_t>(p2)), p3, AppearSituation());
        return EVTCMD_FINISHED;
    case 27: {
        const int32_t result = Walk(f, WalkerAt(entry, f, p1, p2), p3);
        if (result == EVTCMD_FINISHED) gWalker[entry] = nullptr;
        return result;
    }
    case 28:
    case 29: return EVTCMD_FINISHED;
    case 30:  // transformation
        if ((c = CHARSYSTEM_Produce(static_cast<int32_t>(p1), static_cast<int32_t>(p2))) != nullptr &&
            EVTSYSTEM_pObject != nullptr) {
            CHARACTER* old = EVTSYSTEM_pObject;
            c->x = static_cast<int16_t>(old->x + 3);
            c->y = static_cast<int16_t>(old->y + 3);
            c->nDir = old->nDir;
            // The old form leaves the pool; nothing may point at its record afterwards.
            EVTSYSTEM_pObject = nullptr;
            CHARSYSTEM_Die(old);
        }
        return EVTCMD_FINISHED;
    case 31: QUESTSYSTEM_OnEvent(kNpcTaskDone, p2, p3); return EVTCMD_FINISHED;
    case 32:
        if ((c = EVTSYSTEM_FindCharacter(p1, p2)) != nullptr) PARTY_ExcludeEvent(c);
        return EVTCMD_FINISHED;
    case 33:
        EVTSYSTEM_nObjectType = static_cast<int8_t>(p1);
        EVTSYSTEM_nObjectID = static_cast<int16_t>(p2);
        return EVTCMD_FINISHED;
    case 34:  // the object character stands on map p2, tile p3, in act p1
        CHARLOCSYSTEM_Add(EVTSYSTEM_nObjectType, EVTSYSTEM_nObjectID, static_cast<int32_t>(p2),
                          static_cast<int32_t>((p3 >> 8) & 0xFFu), static_cast<int32_t>(p3 & 0xFFu),
                          static_cast<int32_t>(p1));
        return EVTCMD_FINISHED;
    case 35: RemovePlacement(p1, p2); return EVTCMD_FINISHED;
    case 36: return Quake(entry, f);
    case 37: CHARSYSTEM_RemoveByID(static_cast<int32_t>(p1), static_cast<int32_t>(p2)); return EVTCMD_FINISHED;
    case 38:
        MAPTRASHSYSTEM_Add(static_cast<int32_t>(p3), static_cast<int32_t>(p1), static_cast<int32_t>(p2));
        return EVTCMD_FINISHED;
    case 39:
        MAPTRASHSYSTEM_Remove(static_cast<int32_t>(p3), static_cast<int32_t>(p1), static_cast<int32_t>(p2));
        return EVTCMD_FINISHED;
    case 40:
        if ((c = Find(p1, p2)) != nullptr) CHARSYSTEM_Remove(c);
        return EVTCMD_FINISHED;
    case 41:
    case 43:
        PlaceOnTile(EVTSYSTEM_FindCharacterSure(p1, p2), p3, CHAR_SITUATION_ACTIVE);
        return EVTCMD_FINISHED;
    case 42:
        PlaceOnTile(CHARSYSTEM_Produce(static_cast<int32_t>(p1), static_cast<int32_t>(p2)), p3, CHAR_SITUATION_ACTIVE);
        return EVTCMD_FINISHED;
    case 44: return Jump(p2);
    case 45: return Narration(entry, f, text);
    case 46: return Flash(f, p3);
    case 47: LayItem(p2, p3); return EVTCMD_FINISHED;
    case 48:
        c = EVTSYSTEM_FindCharacterSure(p1, p2);
        if (c != nullptr && f == 0 && PLAYER_pMainPlayer != nullptr) {
            c->x = PLAYER_pMainPlayer->x;
            c->y = PLAYER_pMainPlayer->y;
        }
        return Walk(f, c, p3);
    case 49:  // the character becomes the main player
        if ((c = EVTSYSTEM_FindCharacter(p1, p2)) != nullptr) {
            CHARACTER* old = PLAYER_pMainPlayer;
            if (old != nullptr && old != c) {
                PARTY_ExcludeEvent(old);
                CHARSYSTEM_Remove(old);
            }
            PLAYER_SetMainPlayer(c);
        }
        return EVTCMD_FINISHED;
    case 50: MAP_SetEffect(1); return EVTCMD_FINISHED;
    case 51: MAP_SetEffect(0); return EVTCMD_FINISHED;
    case 52: CHOICE_nID = static_cast<int32_t>(p1); return EVTCMD_FINISHED;  // asked when the event ends
    case 54:  // the party is stored and taken off the map for the scene
        MERCENARYSYSTEM_SetEventBlockOn();
        PLAYER_SetMainPlayer(nullptr);
        return EVTCMD_FINISHED;
    case 55:  // the stored party comes back
        PLAYER_SetMainPlayer(nullptr);
        MERCENARYSYSTEM_SetEventBlockOff();
        return EVTCMD_FINISHED;
    case 57: Equip(EVTSYSTEM_FindCharacter(p1, p2), p3); return EVTCMD_FINISHED;
    case 58: Unequip(EVTSYSTEM_FindCharacter(p1, p2), p3); return EVTCMD_FINISHED;
    case 53:
        if ((c = EVTSYSTEM_FindCharacter(p1, p2)) != nullptr) c->nSide = static_cast<uint8_t>(p3);
        return EVTCMD_FINISHED;
    case 56:
        if ((c = EVTSYSTEM_FindCharacter(p1, p2)) != nullptr)
            CHAR_AddLife(c, static_cast<int32_t>(-std::min<int64_t>(p3, INT32_MAX)));
        return EVTCMD_FINISHED;
    case 59:  // tint on
        EVTSYSTEM_nDisplayColor = static_cast<int32_t>(Colour(p3));
        EVTSYSTEM_nDisplayAlpha = static_cast<uint8_t>(std::min<uint32_t>(p2, 100));
        return EVTCMD_FINISHED;
    case 60:
        EVTSYSTEM_nDisplayColor = -1;
        EVTSYSTEM_nDisplayAlpha = 0;
        return EVTCMD_FINISHED;
    case 61: PlayMusic(p2); return EVTCMD_FINISHED;
    case 62: StopMusic(); return EVTCMD_FINISHED;
    case 63: NAMEHIDESYSTEM_Add(static_cast<int32_t>(p1), static_cast<int32_t>(p2)); return EVTCMD_FINISHED;
    case 64: ShowName(p1, p2); return EVTCMD_FINISHED;
    case 65: EVTSYSTEM_SetEventState(static_cast<int32_t>(p2), static_cast<int32_t>(p1)); return EVTCMD_FINISHED;
    case 66:
        for (int32_t i = 0; i < PARTY_SIZE; ++i) {
            if (CHARACTER* member = PARTY_GetMember(i); member != nullptr)
                CHAR_CreateBuff(member, member, static_cast<int32_t>(p2), static_cast<int32_t>(p1));
        }
        return EVTCMD_FINISHED;
    case 67:
        if ((c = EVTSYSTEM_FindCharacter(p1, p2)) != nullptr && PLAYER_pMainPlayer != nullptr && c != PLAYER_pMainPlayer)
            CHAR_SetLevel(c, std::max(PLAYER_pMainPlayer->nLevel - 2, 1));
        return EVTCMD_FINISHED;
    case 68: TakeItem(p2, p3); return EVTCMD_FINISHED;
    case 69: PlaceOnTile(PLAYER_pMainPlayer, p3, CHAR_SITUATION_ACTIVE); return EVTCMD_FINISHED;
    case 70: PlaceOnTile(CHARSYSTEM_ProduceRandomBoss(), p3, CHAR_SITUATION_ACTIVE); return EVTCMD_FINISHED;
    case 71: return PortraitOverlay(f, p1, p2, p3);
    case 72: return TextOverlay(f, p1, p2, p3, text);
    case 73:  // camera drift on
        MAP_SetFocus(TileX(p3), TileY(p3));
        EVTSYSTEM_FocusInfo.nDirection = static_cast<uint16_t>(p1);
        EVTSYSTEM_FocusInfo.bOn = 1;
        return EVTCMD_FINISHED;
    case 74: EVTSYSTEM_FocusInfo.bOn = 0; return EVTCMD_FINISHED;
    case 75: return SaveAndExitQuestion(f, text);
    case 76:
        PlayMusic(p2);
        EVTSYSTEM_nEventBGM = p2 <= INT8_MAX ? static_cast<int8_t>(p2) : static_cast<int8_t>(-1);
        return EVTCMD_FINISHED;
    case 77:
        StopMusic();
        EVTSYSTEM_nEventBGM = -1;
        return EVTCMD_FINISHED;
    default: return EVTCMD_FINISHED;
    }
}

void EVTSYSTEM_ExitMenu(int32_t) { GAMESTATE_SetState(kMainMenuState); }
