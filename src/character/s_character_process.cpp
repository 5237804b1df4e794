#include "character/s_character_process.h"

#include <cstdint>
#include <initializer_list>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_boss.h"
#include "character/s_character_move.h"
#include "character/s_character_skill.h"
#include "character/s_character_skillproc.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_sound.h"
#include "engine/i_util.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "ui/s_ui_instantmsg.h"
#include "world/s_gen.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

constexpr int32_t kStandAct = 0, kWalkAct = 1;
constexpr int32_t kObjectPack = 7;
constexpr int32_t kEffectLayerTop = 0;

constexpr int32_t kTalkReach = 6;
constexpr uint8_t kNoNameMessage = 1, kNeverPartner = 0x20;
constexpr int32_t kNameMessage = 4, kNameFrames = 20;

constexpr uint8_t kPeriodicBuff = 2;
constexpr int32_t kTick = 15;  // table periods count units of 15 frames
constexpr uint16_t kLinkBuffA = 38, kLinkBuffB = 39;
constexpr int32_t kLinkStatusA = 18, kLinkStatusB = 20;

constexpr int32_t kOrdinaryDeath = 10;
constexpr uint16_t kCollapse = 257, kSink = 258, kFade = 259;
constexpr int32_t kCollapseAnimation = 355, kSinkAnimation = 356;
constexpr int32_t kCollapseSound = 18, kSinkSound = 19, kFadeFrames = 4;


// The shown frame steps on through the current act's frames (an act without frames shows none).
void AdvanceShownFrame(CHARACTER* ch) {
    const ACT* act = ch->pAction;
    if (act == nullptr || act->nFrameCount <= 0) return;
    ch->nShowFrame = static_cast<int8_t>((ch->nShowFrame + 1) % act->nFrameCount);
}

// Death of an active character: true when this frame's processing ends here.
bool ProcessDeath(CHARACTER* ch) {
    if (ch->nLife >= 1) return false;
    if (CHARBOSS_IsBoss(ch)) return CHARBOSS_SetBossDying(ch) != 0;
    if (GAMESTATE_nState == GAMESTATE_EVENT && PARTY_IsMember(ch)) {
        ch->nLife = 1;  // nobody of the party dies inside an event
        return false;
    }
    CHAR_SetSituation(ch, CHAR_SITUATION_DYING);
    return true;
}

// A fixed object only loops the animation of its type.
void ProcessFixedObject(CHARACTER* ch) {
    CHAR_SetFrameNum(ch, ch->nFrame + 1);
    if (ch->nFrame >= SNASYS_GetFrameSize(kObjectPack, CHAR_GetAnimationType(ch))) CHAR_SetFrameNum(ch, 0);
}

void ProcessStatuses(CHARACTER* ch) {
    CHARSTATE* previous = nullptr;
    for (CHARSTATE* node = ch->pStateList; node != nullptr;) {
        // A count that cannot grow any further has run out too.
        if (node->nElapsed <= node->nDuration && node->nElapsed < INT16_MAX) {
            ++node->nElapsed;
            previous = node;
            node = node->pNext;
        } else {
            CHAR_SetCharStateOff(ch, node->nID);
            node = CHARSTATELIST_RemoveNode(&ch->pStateList, previous, node);
        }
    }
}

void ProcessBuffs(CHARACTER* ch) {
    for (BUFF* node = ch->pBuffList; node != nullptr;) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_BUFFDATABASE, node->nID, 2);
        if (row != nullptr && (row[0] & kPeriodicBuff) != 0) {
            const uint32_t period = static_cast<uint32_t>(row[1]) * kTick;
            // A period of 0 leaves the elapsed count as the remainder: the buff ticks at 0 only.
            const uint32_t phase = period == 0 ? node->nElapsed : node->nElapsed % period;
            if (phase == 0) CHAR_ApplyDot(ch, node);
        }
        if (node->nElapsed <= node->nDuration && node->nElapsed < UINT16_MAX) {
            ++node->nElapsed;
            node = node->pNext;
        } else {
            BUFF* next = node->pNext;
            CHAR_DeleteBuff(ch, node);
            node = next;
        }
    }
}

// A character on water leaves a ripple where it stands.
void AddRipple(const CHARACTER* ch) {
    GOBJ* ripple = GOBJPOOL_Allocate();
    if (ripple == nullptr) return;
    ripple->x = ch->x;
    ripple->y = ch->y;
    ripple->nKind = 0;
    GOBJLIST_AddHead(&GOBJPOOL_pListUsed, ripple);
}

// Grid alignment and walking of the current act a; true when this frame's processing ends here.
bool ProcessMovement(CHARACTER* ch, int32_t a) {
    if (ch->bAlignGrid) {
        // One held where it stands (stunned, rooted) finishes its step once it can move again;
        // meanwhile it keeps the act it has rather than walking on the spot.
        if (!CHAR_IsOnGrid(ch) && CHAR_IsNoMove(ch)) return false;
        if (!CHAR_IsOnGrid(ch)) {
            if (a == kWalkAct) {
                AdvanceShownFrame(ch);
            } else {
                CHAR_SetActionID(ch, kWalkAct, ch->pTarget);
            }
            CHAR_MoveOnWaitCoord(ch);
        } else {
            ch->bAlignGrid = 0;
            CHAR_StartActionNext(ch);
        }
        return false;
    }
    if (a == kWalkAct) {
        if (ch->nControl == CHAR_CONTROL_KEYS && KEY_bPressed) {
            CHAR_RemovePath(ch);  // a key takes over from walking by itself
            return true;
        }
        // A follower whose leader has walked off, or stopped, while it was on its way decides anew
        // at the next cell it reaches (and walks on at once where it walks again).
        if (ch->pPathList != nullptr && CHAR_IsOnGrid(ch) && CHAR_FollowAnewOnTheWay(ch) &&
            (ch->pAction == nullptr || ch->pAction->nID != kWalkAct)) {
            return true;
        }
        if (ch->pPathList != nullptr) {
            if (CHAR_MoveAsPath(ch)) {
                AdvanceShownFrame(ch);
                return true;
            }
            CHAR_RemovePath(ch);
        }
        if (ch->bApproach) {
            CHAR_BeginAction(ch, ch->pNextAction, ch->pNextTarget);
            return true;
        }
        CHAR_SetActionID(ch, kStandAct, nullptr);
        // Cleared before the call, so that a callback may ask for the next notice.
        void (*pathEnd)(CHARACTER*) = ch->fpPathEnd;
        ch->fpPathEnd = nullptr;
        if (pathEnd != nullptr) pathEnd(ch);
        return true;
    }
    if (ch->bOnWater && g_nGlobalFrame % 4 == 0) AddRipple(ch);
    return false;
}

// The ACTIVEANIMATIONBASE row of an act: its animation-define row's hit row; null for an act
// without animation (define row -1), one never set up (-2), or a row outside either table.
const uint8_t* HitRow(const ACT* act, int32_t* row) {
    *row = -1;
    if (act == nullptr || act->nAniDefine < 0) return nullptr;
    const uint8_t* define = EXCELDATA_GetRowSized(EXCELDATA_ANIMATIONDEFINEBASE, act->nAniDefine, 10);
    if (define == nullptr) return nullptr;
    const int32_t r = MEM_ReadInt16(define + 8);
    if (r < 0) return nullptr;
    const uint8_t* hit = EXCELDATA_GetRowSized(EXCELDATA_ACTIVEANIMATIONBASE, r, 7);
    if (hit != nullptr) *row = r;
    return hit;
}

void ProcessHit(CHARACTER* ch, int32_t a, const uint8_t* hit, int32_t row) {
    switch (a) {
    case 11: CHAR_ProcessDoubleAttack(ch); break;
    case 14: CHAR_ProcessCrazyRush(ch); break;
    case 20:
    case 149:
    case 183:
    case 187: CHAR_ProcessStormSwhirl(ch); break;
    case 48: CHAR_ProcessShadowAttack(ch); break;
    case 52: CHAR_ProcessPoisonKill(ch, row); break;
    case 62: CHAR_ProcessMultiShot(ch); break;
    case 68: CHAR_ProcessArrowRain(ch); break;
    case 99:
    case 160: CHAR_ProcessMissileStorm(ch, a); break;
    default:
        if (hit != nullptr && ch->nFrame == MEM_ReadInt8(hit)) {
            CHAR_ProcessAction(ch);
            ++ch->nHitCount;
            ch->nFlags &= static_cast<uint8_t>(~1u);
        }
        break;
    }
}

void AddActEffects(CHARACTER* ch, const uint8_t* hit) {
    if (hit == nullptr) return;
    for (int32_t offset : {1, 4}) {
        const int32_t effect = MEM_ReadInt16(hit + offset);
        if (effect == -1 || MEM_ReadInt8(hit + offset + 2) != ch->nFrame) continue;
        EFFECTSYSTEM_AddEffect(effect + UTIL_GetDirectionFrame(ch->nDir), ch->x, ch->y, kEffectLayerTop, ch->nDir == 1);
    }
}

int32_t AlphaPercent(int32_t alpha) { return alpha < 0 ? 0 : (alpha > 100 ? 100 : alpha); }

}  // namespace

void CHAR_Process(CHARACTER* ch) {
    if (ch == nullptr) return;
    CHAR_CheckActivePlayerNear(ch);
    if (ProcessDeath(ch)) return;
    if (CHAR_GetDisplayType(ch) == 0) {
        ProcessFixedObject(ch);
        return;
    }
    ProcessStatuses(ch);
    ProcessBuffs(ch);
    if (ch->pAction == nullptr) return;
    if (ProcessMovement(ch, ch->pAction->nID)) return;

    if (!ch->bHoldFrame) {
        CHAR_SetFrameNum(ch, ch->nFrame + 1);
        if (CHAR_GetAnimationFrame(ch) < 0 || CHAR_DecidesAtOnce(ch)) CHAR_ProcessAI(ch);
    }
    const ACT* act = ch->pAction;
    if (act != nullptr) {
        int32_t row = -1;
        const uint8_t* hit = HitRow(act, &row);
        ProcessHit(ch, act->nID, hit, row);
        AddActEffects(ch, hit);
    }
    ch->bHoldFrame = 0;
}

bool CHAR_CheckActivePlayerNear(CHARACTER* ch) {
    CHARACTER* player = PLAYER_pActivePlayer;
    if (ch == nullptr) return false;
    if (player == nullptr || ch->nKind != CHAR_KIND_NPC || ch->nSide != CHAR_SIDE_NEUTRAL) {
        if (PLAYER_pNearNPC == ch) PLAYER_pNearNPC = nullptr;
        return false;
    }
    const uint8_t* info = EXCELDATA_GetRowSized(EXCELDATA_NPCINFOBASE, ch->nDataID, 3);
    const uint8_t flags = info != nullptr ? info[2] : 0;
    if (flags & kNeverPartner) return false;
    const int32_t d = CHAR_GetDistance(ch, player);
    if (d > kTalkReach) {
        if (PLAYER_pNearNPC == ch) PLAYER_pNearNPC = nullptr;
        return false;
    }
    CHARACTER* partner = PLAYER_pNearNPC;
    if (partner != nullptr && partner != ch) {
        const int32_t dp = CHAR_GetDistance(partner, player);
        if (d > dp) return false;
        if (d == dp) {
            const int32_t toPartner = CHAR_GetDirectionForCharacter(player, partner);
            const int32_t toCh = CHAR_GetDirectionForCharacter(player, ch);
            if (toPartner == toCh || toPartner == player->nDir || toPartner > toCh) return false;
        }
    }
    PLAYER_pNearNPC = ch;
    if (partner != ch && GAMESTATE_nState != GAMESTATE_EVENT && (flags & kNoNameMessage) == 0) {
        const char* name = CHAR_GetName(ch);
        if (name != nullptr) INSTANTMSGSYSTEM_Add(kNameMessage, name, 0, 0, 0, kNameFrames, 0, ch);
    }
    return true;
}

BUFF* CHAR_RemoveBuff(CHARACTER* ch, BUFF* buff) {
    if (ch == nullptr || buff == nullptr) return buff;
    if ((buff->nID == kLinkBuffA || buff->nID == kLinkBuffB) && CHARSYSTEM_pPool != nullptr) {
        // The characters linked to ch by these buffs' statuses go down with them.
        for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            CHARACTER* c = &CHARSYSTEM_pPool[i];
            if (c->nSituation == CHAR_SITUATION_FREE) continue;
            const CHARSTATE* link = CHAR_FindCharState(c, kLinkStatusA);
            if (link == nullptr) link = CHAR_FindCharState(c, kLinkStatusB);
            if (link == nullptr || link->pLinked == nullptr || link->pLinked->nDataID != ch->nDataID) continue;
            c->nLife = 0;
            CHAR_SetSituation(c, CHAR_SITUATION_DYING);
        }
    }
    CHAR_InitializeFromBuff(ch, buff, false);
    return buff;
}

void CHAR_DeleteBuff(CHARACTER* ch, BUFF* buff) {
    CHAR_RemoveBuff(ch, buff);
    BUFFPOOL_RemoveFromList(&ch->pBuffList, buff);
}

void CHAR_RemoveBuffAll(CHARACTER* ch) {
    if (ch == nullptr) return;
    while (ch->pBuffList != nullptr) CHAR_DeleteBuff(ch, ch->pBuffList);
}

void CHAR_ProcessDying(CHARACTER* ch) {
    if (ch == nullptr) return;
    int32_t limit = kOrdinaryDeath;
    if (!CHAR_IsNormalDying(ch)) {
        switch (ch->nDataID) {
        case kCollapse:
            limit = SNASYS_GetFrameSize(kObjectPack, kCollapseAnimation);
            if (ch->nSituationFrame == 1) SOUNDSYSTEM_Play(kCollapseSound);
            break;
        case kSink:
            limit = SNASYS_GetFrameSize(kObjectPack, kSinkAnimation);
            if (ch->nSituationFrame == 1) SOUNDSYSTEM_Play(kSinkSound);
            break;
        default: limit = kFadeFrames; break;
        }
    }
    // The counter stops at its largest value, which ends any death.
    const int32_t frame = ch->nSituationFrame + 1;
    if (frame <= UINT8_MAX) ch->nSituationFrame = static_cast<uint8_t>(frame);
    if (frame > limit || frame >= UINT8_MAX) CHARSYSTEM_Die(ch);
}

void CHAR_DrawDying(CHARACTER* ch, int32_t x, int32_t y, int32_t frame) {
    if (ch == nullptr) return;
    if (!CHAR_IsNormalDying(ch) && (ch->nDataID == kCollapse || ch->nDataID == kSink)) {
        const int32_t animation = ch->nDataID == kCollapse ? kCollapseAnimation : kSinkAnimation;
        SNASYS_DrawAnimationEx(kObjectPack, animation, frame, x, y, 0);
        return;
    }
    const int32_t alpha = !CHAR_IsNormalDying(ch) && ch->nDataID == kFade ? 100 - frame * 25 : 100 - (frame / 3) * 25;
    GRP_AddAlpha(static_cast<uint32_t>(AlphaPercent(alpha)));
    CHAR_Draw(ch, x, y);
    GRP_RemoveFilter();
}
