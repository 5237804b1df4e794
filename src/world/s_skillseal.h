// Skill seals: an item that opens one of a character's 16 skill slots, the slot its skill names
// (a fixed seal, one that carries a skill option) or a random slot of the character's class,
// through a question box and a result message; a used seal is consumed and the game saved.
#pragma once
#include <cstdint>

struct CHARACTER;
struct ITEM;

enum {
    SKILLSEAL_TEXT_SIZE = 512,
    SKILLSEAL_NOT_USABLE = -2,   // no character or item, not a seal, an invalid skill or slot
    SKILLSEAL_ALL_OPEN = -5,     // every slot is open already
    SKILLSEAL_DRAWN_OPEN = -1,   // the randomly drawn slot is open already
    SKILLSEAL_OTHER_CLASS = -3,  // a fixed seal of another class
    SKILLSEAL_SLOT_OPEN = -4,    // a fixed seal whose slot is open already
};

extern CHARACTER* SKILLSEAL_pCharacter;  // the character the open question is about
extern ITEM* SKILLSEAL_pItem;            // the seal the open question is about
extern char* SKILLSEAL_pText;            // the question or result text (engine pool)

// Builds the question for using the seal on the character and keeps both; 1, or 0 for no
// character or item, an item that is no seal, a fixed seal with an invalid skill row, or no
// memory for the text.
int32_t SKILLSEAL_Enter(CHARACTER* c, ITEM* item);
// 1 for a seal that names its skill.
int32_t SKILLSEAL_IsFixed(const ITEM* item);
// Forgets the character and the item and frees the text.
void SKILLSEAL_Exit();
// The question box's no-callback and the result box's callback: as SKILLSEAL_Exit.
void SKILLSEAL_PressCancel(uint64_t param);
// Draws the question box (142 x 120, centred on the display).
void SKILLSEAL_Draw(uint64_t param);
// The question box's yes-callback: uses the seal when it is still in the bags and shows the result.
void SKILLSEAL_PressOK(uint64_t param);
// Opens a slot of the character with the seal: the SKILLTRAINBASE row of the opened skill, or a
// SKILLSEAL_* result.
int32_t SKILLSEAL_Use(CHARACTER* c, ITEM* item);
// The seal action of the item menus: message 50 where saving is not possible now, else the
// question box for the seal and the character. 1 when the question opened.
int32_t SKILLSEAL_Open(CHARACTER* c, ITEM* item);
// Forgets the dialog state without freeing anything (tests).
void SKILLSEAL_Reset();
