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
