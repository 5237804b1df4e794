// The party AI dialog of the game menu's status page: whether a party member uses skills, whether
// it attacks on its own, and how its AI uses each of its eight skill places.
#pragma once
#include <cstdint>

struct CHARACTER;
struct SKILLUI_ENTRY;
struct UICONTROL;

// The dialog's working copy of the settings (engine pool, freed when the dialog closes).
struct AICONFIG {
    CHARACTER* pCharacter;
    uint8_t nSkillUsage;   // 0 off, 1 on
    uint8_t nAutoAttack;   // 0 off, 1 on
    SKILLUI_ENTRY* pSkill;  // the eight skill places
};
extern AICONFIG* AIConfig_pSave;  // null while the dialog is closed

enum { AICONFIG_SKILL_PLACES = 8, AICONFIG_UNIT = 10 };

// Opens the dialog for the character: nothing happens without a character or pool room.
void TouchUIView_OpenAIConfig(CHARACTER* character);
// The panel and its controls; nothing while closed.
void TouchUIView_DrawAIConfig();
// Frees the working copy and the controls and releases the dialog's pictures.
void TouchUIView_CloseAIConfig();
// Makes the working copy from the character: 1, or 0 when the pool has no room.
int32_t AIConfig_MakeConfig(CHARACTER* character);
// Writes the settings into the character and saves the game where saving is allowed.
void AIConfig_Apply();
// A skill place: its icon and information and, with a skill, its AI value.
void AIConfig_DrawSkillAI(UICONTROL* control);
// A release on a skill place that takes a setting, while skill usage is on: 1, 2, 0, 1...
void AIConfig_EventSkillAI(UICONTROL* control, int32_t event);
