// Bosses: the boss action groups, skill lists and drawing.
#pragma once
#include <cstdint>

struct ACT;
struct ACTTRANS;
struct CHARACTER;
struct NOTIFIER;
struct ACTGROUP;

// Clears the boss action-group table; 1 on success.
int32_t ACTGROUPSYS_Create();
// Destroys the boss action groups.
void ACTGROUPSYS_Destroy();
// Sets the fixed default attack of a boss family; false for any other character.
bool CHARBOSS_MakeDefaultAttack(CHARACTER* ch);
// Gives a freshly produced monster the skill list of its skill type (new skills at the given level)
// and loads its boss counter with the type's first delay; producing a boss starts a new fight.
void CHARBOSS_LearnAction(CHARACTER* ch, int32_t act, int32_t level);
// The act id and level of the i-th skill of a monster's skill type: 1, or 0 when it has none.
int32_t CHARBOSS_GetSkills(const CHARACTER* ch, int32_t i, int32_t* act, int32_t* level);
// The phase of the boss fight in progress (one for the whole game).
extern uint32_t g_nBossState;
uint32_t CHARBOSS_GetBossState();
uint32_t CHARBOSS_SetBossState(uint32_t state);
// Draws a character of display type 5 at a screen point.
void CHARBOSS_DrawEx(CHARACTER* ch, int32_t x, int32_t y, int32_t direction, int32_t define, int32_t frame);
// The dark lines between a character under status 20 and its linked hero.
void CHARBOSS_DrawInternalDarkness(CHARACTER* ch);
// A boss's own target list for an act of area kind 2, 3 or 11: the count, 0 to use the generic list.
int32_t CHARBOSS_MakeTargetList(CHARACTER* boss, CHARACTER* given, int32_t x, int32_t y, int32_t kind, int32_t range,
                                CHARACTER** out, int32_t max);
// Overwrite a monster's computed sight: bosses and the map guards see further.
void CHARBOSS_GetSight(const CHARACTER* ch, int32_t* sight);
void CHARGUARD_GetSight(const CHARACTER* ch, int32_t* sight);
// The act a boss fights with next: 1 with the act its routine chose in *act (announced with its
// skill row's bubble or banner and casting effect), 0 with *act null for the default attack.
int32_t CHARBOSS_ProcessAIOnCombat(CHARACTER* ch, bool engaging, ACT** act);
// 1 for a monster on the boss list, else 0.
int32_t CHARBOSS_IsBoss(const CHARACTER* ch);
// A boss's death; 1 when it is handled, 0 when the boss is processed on.
int32_t CHARBOSS_SetBossDying(CHARACTER* boss);
// The boss disappearance routine, run when a character's vanishing status ends.
void CHARBOSS_SetDisappear(CHARACTER* ch);
// The trail a boss's flight leaves behind it at a screen point.
void CHARBOSS_AddEffectTail(ACTTRANS* slot, int32_t x, int32_t y);
// The follow-up effects a boss act schedules where its travelling effect strikes.
void CHARBOSS_AddEffectHolyBless(ACTTRANS* slot);
// The boss filter list (five slots, used as a prefix): push fills the first free slot, pop empties
// the last used one; add applies every slot in order, remove runs every remove routine.
void CHARBOSS_PushFilter(void (*apply)(uint32_t), uint32_t parameter, void (*remove)());
void CHARBOSS_PopFilter();
void CHARBOSS_AddFilter();
void CHARBOSS_RemoveFilter();
// Notifier callbacks of the casting flashes: push a gamma filter with the record's parameter, pop it.
void CHARBOSS_AddGammaFilter(NOTIFIER* record);
void CHARBOSS_DeleteGammaFilter(NOTIFIER* record);
// The layered animation group of a Dark Devil's act, built while it learns its skills; null when none.
ACTGROUP* ACTGROUP_AddGroupbyActID(CHARACTER* ch, int32_t act);
// Notifier callback: removes the layered groups of the boss named in the record.
void CHARBOSS_RemoveActGroupSys(NOTIFIER* record);

// A boss's combat routine: 1 with the chosen act in *act, 0 (and *act null) for the default attack.
using CHARBOSS_AIFUNC = int32_t (*)(CHARACTER* boss, bool engaging, ACT** act);
enum { CHARBOSS_AIFUNC_FIRST = 10, CHARBOSS_AIFUNC_COUNT = 471 };
// The routine of each monster id from 10 to 480 (null: none).
extern CHARBOSS_AIFUNC CHARBOSS_pAIFunc[CHARBOSS_AIFUNC_COUNT];
// The routine of a monster id; null when it has none.
CHARBOSS_AIFUNC CHARBOSS_GetAIFunc(int32_t id);
int32_t CHARBOSS_ProcessAIForSatan(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForJudar(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForKrull(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForKilghern(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForNecromencer(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForEvilSpirit(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForMilline(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForMedusa(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForCeres1(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForJudehka(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForBrugal(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForDakon(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForLachriel(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForKenzin(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForSilverDragon(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForPhrysia(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForKain_1(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForKain_2(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForDrolenKing(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForCeres2(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForDarkDevil(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForKhadis(CHARACTER* boss, bool engaging, ACT** act);
int32_t CHARBOSS_ProcessAIForAdelaSnake(CHARACTER* boss, bool engaging, ACT** act);
// Announces an act a boss chose: its skill row's bubble or banner, and its casting effect through
// the notifier after the row's delay. Nothing for an act outside the monster's skill rows.
void CHARBOSS_AnnounceAction(CHARACTER* boss, const ACT* act);
// Notifier callback: plays the casting effect of the record in the user data at the boss's
// current position (not for a dead party member or a free record) and frees the record.
void CHARBOSS_AddEffectForCasting(NOTIFIER* record);
// Whether a boss may use an act now: 0 ready, 2 cooling down, 3 a skill under status 8, 4 its
// condition fails (5 for a null record). Mana is never asked.
int32_t CHARBOSS_GetActionState(CHARACTER* boss, const ACT* act);
// The first used record of the pool with that kind and data id; null when none.
CHARACTER* CHARBOSS_FindCharacter(int32_t kind, int32_t id);
// Party members not dead.
int32_t CHARBOSS_GetAlivePartySize();
// Applies the attribute units (kind 4) of an act at a level to the character once, for good.
void CHARBOSS_SetAttritueFromSkill(CHARACTER* ch, int32_t act, int32_t level);
// The end of a shadow clone's darkness (mode 5: it strikes its hero, 2: it just dies).
void CHARBOSS_ProcessInternalDarkness(CHARACTER* clone, int32_t mode);

// ---- Boss behaviours ----

// Set while the Dark Devil casts its darkness (act 118), cleared once the clones stand.
extern bool CHARBOSS_DarkdevilCallInternalDarkness;
// Forgets the Silver Dragon's mode counter and the darkness flag (tests and a new game).
void CHARBOSS_ResetBehaviours();
// The act a boss would announce or fire next; -1 when none of its acts is ready.
int32_t CHARBOSS_bCanUseSkillForDakon(CHARACTER* boss);
int32_t CHARBOSS_bCanUseSkillForEvil(CHARACTER* boss);
int32_t CHARBOSS_bCanUseSkillForKain_1(CHARACTER* boss);
int32_t CHARBOSS_bCanUseSkillForKain_2(CHARACTER* boss);
int32_t CHARBOSS_bCanUseSkillForKenzin(CHARACTER* boss);
int32_t CHARBOSS_bCanUseSkillForLachriel(CHARACTER* boss);
int32_t CHARBOSS_bCanUseSkillForMedusa(CHARACTER* boss);
int32_t CHARBOSS_bCanUseSkillForNecromencer(CHARACTER* boss);
int32_t CHARBOSS_bCanUseSkillForSatan(CHARACTER* boss);
int32_t CHARBOSS_bCanUseSkillTypeOneForSilverdragon(CHARACTER* boss);
int32_t CHARBOSS_bCanUseSkillTypeTwoForSilverdragon(CHARACTER* boss);
// Casting flashes: each registers its pushes and pops of the gamma filter with the tick notifier.
void CHARBOSS_CastingForEvil(CHARACTER* boss, int32_t candidate);
void CHARBOSS_CastingForKain(CHARACTER* boss, int32_t candidate);
void CHARBOSS_CastingForNecromencer(CHARACTER* boss, int32_t candidate);
void CHARBOSS_CastingForSatan(CHARACTER* boss, int32_t candidate);
// The same for the Medusa's and the Dark Devil's acts; the boss's act record 139, 140, 112 or 118.
ACT* CHARBOSS_MedusaGaze(CHARACTER* boss);
ACT* CHARBOSS_MedusaPoison(CHARACTER* boss);
ACT* CHARBOSS_DarkDevilSpiritControl(CHARACTER* boss);
ACT* CHARBOSS_DarkDevilnternalDarkness(CHARACTER* boss);
// Moves the Silver Dragon's phase by the act it takes (null: none).
void CHARBOSS_SetSilverDragonAttackMode(const ACT* act);
// 1 when the Dark Devil may raise a spirit (no spirit stands and more than one hero lives);
// a spirit whose hero is gone is made to die on the way.
int32_t CHARBOSS_GetSpiritControlCount(CHARACTER* boss);
// Makes a spirit or clone die when its hero is dead or gone: 1 when it did.
int32_t CHARBOSS_ForceDyingSpiritControl(CHARACTER* ch);

// ---- Boss drawing: families, layered acts, filters and decorations ----

struct INSTANTEFFECT;
struct SNAPAL;
struct ACTGROUPLAYER;

enum {
    CHARBOSS_FILTER_COUNT = 5,      // slots of the boss filter list
    ACTGROUPSYS_CHAR_COUNT = 5,     // bosses that can hold layered groups at once
    ACTGROUP_LAYER_MAX = 12,        // layers of one act at most
    ACTGROUP_LAYERFUNC_COUNT = 5,   // layer draw routines selectable by a DARKDEVILBASE row
    DARKDEVILBASE_ROW_SIZE = 9,     // bytes of a DARKDEVILBASE row read here
};

// One slot of the boss filter list: used while its apply routine is set.
struct CHARBOSSFILTER {
    uint32_t nParam;
    void (*fpApply)(uint32_t parameter);
    void (*fpRemove)();
};
extern CHARBOSSFILTER fpFilterFuncList[CHARBOSS_FILTER_COUNT];

// Draws one layer itself: (boss, layer, direction, frame, x, y, palette).
using ACTGROUPLAYERFUNC = void (*)(CHARACTER* boss, ACTGROUPLAYER* layer, int32_t direction, int32_t frame, int32_t x,
                                   int32_t y, const SNAPAL* palette);
extern ACTGROUPLAYERFUNC fpLayerFuncList[ACTGROUP_LAYERFUNC_COUNT];

// One animation layer of a layered act, made from a DARKDEVILBASE row.
struct ACTGROUPLAYER {
    ACT* pAct;                // from the action pool: act id, level 1, define row, frame count
    uint16_t nValue;          // the row's +5, kept
    int16_t nPack;            // sprite pack
    uint8_t bMirror;          // drawn mirrored
    uint32_t nShade;          // 0: darkened while no colour tone is active
    uint32_t nAnimation;      // the direction frame is added when drawing
    ACTGROUPLAYERFUNC fpFunc; // null: drawn as an animation
};

// The layers of one act of a layered boss, node of its owner's list.
struct ACTGROUP {
    uint16_t nActID;
    uint32_t nAniDefine;      // the ANIMATIONDEFINEBASE row the act uses
    CHARACTER* pOwner;
    uint8_t nLayerCount;      // at most 12
    ACTGROUPLAYER** pLayers;  // exactly nLayerCount pointers; null without layers
    ACTGROUP* pNext;
};

// A boss and its list of groups; free while its character is null.
struct CHARACTGROUP {
    CHARACTER* pChar;
    ACTGROUP* pGroupList;
};
extern CHARACTGROUP g_sCharActGroupList[ACTGROUPSYS_CHAR_COUNT];

// The entry of the boss's data id; null when none.
CHARACTGROUP* ACTGROUPSYS_FindChar(const CHARACTER* ch);
// The first free entry; null when all five are used.
CHARACTGROUP* ACTGROUPSYS_GetEmptyCharSlot();
// Destroys the groups of the entry holding this very record and frees the entry.
void ACTGROUPSYS_Remove(const CHARACTER* ch);
// A group of the act with its layers, or null (no define row, or no memory).
ACTGROUP* ACTGROUP_Create(CHARACTER* ch, int32_t act);
// The group of an act id, or of a define row, in a list; null when none.
ACTGROUP* ACTGROUP_FindByID(ACTGROUP* list, int32_t act);
ACTGROUP* ACTGROUP_Find(ACTGROUP* list, uint32_t define);
// Appends a group at the tail of a list.
void ACTGROUP_AddTail(ACTGROUP** head, ACTGROUP* group);
// Frees a group, its layers and their action records, and every group after it in its list.
void ACTGROUP_Destroy(ACTGROUP* group);
// Forgets the filter list and the group table without touching the memory or action pools (tests).
void ACTGROUPSYS_Reset();

// Draws an animation step with a palette's colours, or plainly without one.
void CHARBOSS_DrawAnimationEx(int32_t pack, int32_t animation, int32_t frame, int32_t x, int32_t y, int32_t mirror,
                              const SNAPAL* palette);
// The gamma filter's apply routine: a gamma tone of value - 100 percent.
void CHARBOSS_SetGamma(uint32_t value);
// Draw routine of a tail: shrinks from its starting scale to nothing over ten frames.
void CHARBOSS_AddArrowTailFunc(INSTANTEFFECT* tail);
// Notifier callbacks of the holy bless: sparkles around the copied effect's point, then the copy freed.
void CHARBOSS_ActiveHolyBless(NOTIFIER* record);
void CHARBOSS_DeleteHolyBless(NOTIFIER* record);
// The user data of the boss callbacks: the gamma filter's parameter is a u32 (little-endian) at byte 0;
// the groups' and the holy bless's callbacks hold a pointer (the boss, or the copied effect).
uint32_t CHARBOSS_GetNotifierParam(const NOTIFIER* record);
void* CHARBOSS_GetNotifierPointer(const NOTIFIER* record);
