// The character record shared by heroes, mercenaries, monsters and NPCs, and its accessors.
#pragma once
#include <cstdint>

enum { CHAR_SHORTCUT_COUNT = 12 };

// Least form of the record: the fields the game flow writes and reads.
struct CHARACTER {
    uint8_t nSituation;                            // 0 free, 1 active
    int16_t x, y;                                  // map pixels
    int8_t nKind;                                  // 0 hero or mercenary, 1 monster, 2 NPC
    int8_t nClass;                                 // CHARCLASSBASE row of heroes and mercenaries
    uint8_t nControl;                              // 0 keys, 1 AI, 2 event
    int8_t nMercenarySlot;                         // -1 for none
    uint8_t nShortcutType[CHAR_SHORTCUT_COUNT];    // 0 empty, 1 act, 2 item
    uint16_t nShortcutID[CHAR_SHORTCUT_COUNT];
};

// One shortcut entry of the record's own table; slots outside 0 to 11 are ignored (read as 0).
void CHAR_SetShortcutType(CHARACTER* c, int32_t slot, int32_t type);
void CHAR_SetShortcutID(CHARACTER* c, int32_t slot, int32_t id);
uint8_t CHAR_GetShortcutType(const CHARACTER* c, int32_t slot);
uint16_t CHAR_GetShortcutID(const CHARACTER* c, int32_t slot);
