// The character record shared by heroes, mercenaries, monsters, NPCs and bosses, its defaults,
// its life-cycle situation, equipment, shortcut and name accessors.
#pragma once
#include <cstdint>

struct ACT;
struct BUFF;
struct CHARSTATE;
struct EFFECT;
struct ITEM;
struct PATH;

enum {
    CHAR_ATTR_COUNT = 87,
    CHAR_EQUIP_COUNT = 8,
    CHAR_STAT_COUNT = 6,
    CHAR_SHORTCUT_COUNT = 12,
    CHAR_COSTUME_PART_COUNT = 20,
};

// Situations: where a record is in its life cycle.
enum {
    CHAR_SITUATION_FREE = 0,
    CHAR_SITUATION_ACTIVE = 1,
    CHAR_SITUATION_DYING = 2,
    CHAR_SITUATION_DEAD_MEMBER = 3,
    CHAR_SITUATION_REAPPEARING = 4,
    CHAR_SITUATION_VANISHING = 5,
    CHAR_SITUATION_PARKED = 6,
    CHAR_SITUATION_HIDING = 7,
    CHAR_SITUATION_HIDDEN = 8,
    CHAR_SITUATION_REVIVING = 9,
};

// Kinds, sides and control modes.
enum { CHAR_KIND_HERO = 0, CHAR_KIND_MONSTER = 1, CHAR_KIND_NPC = 2 };
enum { CHAR_SIDE_PLAYER = 0, CHAR_SIDE_HOSTILE = 1, CHAR_SIDE_NEUTRAL = 2 };
enum { CHAR_CONTROL_KEYS = 0, CHAR_CONTROL_AI = 1, CHAR_CONTROL_EVENT = 2 };

struct CHARACTER {
    uint8_t nSituation;       // CHAR_SITUATION_*
    uint8_t nSituationFrame;  // frames spent in a timed situation
    int16_t x, y;             // map pixels
    int8_t nDir;              // 0 down, 1 left, 2 up, 3 right
    int8_t nKind;             // CHAR_KIND_*
    uint16_t nDataID;         // MONDATABASE row, NPCINFOBASE row, 0 for heroes
    uint8_t nFlags;           // bit 0 skill hit pending, bit 2 in combat
    int8_t nClass;            // CHARCLASSBASE row of heroes and mercenaries
    uint8_t nLevel;
    uint8_t pAttrValid[(CHAR_ATTR_COUNT + 7) / 8];  // bit i: attribute i is current
    int32_t pAttr[CHAR_ATTR_COUNT];                 // the attribute cache
    int32_t nLife, nMana;
    ITEM* pEquip[CHAR_EQUIP_COUNT];  // owned; 0 head, 6 weapon, 7 off-hand
    BUFF* pBuffList;
    int8_t pStatBase[CHAR_STAT_COUNT];
    int8_t pStatMain[CHAR_STAT_COUNT];
    int8_t pStatBonus[CHAR_STAT_COUNT];
    int16_t pStatSub[CHAR_STAT_COUNT];
    uint8_t nStatStale;           // bit i: sub value of stat i must be recomputed
    CHARACTER* pTarget;           // what the current act aims at (not owned)
    ACT* pAction;                 // current act, a node of pActList
    CHARACTER* pNextTarget;       // what follows when the current act ends
    ACT* pNextAction;
    int8_t nFrame;                // frames since the current act started
    int8_t nShowFrame;            // cached animation frame
    uint8_t bFrameChanged;
    uint8_t nHitCount;            // hits done by a multi-hit act
    uint8_t bHoldFrame;           // the next processing frame keeps the frame number
    ACT* pActList;                // learned acts
    ACT* pDefaultAttack;          // a node of pActList, or null
    uint32_t nStateMask;          // bit n: status n is on
    CHARSTATE* pStateList;
    EFFECT* pEffectList;
    uint8_t bAlignGrid;           // stop once on the 8-pixel grid
    uint8_t bOnWater;
    uint8_t bPathToTarget;
    uint16_t nPathGoalX, nPathGoalY;
    uint8_t nPathRange;
    PATH* pPathList;
    uint16_t nGenIndex;           // spawn point that produced the character
    uint8_t nControl;             // CHAR_CONTROL_*
    uint32_t nRushFrom, nRushTo;  // packed positions (x << 16 | y) of the rushing skill
    uint8_t nOrigin;              // 0 map or save, 1 spawn point, 2 taken over by an event
    uint8_t nSide;                // CHAR_SIDE_*
    int8_t nDisplayType;          // -2 until worked out
    int16_t nDisplayInfo;         // -2 until worked out
    int8_t nDamageSlot;
    uint32_t nExp;
    uint32_t nNextExp;            // 0: work out again
    uint8_t nSkillPoint, nStatusPoint;
    uint8_t pShortcutType[CHAR_SHORTCUT_COUNT];  // 0 empty, 1 act, 2 item
    uint16_t pShortcutID[CHAR_SHORTCUT_COUNT];
    int8_t nMercenarySlot;        // -1 none
    uint8_t bApproach;            // walking to the pending target to act
    uint8_t nInfoState;           // NPC marker; 0 work out again
    uint8_t nAISetting;           // bits 0-3 skill usage, bits 4-7 auto attack
    uint16_t nSkillOpen;          // bit n: trainable skill slot n is open
    uint8_t bShowHelmet;
    uint8_t bHitFlash;
    int8_t nAreaType;             // -1 the default 16 x 16 box
    int8_t nBossCount;
    uint8_t pCostumeParts[CHAR_COSTUME_PART_COUNT];  // 255: part not drawn
    void (*fpPathEnd)(CHARACTER* ch);
    int8_t nGammaFlash;           // -1 or less: off
    int8_t nAIWait;
};

// Sets the defaults of a record; the situation is kept and no list is returned.
void CHAR_Initialize(CHARACTER* ch);
// Returns the act, path, buff, status and effect lists to their pools, then frees the equipment.
void CHAR_Destroy(CHARACTER* ch);
// Frees every equipped item and clears the slots.
void CHAR_RemoveEquipItemAll(CHARACTER* ch);
// Stores a situation and restarts its frame count; dying adds the death effect and sound.
void CHAR_SetSituation(CHARACTER* ch, int32_t situation);
// False only for the monsters that have death animations of their own.
bool CHAR_IsNormalDying(const CHARACTER* ch);
// The item in an equipment slot; null for a bad record, kind or slot.
ITEM* CHAR_GetEquipItem(const CHARACTER* ch, int32_t slot);
// Shortcut slot i (0 to 11): type and id; 0 outside the range. The setters ignore a bad slot.
uint8_t CHAR_GetShortcutType(const CHARACTER* ch, int32_t i);
uint16_t CHAR_GetShortcutID(const CHARACTER* ch, int32_t i);
void CHAR_SetShortcutType(CHARACTER* ch, int32_t i, int32_t type);
void CHAR_SetShortcutID(CHARACTER* ch, int32_t i, int32_t id);
// The display name from the tables (the hidden-name symbol for a hidden character); null when none.
const char* CHAR_GetName(const CHARACTER* ch);
// The frame-buffer colour in which the character's name shows to the viewer, by their relation.
uint32_t CHAR_GetTargetColor(const CHARACTER* viewer, const CHARACTER* ch);
// Names come from the tables: nothing is stored.
void CHAR_SetName(CHARACTER* ch, const char* name);

// Makes the learned act of the id the current act, aimed at target.
void CHAR_SetActionID(CHARACTER* ch, int32_t id, CHARACTER* target);
// Stores the item in an equipment slot (0 to 7) and refreshes what it changes.
void CHAR_SetEquipItem(CHARACTER* ch, int32_t slot, ITEM* item);
// Rebuilds the default attack from the weapon; false when the character has none.
bool CHAR_MakeDefaultAttack(CHARACTER* ch);
// Looks up the animation of every learned act again.
void CHAR_UpdateActionInfoAll(CHARACTER* ch);
// Works the 20 costume parts out again from the display type and the equipment.
void CHAR_UpdateCostumePartsIndex(CHARACTER* ch);
// Attaches the visual effect of an EFFECTINFOBASE row from owner to bearer; false when none was added.
bool CHAR_AddActEffect(CHARACTER* owner, CHARACTER* bearer, int32_t id);
// Sets the display type and information from the kind and its data row.
void CHAR_MakeDisplayInfo(CHARACTER* ch);
// The display type and information, worked out first while still -2.
int32_t CHAR_GetDisplayType(CHARACTER* ch);
int32_t CHAR_GetDisplayInfo(CHARACTER* ch);

// Draws the character on the map with its foot at the screen point (x, y).
void CHAR_Draw(CHARACTER* ch, int32_t x, int32_t y);
// A dying character, frame frames into its death.
void CHAR_DrawDying(CHARACTER* ch, int32_t x, int32_t y, int32_t frame);
// A character coming back to life, frame frames into it.
void CHAR_DrawRevive(CHARACTER* ch, int32_t x, int32_t y, int32_t frame);
// True when the map draws a shadow under the character.
bool CHAR_IsDrawShadow(const CHARACTER* ch);
// True when a and b stand on opposed sides (the player's and the hostile one).
bool CHAR_IsHostile(const CHARACTER* a, const CHARACTER* b);

// Life and mana change by an amount, clamped to 0 and the maximum (attributes 21 and 22).
void CHAR_AddLife(CHARACTER* ch, int32_t delta);
void CHAR_AddMana(CHARACTER* ch, int32_t delta);
// Applies damage of a blow result from att to def with its side effects; nothing for 0 or less
// or a def that takes no damage.
void CHAR_AddDamage(CHARACTER* att, CHARACTER* def, int32_t damage, int32_t result, bool skill);
// Starts an act on a target, walking into reach first; false when it cannot.
bool CHAR_BeginAction(CHARACTER* ch, ACT* act, CHARACTER* target);
// The character's party place 0 to 2; -1 when not a member or null.
int32_t CHAR_GetPartyIndex(const CHARACTER* ch);
// Undoes a buff's effects on ch (the node stays in the list); returns it.
BUFF* CHAR_RemoveBuff(CHARACTER* ch, BUFF* buff);
// Undoes and frees every buff, head first.
void CHAR_RemoveBuffAll(CHARACTER* ch);
// The learned act of the id, first in list order; null when none.
ACT* CHAR_FindAction(CHARACTER* ch, int32_t id);
// Whether an act can be started now: 0 ready, 1 no mana, 2 cooling down, 3 a skill while
// sealed, 4 its condition fails, 5 no act.
int32_t CHAR_GetActionState(CHARACTER* ch, ACT* act);
