/*
 * Runs scripted events: each EVTINFOBASE row pairs a list of conditions with a range of
 * EVENTDATABASE command rows, and one bit per event records which have run. The checks scan the
 * events not yet done for one whose conditions all hold under a trigger. SetReady then loads its
 * commands, switches the game to the event state and moves to phase 1. Process, called each frame,
 * steps through the phases: opening, framing in, command blocks, framing out, party return and
 * end, with 7 to 9 for skipping behind a black screen. SetState stores a phase and runs its entry
 * work.
 */
#include "world/s_event.h"

#include <cstring>

#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "character/s_character_move.h"
#include "character/s_character_process.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "character/s_hate.h"
#include "character/s_act.h"
#include "engine/i_exceldata.h"
#include "engine/i_game.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_sound.h"
#include "engine/i_util.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_choice.h"
#include "gamestate/state_game.h"
#include "ui/s_ui_surface.h"
#include "world/s_map.h"
#include "world/s_mapdraw.h"
#include "world/s_mapview.h"
#include "world/s_mercenary_system.h"
#include "world/s_party.h"
#include "world/s_player.h"
#include "world/s_quest.h"

int32_t EVTSYSTEM_nState;
int32_t EVTSYSTEM_nID;
int32_t EVTSYSTEM_nIndex;
int32_t EVTSYSTEM_nDataCount;
const uint8_t* EVTSYSTEM_pDataBuf[EVTSYSTEM_BLOCK_SIZE];
int32_t EVTSYSTEM_nDataBufFrame[EVTSYSTEM_BLOCK_SIZE];
int32_t EVTSYSTEM_nDataBufSize;
uint8_t EVTSYSTEM_nInfo;
int8_t EVTSYSTEM_nObjectType;
int16_t EVTSYSTEM_nObjectID;
CHARACTER* EVTSYSTEM_pObject;
CHARACTER* EVTSYSTEM_pFocusChar;
EVTFOCUSINFO EVTSYSTEM_FocusInfo;
int8_t EVTSYSTEM_nEventBGM = -1;
int16_t EVTSYSTEM_nFillTrans = 100;
uint32_t EVTSYSTEM_nFillColor = 0xFFFFFFFFu;
int32_t EVTSYSTEM_nDisplayColor = -1;
uint8_t EVTSYSTEM_nDisplayAlpha = 100;
const char* EVTSYSTEM_pText;
CHARACTER* EVTSYSTEM_pTeller;
TEXTCTRL2 EVTSYSTEM_TextCtrl;
uint8_t EVTSYSTEM_nTextDataBuf;
uint32_t EVTSYSTEM_nTextDisplayFrame;
int32_t EVTSYSTEM_nSaveParam[2];
uint8_t* EVTSYSTEM_pEventState;
int32_t EVTSYSTEM_nEventStateSize;

namespace {

// EVTINFOBASE: first condition row, condition count, first command row, command count, flags.
constexpr int32_t kInfoSize = 8;
// Flags at EVTINFOBASE +7. 1 forbids skipping. 2 leaves the scene as it is, with no framing,
// hiding or revival. 4 lets the event run again because its done bit is never set. 8 keeps it from
// being found as a talk event.
constexpr uint32_t kFlagNoSkip = 0x01, kFlagInPlace = 0x02, kFlagRepeat = 0x04, kFlagNotTalk = 0x08;
// EVTCONDBASE: kind, parameter, value.
constexpr int32_t kCondSize = 6;
// Kind 5 has no case, so it fails every check.
enum { kCondArea = 0, kCondDone = 1, kCondQuest = 2, kCondTalk = 3, kCondDeath = 4, kCondLife = 6, kCondKey = 7,
       kCondChoice = 8 };
// EVTCMDBASE +0: bit 1 skipping applies, bit 0 the finish form still runs.
constexpr uint32_t kCmdSkipped = 0x02, kCmdRunsSkipped = 0x01;
// Commands 19 and 20 open and close a block whose rows run together each frame. They are never run
// as commands themselves.
constexpr uint32_t kOpOpenBlock = 19, kOpCloseBlock = 20;

// Trigger 3 (after an event) matches none of the trigger-bound kinds, so only events made of area,
// done and quest conditions start from it.
enum { kTriggerTalk = 1, kTriggerAfter = 3, kTriggerLife = 4, kTriggerKey = 5, kTriggerDeath = 6, kTriggerChoice = 7 };
constexpr int32_t kNpcKind = 2;
// Indices into KEYSET_nData for the confirm and skip keys.
constexpr int32_t kConfirmRole = 4, kSkipRole = 22;
constexpr int32_t kDialogueOp = 2, kNarrationOp = 45;
constexpr uint32_t kConfirmWait = 7;     // frames the whole dialogue shows before a press turns it
constexpr int32_t kNarrationFadeOut = 6; // narration frame at which the fade-out starts
constexpr int32_t kReviveShare = 10;
constexpr uint32_t kBlack = 0;
// Event ids whose end makes EnterEnd autosave.
constexpr int32_t kSavingEvents[] = {415, 416};
constexpr int32_t kStandAct = 0, kWalkAct = 1;
constexpr int32_t kFirstMercenarySlot = 1, kLastMercenarySlot = 14;
constexpr uint8_t kSlotUsed = 0x01, kSlotFixed = 0x02;
// The game state entered after an event while a choice is pending (CHOICE_nID >= 0).
constexpr int32_t kChoiceState = 38;

// Row offsets: +0 first condition row (16 bits), +2 condition count (8 bits), +3 first command row
// (16 bits), +5 command count (16 bits), +7 flags.
const uint8_t* InfoRow(int32_t event) { return EXCELDATA_GetRowSized(EXCELDATA_EVTINFOBASE, event, kInfoSize); }

uint32_t InfoFlags(int32_t event) {
    const uint8_t* row = InfoRow(event);
    return row != nullptr ? MEM_ReadUint8(row + 7) : 0;
}

// This reads the flags of the event named by EVTSYSTEM_nID, that is, the one loaded or last run.
bool InPlace() { return (InfoFlags(EVTSYSTEM_nID) & kFlagInPlace) != 0; }
bool Skipping() { return (EVTSYSTEM_nInfo & EVTSYSTEM_INFO_SKIP) != 0; }

struct Condition {
    uint32_t kind, p, v;
};

// Condition i of the event's list; false when the row lies outside EVTCONDBASE.
bool ReadCondition(const uint8_t* info, uint32_t i, Condition* out) {
    // Condition rows start at the 16-bit index at info +0. Each row holds the kind at +0, the
    // parameter at +1 and a 32-bit value at +2.
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_EVTCONDBASE, static_cast<int32_t>(MEM_ReadUint16(info) + i),
                                               kCondSize);
    if (row == nullptr) return false;
    out->kind = MEM_ReadUint8(row);
    out->p = MEM_ReadUint8(row + 1);
    out->v = MEM_ReadUint32(row + 2);
    return true;
}

bool Used(const CHARACTER* ch) { return ch->nSituation != CHAR_SITUATION_FREE; }
bool Dead(const CHARACTER* ch) {
    // Zero or less life counts as dead in any situation, as do both dying situations.
    return ch->nSituation == CHAR_SITUATION_DYING || ch->nSituation == CHAR_SITUATION_DEAD_MEMBER || ch->nLife <= 0;
}
// A character with no action counts as standing.
int32_t ActID(const CHARACTER* ch) { return ch->pAction != nullptr ? ch->pAction->nID : kStandAct; }

template <typename F>
void ForEachUsed(F f) {
    // Without the character pool nothing is visited.
    if (CHARSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        if (Used(ch)) f(ch);
    }
}

// Every party member other than the main player.
template <typename F>
void ForEachFollower(F f) {
    for (int32_t i = 0; i < PARTY_SIZE; ++i) {
        CHARACTER* ch = PARTY_GetMember(i);
        if (ch != nullptr && ch != PLAYER_pMainPlayer) f(ch);
    }
}

void FreeEffects(CHARACTER* ch) {
    EFFECTPOOL_FreeList(ch->pEffectList);
    ch->pEffectList = nullptr;
}

// Every slot is cleared, not only the used ones, so no row pointer from the previous block
// survives into the next.
void EmptyBlock() {
    for (int32_t i = 0; i < EVTSYSTEM_BLOCK_SIZE; ++i) {
        EVTSYSTEM_pDataBuf[i] = nullptr;
        EVTSYSTEM_nDataBufFrame[i] = 0;
    }
    EVTSYSTEM_nDataBufSize = 0;
}

// Whether the area condition holds: the current map and the active player's tile in the rectangle.
bool InArea(uint32_t map, uint32_t v) {
    const CHARACTER* p = PLAYER_pActivePlayer;
    if (MAP_nID < 0 || static_cast<uint32_t>(MAP_nID) != map || p == nullptr) return false;
    // Positions are shifted right by 4 into tiles. The value packs x1, y1, x2 and y2 from the top
    // byte down, and the bounds are inclusive: 0x02030A0B covers tiles 2 to 10 across and 3 to 11
    // down.
    const int32_t tx = p->x >> 4, ty = p->y >> 4;
    const int32_t x1 = static_cast<int32_t>(v >> 24), y1 = static_cast<int32_t>((v >> 16) & 0xFF);
    const int32_t x2 = static_cast<int32_t>((v >> 8) & 0xFF), y2 = static_cast<int32_t>(v & 0xFF);
    return tx >= x1 && tx <= x2 && ty >= y1 && ty <= y2;
}

bool QuestStateAllowed(uint32_t mask, uint32_t quest) {
    // The parameter is a mask of accepted quest states: 0x06 accepts states 1 and 2. States of 8
    // and above never match.
    if (QUESTSYSTEM_pState == nullptr || quest >= QUESTINFOBASE_nRecordCount) return false;
    const uint32_t state = QUESTSYSTEM_pState[quest];
    return state < 8 && ((mask >> state) & 1u) != 0;
}

// Kinds that hold whatever the trigger: area, done bit and quest state.
bool HoldsAlways(const Condition& c) {
    switch (c.kind) {
    case kCondArea: return InArea(c.p, c.v);
    // For a done condition, the parameter is the wanted bit (0 or 1) and the value is the event
    // id. Values above 0x7FFFFFFF fail.
    case kCondDone: return c.v <= 0x7FFFFFFFu && static_cast<uint32_t>(EVTSYSTEM_GetEventState(static_cast<int32_t>(c.v))) == c.p;
    case kCondQuest: return QuestStateAllowed(c.p, c.v);
    default: return false;
    }
}

// The opening, command-run and closing phases that wait for a fade: over when no fade in or out
// runs (the sub-state is not processed while one does).
bool FadeOver() { return SURFACE_CheckProcess() == 0; }

// Loads the next block: one command, or the rows of a 19 ... 20 bracket up to eight.
void LoadBlock() {
    // Outside a bracket, one command is loaded and the loop stops at once. Inside a bracket, rows
    // are added until the closing 20. A full block stops before the row, leaving it for the next
    // load.
    bool open = false;
    EmptyBlock();
    while (EVTSYSTEM_nIndex < EVTSYSTEM_nDataCount) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_EVENTDATABASE, EVTSYSTEM_nIndex, EVTSYSTEM_ROW_SIZE);
        if (row == nullptr) {
            // Nothing past the table is read: the script ends here.
            EVTSYSTEM_nIndex = EVTSYSTEM_nDataCount;
            break;
        }
        const uint32_t op = MEM_ReadUint8(row);
        if (op == kOpOpenBlock || op == kOpCloseBlock) {
            open = op == kOpOpenBlock;
            ++EVTSYSTEM_nIndex;
        } else {
            if (EVTSYSTEM_nDataBufSize == EVTSYSTEM_BLOCK_SIZE) break;
            EVTSYSTEM_pDataBuf[EVTSYSTEM_nDataBufSize] = row;
            EVTSYSTEM_nDataBufFrame[EVTSYSTEM_nDataBufSize] = 0;
            ++EVTSYSTEM_nDataBufSize;
            ++EVTSYSTEM_nIndex;
        }
        if (!open) break;
    }
}

// Runs every live entry of the block once; true when all of them are finished. A jump that loaded
// another event ends the frame (endFrame).
bool RunBlock(bool* endFrame) {
    bool finished = true;
    // A null slot is a finished entry. Frame counts start at 0 on an entry's first run, and -1
    // marks an entry told to wrap up, which is no longer counted.
    for (int32_t i = 0; i < EVTSYSTEM_nDataBufSize; ++i) {
        const uint8_t* row = EVTSYSTEM_pDataBuf[i];
        if (row == nullptr) continue;
        const uint32_t op = MEM_ReadUint8(row);
        const uint8_t* cmd = EXCELDATA_GetRowSized(EXCELDATA_EVTCMDBASE, static_cast<int32_t>(op), 1);
        const uint32_t skipFlags = cmd != nullptr ? MEM_ReadUint8(cmd) : 0;
        // While skipping, a skippable command that has not started is dropped, unless its row says
        // its finish form still runs. One already running, or of that kind, is set to frame -1 so
        // it finishes.
        if (Skipping() && (skipFlags & kCmdSkipped) != 0) {
            if ((skipFlags & kCmdRunsSkipped) == 0 && EVTSYSTEM_nDataBufFrame[i] == 0) {
                EVTSYSTEM_pDataBuf[i] = nullptr;
                continue;
            }
            EVTSYSTEM_nDataBufFrame[i] = -1;
        }
        // Row layout: op at +0, a byte at +1, 16 bits at +2, 32 bits at +4, text id at +8.
        const char* text = MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(row + 8)));
        const int32_t result = EVTSYSTEM_RunCommand(i, op, MEM_ReadUint8(row + 1), MEM_ReadUint16(row + 2),
                                                    MEM_ReadUint32(row + 4), text);
        if (result == EVTCMD_END_FRAME) {
            *endFrame = true;
            return false;
        }
        if (i >= EVTSYSTEM_nDataBufSize) break;  // the command replaced the block
        if (result == EVTCMD_FINISHED) {
            EVTSYSTEM_pDataBuf[i] = nullptr;
            continue;
        }
        finished = false;
        // An entry still waiting gains one frame per run; -1 stays as it is.
        if (EVTSYSTEM_nDataBufFrame[i] != -1) ++EVTSYSTEM_nDataBufFrame[i];
    }
    return finished;
}

// The command run of phase 3: blocks are loaded and run until one waits or the script is over.
void RunCommands() {
    for (;;) {
        // With an empty block and no rows left, the script is over. It goes to frame-out (4), or
        // to the skip end (8) while skipping.
        if (EVTSYSTEM_nDataBufSize == 0) {
            if (EVTSYSTEM_nIndex >= EVTSYSTEM_nDataCount) {
                EVTSYSTEM_SetState(Skipping() ? 8 : 4);
                return;
            }
            LoadBlock();
            if (EVTSYSTEM_nDataBufSize == 0) continue;  // only brackets were left
        }
        bool endFrame = false;
        // If any entry still waits, the frame ends and the same block runs again next frame. Only
        // a block finished whole is emptied for the next load.
        if (!RunBlock(&endFrame) || endFrame) return;
        EmptyBlock();
        if (EVTSYSTEM_nState != 3) return;  // a command moved the phase on (a map change while skipping)
    }
}

// Drift: the camera moves one pixel a frame until the map edge stops it.
void Drift() {
    // Called before the phase work in every phase, idle included, so a drift keeps running after
    // the commands that set it.
    if (!EVTSYSTEM_FocusInfo.bOn) return;
    const int32_t x = MAP_nFocusX, y = MAP_nFocusY;
    int32_t nx = x, ny = y;
    UTIL_GetCoordFromDirection(x, y, EVTSYSTEM_FocusInfo.nDirection, 1, &nx, &ny);
    MAP_SetFocus(nx, ny);
    if (MAP_nFocusX == x && MAP_nFocusY == y) EVTSYSTEM_FocusInfo.bOn = 0;
}

void EnterBegin() {
    // Every used character stops combat unless in action 4 or 5, comes under event control and
    // loses its effects. In a normal event, origin-1 characters hide, those with state bits 11 to
    // 12 vanish, and the rest lose buffs and states.
    const bool normal = !InPlace();
    HATESYSTEM_Initialize();
    ForEachUsed([normal](CHARACTER* ch) {
        const int32_t act = ActID(ch);
        if (act != 4 && act != 5) {
            CHAR_StopCombat(ch);
            CHAR_SetActionID(ch, kStandAct, nullptr);
        }
        ch->nControl = CHAR_CONTROL_EVENT;
        FreeEffects(ch);
        if (!normal) return;
        if (ch->nOrigin == 1) {
            CHAR_SetSituation(ch, CHAR_SITUATION_HIDING);
        } else if (((ch->nStateMask >> 11) & 3u) != 0) {
            CHAR_SetSituation(ch, CHAR_SITUATION_VANISHING);
        } else {
            CHAR_RemoveBuffAll(ch);
            CHAR_RemoveStateAll(ch);
            CHAR_ResetAttrUpdatedAll(ch);
        }
    });
    // Active followers hide. A dead main player is revived at the active player's position, so the
    // scene starts with the main player alive.
    if (normal) {
        ForEachFollower([](CHARACTER* ch) {
            if (ch->nSituation == CHAR_SITUATION_ACTIVE) CHAR_SetSituation(ch, CHAR_SITUATION_HIDING);
        });
        CHARACTER* main = PLAYER_pMainPlayer;
        if (main != nullptr && Dead(main)) {
            const CHARACTER* at = PLAYER_pActivePlayer != nullptr ? PLAYER_pActivePlayer : main;
            CHARSYSTEM_Revive(main, at->x, at->y, kReviveShare);
        }
    }
    MAP_nPaintType = MAP_PAINT_ALL;
}

void EnterFrameOut() {
    // In a normal event, control returns to the main player and hidden origin-1 characters
    // reappear. Active followers hide again so that phase 5 can bring them out of the main player.
    if (!InPlace()) {
        if (PLAYER_pMainPlayer != nullptr) PLAYER_SetActivePlayer(PLAYER_pMainPlayer);
        ForEachUsed([](CHARACTER* ch) {
            if (ch->nOrigin == 1 && ch->nSituation == CHAR_SITUATION_HIDDEN) CHAR_SetSituation(ch, CHAR_SITUATION_REAPPEARING);
        });
        ForEachFollower([](CHARACTER* ch) {
            if (ch->nSituation == CHAR_SITUATION_ACTIVE) CHAR_SetSituation(ch, CHAR_SITUATION_HIDING);
        });
    }
    MAP_nPaintType = MAP_PAINT_ALL;
}

// The followers come out of the main (walk) or are set beside it at once, first directions
// 1, 2, 3, 0 in turn. One whose cell there is not free (someone's figure or gauge in its room, the
// main's own head and mark above it) takes the nearest free place round the main instead, so that
// the party shows apart from its first frame.
void FollowersAppear(CHARACTER* from, bool walk, bool hiddenOnly) {
    static constexpr int32_t kDirections[] = {1, 2, 3, 0};
    int32_t n = 0;
    ForEachFollower([&](CHARACTER* ch) {
        // With hiddenOnly only fully hidden followers return (frame-out). Otherwise every follower
        // not dead returns (skip end).
        if (hiddenOnly ? ch->nSituation != CHAR_SITUATION_HIDDEN : Dead(ch)) return;
        CHAR_SetSituation(ch, CHAR_SITUATION_ACTIVE);
        if (from == nullptr) return;
        // Directions cycle 1, 2, 3, 0 over the followers in party order, so the fifth follower
        // takes 1 again.
        CHAR_AppearFromCharacter(ch, from, kDirections[n++ & 3], walk);
        if (!walk) {
            // When placed at once, the follower's landing cell is checked. When walking, the path
            // goal is checked, and if it is taken a path to a free place is searched and the walk
            // action started.
            if (!CHAR_IsRoomFreeAt(ch, ch->x, ch->y)) CHAR_PlaceAtFreeLocation(ch, from, CHAR_FOLLOW_DISTANCE);
        } else if (ch->pPathList != nullptr && !CHAR_IsRoomFreeAt(ch, ch->nPathGoalX, ch->nPathGoalY) &&
                   CHAR_SearchPathToFreeLocation(ch, from, CHAR_FOLLOW_DISTANCE, true)) {
            CHAR_SetActionID(ch, kWalkAct, nullptr);
        }
    });
}

void EnterWaitParty() {
    if (!InPlace()) FollowersAppear(PLAYER_pActivePlayer, true, true);
    MAP_nPaintType = MAP_PAINT_ALL;
}

void EnterEnd() {
    // Active mercenaries outside the party and not in a fixed slot hide when the event ends.
    if (MERCENARYSYSTEM_pSlotList != nullptr) {
        ForEachUsed([](CHARACTER* ch) {
            const int32_t slot = ch->nMercenarySlot;
            if (slot < 0 || slot >= MERCENARYSYSTEM_nSlotCount || ch->nSituation != CHAR_SITUATION_ACTIVE) return;
            if (ch == PLAYER_pMainPlayer || PARTY_IsMember(ch)) return;
            if ((MERCENARYSYSTEM_pSlotList[slot].nFlags & kSlotFixed) == 0) CHAR_SetSituation(ch, CHAR_SITUATION_HIDING);
        });
    }
    ForEachUsed([](CHARACTER* ch) {
        // Control goes back to the keys for the active player and to AI for everyone else.
        ch->nControl = ch == PLAYER_pActivePlayer ? CHAR_CONTROL_KEYS : CHAR_CONTROL_AI;
        FreeEffects(ch);
    });
    CHARSYSTEM_ResetInfoState();
    // The done bit is set before the after-event check, so a finished event cannot match itself
    // again unless it repeats.
    EVTSYSTEM_UnloadEvent();
    EVTSYSTEM_nState = 0;
    // The game state leaves the event state before the check because CheckAllEvent returns -1
    // while it is set.
    GAMESTATE_SetState(CHOICE_nID >= 0 ? kChoiceState : GAMESTATE_PLAY);
    CHARSYSTEM_ResetInfoState();
    EVTSYSTEM_DoCheckAllEvent(kTriggerAfter);
    // The map's music is restored only when no new event took over, that is, when the state is
    // still play.
    if (GAMESTATE_nState == GAMESTATE_PLAY && MAP_nBGM >= 0) SOUNDSYSTEM_SetBGM(MAP_nBGM, 10);
    for (int32_t id : kSavingEvents) {
        if (EVTSYSTEM_nID == id) SAVE_AutoSave();
    }
}

void EnterSkipEnd() {
    // Skipped commands leave effects, focus and actors wherever they put them, so this puts them
    // right while the screen is still held black by phase 7.
    ForEachUsed(FreeEffects);
    CHARACTER* main = PLAYER_pMainPlayer;
    if (!InPlace()) {
        if (main != nullptr) PLAYER_SetActivePlayer(main);
        EVTUI_nFrameSize = 0;
        MAP_bFocusMove = 0;
        if (main != nullptr) {
            MAP_SetFocus(main->x, main->y);
            CHAR_SetActionID(main, kStandAct, nullptr);
        }
        ForEachUsed([](CHARACTER* ch) {
            if (ch->nOrigin != 1) return;
            if (ch->nSituation == CHAR_SITUATION_HIDDEN || ch->nSituation == CHAR_SITUATION_HIDING ||
                ch->nSituation == CHAR_SITUATION_REAPPEARING) {
                CHAR_SetSituation(ch, CHAR_SITUATION_ACTIVE);
            }
        });
        // Every follower not dead reappears beside the main player at once, without walking.
        FollowersAppear(main, false, false);
    }
    // In-place events too lift the black hold of the skip with a fade-in.
    SURFACE_Command(SURFACE_FADE_IN, kBlack, 0);
}

// The confirm key on the dialogue or narration on screen.
void ConfirmText() {
    if (EVTSYSTEM_pText == nullptr) return;
    // The entry showing the text is nTextDataBuf. A finished or out-of-range entry ignores the
    // key.
    const int32_t entry = EVTSYSTEM_nTextDataBuf;
    if (entry >= EVTSYSTEM_nDataBufSize || EVTSYSTEM_pDataBuf[entry] == nullptr) return;
    int32_t& frame = EVTSYSTEM_nDataBufFrame[entry];
    if (EVTSYSTEM_nSaveParam[1] == kDialogueOp) {
        TEXTCTRL2& text = EVTSYSTEM_TextCtrl;
        // The first press while typing shows the page whole and restarts the wait. Later presses
        // count only once the page has been on screen 7 frames. They then turn to the next page,
        // or set frame -1 to end the dialogue command.
        if (text.nTypingMode == 0 && !text.bPageShown) {
            text.bPageShown = 1;
            EVTSYSTEM_nTextDisplayFrame = 0;
            return;
        }
        if (EVTSYSTEM_nTextDisplayFrame < kConfirmWait) return;
        if (text.pPage != nullptr && text.nCurrentPage + 1 < text.nPageCount) {
            TEXTCTRL2_MoveNextPage(&text);
            EVTSYSTEM_nTextDisplayFrame = 0;
        } else {
            frame = -1;
        }
    } else if (EVTSYSTEM_nSaveParam[1] == kNarrationOp) {
        // A press before frame 6 jumps to the fade-out at 6. A press at frame 6 or later, or at
        // -1, ends the narration.
        frame = frame >= 0 && frame < kNarrationFadeOut ? kNarrationFadeOut : -1;
    }
}

}  // namespace

uint8_t* EVTSYSTEM_Create() {
    EVTSYSTEM_Initialize();
    EVTUI_Initialize();
    return EVTSYSTEM_CreateVariable();
}

uint8_t* EVTSYSTEM_CreateVariable() {
    // One bit per event, rounded up to whole bytes: 20 events take 3 bytes. At least one byte is
    // taken even with no events.
    const int32_t size = (EVTINFOBASE_nRecordCount + 7) / 8;
    auto* block = static_cast<uint8_t*>(MEM_Malloc(static_cast<uint32_t>(size > 0 ? size : 1)));
    if (block == nullptr) return nullptr;
    // The new block is taken before the old one is freed, so a failed allocation keeps the old
    // block and its bits.
    if (EVTSYSTEM_pEventState != nullptr) MEM_Free(EVTSYSTEM_pEventState);
    EVTSYSTEM_pEventState = block;
    EVTSYSTEM_nEventStateSize = size;
    EVTSYSTEM_InitializeVariable();
    return block;
}

void EVTSYSTEM_Initialize() {
    EVTSYSTEM_nState = 0;
    EVTSYSTEM_nID = 0;
    EVTSYSTEM_nIndex = 0;
    EVTSYSTEM_nDataCount = 0;
    EVTSYSTEM_nInfo = 0;
    EVTSYSTEM_pFocusChar = nullptr;
    EVTSYSTEM_FocusInfo = EVTFOCUSINFO{};
    EVTSYSTEM_nFillTrans = 100;
    EVTSYSTEM_nFillColor = 0xFFFFFFFFu;
    EVTSYSTEM_pObject = nullptr;
    EVTSYSTEM_nObjectType = 0;
    EVTSYSTEM_nObjectID = 0;
    EVTSYSTEM_pTeller = nullptr;
    EVTSYSTEM_pText = nullptr;
    EVTSYSTEM_nDisplayColor = -1;
    EVTSYSTEM_nDisplayAlpha = 100;
    EmptyBlock();
    EVTSYSTEM_nEventBGM = -1;
}

void EVTSYSTEM_InitializeVariable() {
    if (EVTSYSTEM_pEventState != nullptr && EVTSYSTEM_nEventStateSize > 0) {
        std::memset(EVTSYSTEM_pEventState, 0, static_cast<size_t>(EVTSYSTEM_nEventStateSize));
    }
}

void EVTSYSTEM_Reset() {
    // The state block is forgotten without being freed.
    EVTSYSTEM_pEventState = nullptr;
    EVTSYSTEM_nEventStateSize = 0;
    std::memset(&EVTSYSTEM_TextCtrl, 0, sizeof EVTSYSTEM_TextCtrl);
    EVTSYSTEM_Initialize();
}

int32_t EVTSYSTEM_CheckAllEvent(uint32_t trigger) {
    // No event is found while one is running.
    if (GAMESTATE_nState == GAMESTATE_EVENT) return -1;
    for (int32_t e = 0; e < EVTINFOBASE_nRecordCount; ++e) {
        // The lowest-numbered matching event wins.
        if (!EVTSYSTEM_GetEventState(e) && EVTSYSTEM_CheckCondition(e, static_cast<int32_t>(trigger))) return e;
    }
    return -1;
}

int32_t EVTSYSTEM_DoCheckAllEvent(uint32_t trigger) {
    const int32_t event = EVTSYSTEM_CheckAllEvent(trigger);
    if (event >= 0) EVTSYSTEM_SetReady(event);
    return event;
}

void EVTSYSTEM_SetReady(int32_t event) {
    if (event < 0 || event >= EVTINFOBASE_nRecordCount) return;
    EVTSYSTEM_nID = event;
    EVTUI_nFrameSize = 0;
    // A failed load (no row, or a range leaving the data) leaves the game state alone and returns
    // the phase to idle.
    if (EVTSYSTEM_LoadEvent(event)) {
        GAMESTATE_SetState(GAMESTATE_EVENT);
        EVTSYSTEM_SetState(1);
    } else {
        EVTSYSTEM_SetState(0);
    }
}

int32_t EVTSYSTEM_LoadEvent(int32_t event) {
    const uint8_t* row = InfoRow(event);
    if (row == nullptr) return 0;
    EVTSYSTEM_FocusInfo.bOn = 0;
    EVTSYSTEM_nEventBGM = -1;
    EmptyBlock();
    EVTSYSTEM_nID = event;
    // The skip bit is cleared so that a new event does not start skipped.
    EVTSYSTEM_nInfo = static_cast<uint8_t>(EVTSYSTEM_nInfo & ~EVTSYSTEM_INFO_SKIP);
    EVTSYSTEM_pFocusChar = nullptr;
    EVTSYSTEM_nFillTrans = 100;
    EVTSYSTEM_nFillColor = 0xFFFFFFFFu;
    // Commands are rows first to first + count - 1. nDataCount holds that end index, not the
    // count.
    const int32_t first = static_cast<int32_t>(MEM_ReadUint16(row + 3));
    const int32_t end = first + static_cast<int32_t>(MEM_ReadUint16(row + 5));
    EVTSYSTEM_nIndex = first;
    if (end > EVENTDATABASE_nRecordCount) {
        // A range leaving the table: the script counts as over, nothing past the table is read.
        EVTSYSTEM_nDataCount = first;
        return 0;
    }
    EVTSYSTEM_nDataCount = end;
    return 1;
}

void EVTSYSTEM_UnloadEvent() {
    EVTSYSTEM_pText = nullptr;
    // Repeating events keep their done bit clear.
    if ((InfoFlags(EVTSYSTEM_nID) & kFlagRepeat) == 0) EVTSYSTEM_SetEventState(EVTSYSTEM_nID, 1);
}

void EVTSYSTEM_SetEventState(int32_t event, int32_t on) {
    if (event < 0 || event >= EVTINFOBASE_nRecordCount || (event >> 3) >= EVTSYSTEM_nEventStateSize ||
        EVTSYSTEM_pEventState == nullptr) {
        return;
    }
    // Event 13 is bit 5 of byte 1.
    const uint8_t bit = static_cast<uint8_t>(1u << (event & 7));
    uint8_t& byte = EVTSYSTEM_pEventState[event >> 3];
    byte = static_cast<uint8_t>(on ? (byte | bit) : (byte & ~bit));
}

int32_t EVTSYSTEM_GetEventState(int32_t event) {
    if (event < 0 || event >= EVTINFOBASE_nRecordCount || (event >> 3) >= EVTSYSTEM_nEventStateSize ||
        EVTSYSTEM_pEventState == nullptr) {
        return 0;
    }
    return (EVTSYSTEM_pEventState[event >> 3] >> (event & 7)) & 1;
}

int32_t EVTSYSTEM_GetEventArea(int32_t event, int32_t map, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
    const uint8_t* info = InfoRow(event);
    if (info == nullptr) return 0;
    const uint32_t count = MEM_ReadUint8(info + 2);
    // The first area condition naming the map gives the rectangle. A row outside the condition
    // table ends the search with 0.
    for (uint32_t i = 0; i < count; ++i) {
        Condition c{};
        if (!ReadCondition(info, i, &c)) return 0;
        if (c.kind != kCondArea || static_cast<int32_t>(c.p) != map) continue;
        *x1 = static_cast<int32_t>(c.v >> 24);
        *y1 = static_cast<int32_t>((c.v >> 16) & 0xFF);
        *x2 = static_cast<int32_t>((c.v >> 8) & 0xFF);
        *y2 = static_cast<int32_t>(c.v & 0xFF);
        return 1;
    }
    return 0;
}

void EVTSYSTEM_CheckOnMapLoad() {
    for (int32_t e = 0; e < EVTINFOBASE_nRecordCount; ++e) {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // Only events not yet done mark their areas on the map.
        if (!EVTSYSTEM_GetEventState(e) && EVTSYSTEM_GetEventArea(e, MAP_nID, &x1, &y1, &x2, &y2)) {
            MAP_SetEventAreaOn(x1, y1, x2, y2);
        }
    }
}

void EVTSYSTEM_SetEventAreaOff(int32_t event, int32_t map) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (EVTSYSTEM_GetEventArea(event, map, &x1, &y1, &x2, &y2)) MAP_SetEventAreaOff(x1, y1, x2, y2);
}

int32_t EVTSYSTEM_CheckCondition(int32_t event, int32_t trigger) {
    const uint8_t* info = InfoRow(event);
    if (info == nullptr) return 0;
    const uint32_t count = MEM_ReadUint8(info + 2);
    // An event without conditions never starts from a trigger.
    if (count == 0) return 0;
    for (uint32_t i = 0; i < count; ++i) {
        Condition c{};
        if (!ReadCondition(info, i, &c)) return 0;
        bool holds = false;
        switch (c.kind) {
        case kCondArea:
        case kCondDone:
        case kCondQuest: holds = HoldsAlways(c); break;
        case kCondTalk:
            // A talk condition needs parameter 2 and the near NPC's data id. With no near NPC, any
            // id passes.
            holds = trigger == kTriggerTalk && c.p == kNpcKind &&
                    (PLAYER_pNearNPC == nullptr || PLAYER_pNearNPC->nDataID == c.v);
            break;
        case kCondDeath:
            // A matching death starts the event whatever the later conditions say.
            if (trigger == kTriggerDeath && EVTSYSTEM_nObjectType == static_cast<int32_t>(c.p) &&
                static_cast<int64_t>(EVTSYSTEM_nObjectID) == static_cast<int64_t>(c.v)) {
                return 1;
            }
            // A death that does not match fails the event without reading the later conditions.
            return 0;
        case kCondLife: {
            const CHARACTER* o = EVTSYSTEM_pObject;
            // The parameter is the object's kind. Kind 0 matches any data id.
            holds = trigger == kTriggerLife && o != nullptr && o->nKind == static_cast<int32_t>(c.p) &&
                    (c.p == 0 || o->nDataID == c.v);
            break;
        }
        case kCondKey: holds = trigger == kTriggerKey; break;
        case kCondChoice:
            // The parameter is the focused option and the value is the choice id.
            holds = trigger == kTriggerChoice && static_cast<int64_t>(c.p) == CHOICE_nFocusIndex &&
                    static_cast<int64_t>(c.v) == CHOICE_nID;
            break;
        default: holds = false; break;
        }
        if (!holds) return 0;
    }
    return 1;
}

int32_t EVTSYSTEM_GetTalkEvent(int32_t npc) {
    if (npc < 0) return -1;
    for (int32_t e = 0; e < EVTINFOBASE_nRecordCount; ++e) {
        const uint8_t* info = InfoRow(e);
        // Done events and events flagged not-for-talk are passed over.
        if (info == nullptr || EVTSYSTEM_GetEventState(e) || (MEM_ReadUint8(info + 7) & kFlagNotTalk) != 0) continue;
        const uint32_t count = MEM_ReadUint8(info + 2);
        bool talk = false, ok = true;
        for (uint32_t i = 0; i < count && ok; ++i) {
            Condition c{};
            if (!ReadCondition(info, i, &c)) {
                ok = false;
            } else if (c.kind == kCondTalk && c.p == kNpcKind && c.v == static_cast<uint32_t>(npc)) {
                talk = true;
            } else {
                ok = (c.kind == kCondDone || c.kind == kCondQuest) && HoldsAlways(c);
            }
        }
        if (ok && talk) return e;
    }
    return -1;
}

void EVTSYSTEM_SetState(uint32_t phase) {
    EVTSYSTEM_nState = static_cast<int32_t>(phase);
    switch (phase) {
    case 1: EnterBegin(); break;
    case 2: MAP_nPaintType = MAP_PAINT_ALL; break;
    case 4: EnterFrameOut(); break;
    case 5: EnterWaitParty(); break;
    case 6: EnterEnd(); break;
    case 7: SURFACE_Command(SURFACE_FADE_OUT, kBlack, 0); break;
    case 8: EnterSkipEnd(); break;
    case 9:
        SURFACE_Command(SURFACE_FADE_IN, kBlack, 0);
        // The frame is shown at full size at once and the skip bit is cleared, so commands resume
        // normally after the fade-in.
        EVTUI_nFrameSize = EVTUI_nFrameSizeLimit;
        EVTSYSTEM_nInfo = static_cast<uint8_t>(EVTSYSTEM_nInfo & ~EVTSYSTEM_INFO_SKIP);
        break;
    default: break;
    }
}

void EVTSYSTEM_Process() {
    Drift();
    switch (EVTSYSTEM_nState) {
    // In-place events go straight to commands, without framing in.
    case 1: EVTSYSTEM_SetState(InPlace() ? 3 : 2); break;
    case 2:
        if (!EVTUI_ProcessFrame(1)) EVTSYSTEM_SetState(3);
        break;
    case 3: RunCommands(); break;
    case 4: {
        // Phase 4 waits for the camera move, the frame-out and every follower to finish hiding
        // before the party returns.
        if (MAP_bFocusMove) MAP_MoveFocus();
        const bool framed = !EVTUI_ProcessFrame(0);
        bool hiding = false;
        if (!InPlace()) {
            ForEachFollower([&hiding](CHARACTER* ch) { hiding = hiding || ch->nSituation == CHAR_SITUATION_HIDING; });
        }
        if (framed && !MAP_bFocusMove && !hiding) EVTSYSTEM_SetState(5);
        break;
    }
    case 5: {
        bool walking = false;
        // Phase 5 waits until every follower is standing again after walking out.
        if (!InPlace()) ForEachFollower([&walking](CHARACTER* ch) { walking = walking || ActID(ch) != kStandAct; });
        if (!walking) EVTSYSTEM_SetState(6);
        break;
    }
    case 7:
        // After the fade to black the screen is held black and commands run again with the skip
        // bit set. Skippable commands are then dropped until the script reaches phase 8.
        if (FadeOver()) {
            SURFACE_Command(SURFACE_HOLD, kBlack, 0);
            EVTSYSTEM_SetState(3);
        }
        break;
    case 8:
        // The skip end's fade-in must finish before the event ends.
        if (FadeOver()) EVTSYSTEM_SetState(6);
        break;
    case 9:
        if (FadeOver()) EVTSYSTEM_SetState(3);
        break;
    default: break;  // idle: nothing runs
    }
}

void EVTSYSTEM_PressKey(int32_t key) {
    // Keys are ignored while idle or already skipping.
    if (Skipping() || EVTSYSTEM_nState == 0) return;
    if (key == KEYSET_nData[kSkipRole]) {
        if ((InfoFlags(EVTSYSTEM_nID) & kFlagNoSkip) != 0) return;
        EVTSYSTEM_nInfo = static_cast<uint8_t>(EVTSYSTEM_nInfo | EVTSYSTEM_INFO_SKIP);
        EVTSYSTEM_SetState(7);
        return;
    }
    if (key == KEYSET_nData[kConfirmRole]) ConfirmText();
}

CHARACTER* EVTSYSTEM_FindCharacter(uint32_t kind, uint32_t id) {
    // Search order: a character already in the pool; then a used mercenary slot from 1 to 14 with
    // the same kind and id, loaded from the active save slot; otherwise a new character marked
    // origin 2. Slot 0 is not searched.
    CHARACTER* ch = CHARSYSTEM_Find(static_cast<int32_t>(kind), static_cast<int32_t>(id));
    if (ch != nullptr) return ch;
    if (MERCENARYSYSTEM_pSlotList != nullptr) {
        for (int32_t slot = kFirstMercenarySlot; slot <= kLastMercenarySlot && slot < MERCENARYSYSTEM_nSlotCount; ++slot) {
            const MERCENARYSLOT& s = MERCENARYSYSTEM_pSlotList[slot];
            if ((s.nFlags & kSlotUsed) == 0 || s.nKind != kind || s.nDataID != id) continue;
            ch = SAVE_LoadCharacterEx(GAMEINFO_nActiveSlot, static_cast<int8_t>(slot));
            if (ch != nullptr) {
                ch->nMercenarySlot = static_cast<int8_t>(slot);
                return ch;
            }
        }
    }
    ch = CHARSYSTEM_Produce(static_cast<int32_t>(kind), static_cast<int32_t>(id));
    if (ch != nullptr) ch->nOrigin = 2;
    return ch;
}

CHARACTER* EVTSYSTEM_FindCharacterSure(uint32_t kind, uint32_t id) {
    CHARACTER* ch = EVTSYSTEM_FindCharacter(kind, id);
    // A dead character is revived beside the main player, or beside itself when there is no main
    // player. The result is null when the revival fails.
    if (ch == nullptr || !Dead(ch)) return ch;
    const CHARACTER* main = PLAYER_pMainPlayer != nullptr ? PLAYER_pMainPlayer : ch;
    return CHARSYSTEM_Revive(ch, main->x, main->y, kReviveShare) ? ch : nullptr;
}
