// Movement: a character's area, single steps with their blocking, sliding past corners, aligning
// to the 8-pixel grid and walking along paths.
#pragma once
#include <cstdint>

#include "engine/i_util.h"

struct CHARACTER;

// Step results.
enum { CHAR_MOVE_OK = 0, CHAR_MOVE_BLOCKED_MAP = 1, CHAR_MOVE_BLOCKED_CHAR = 2, CHAR_MOVE_CANNOT = 3 };

// The character's area rectangle placed at (x, y).
void CHAR_GetAreaRect(const CHARACTER* ch, int32_t x, int32_t y, RECT* out);
// One step of n pixels in a direction; CHAR_MOVE_*. A probe step only moves the position.
int32_t CHAR_Move(CHARACTER* ch, int32_t direction, int32_t n, bool probe);
// Slides around an obstacle in front of the character; true when it moved.
bool CHAR_MoveAsBlock(CHARACTER* ch);
// One step toward the 8-pixel grid.
void CHAR_MoveOnWaitCoord(CHARACTER* ch);
// One frame of walking along the path; false when the walk is over or blocked.
bool CHAR_MoveAsPath(CHARACTER* ch);
// Direction 0 to 3 from a's area to b's.
int32_t CHAR_GetDirectionForCharacter(CHARACTER* a, CHARACTER* b);
