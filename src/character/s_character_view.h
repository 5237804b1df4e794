// The character information view: the status, equipment and skill panels of a hero or
// mercenary on the character and mercenary screens.
#pragma once
#include <cstdint>

struct CHARACTER;

// The status panel at (x, y): the portrait box left empty for the caller, experience, life and
// mana, the combat values and the five main stats.
void CHARACTERVIEW_DrawInfo(CHARACTER* ch, int32_t x, int32_t y);
// The equipment panel at (x, y): the equipment slots of the equipment panel (made by its owner),
// life, mana and the combat values.
void CHARACTERVIEW_DrawEquip(CHARACTER* ch, int32_t x, int32_t y);
// The equipment panel's software-layer part alone: its three boxes, life, mana and the combat
// values, for owners that draw the slots over the flushed frame themselves.
void CHARACTERVIEW_DrawEquipBoxes(CHARACTER* ch, int32_t x, int32_t y);
// The skill panel at (x, y).
void CHARACTERVIEW_DrawSkill(CHARACTER* ch, int32_t x, int32_t y);
