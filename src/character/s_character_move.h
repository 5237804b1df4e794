// Movement, collision and placement: the room a character takes (its area rectangle), when a step
// is blocked by the map, a map feature or another character, the single step with its side
// effects, sliding past corners, aligning to the 8-pixel grid, walking a found path, knockback,
// and the searches that put a character on a free spot.
//
// A step from F to T is blocked by an obstacle only when the mover's rectangle at T overlaps it
// more than at F, so a character standing inside another can always walk out.
#pragma once
#include <cstdint>

struct CHARACTER;
struct MAPFEATURE;
struct RECT;

// Results of CHAR_Move.
enum { CHAR_MOVE_OK = 0, CHAR_MOVE_BLOCKED_MAP = 1, CHAR_MOVE_BLOCKED_CHAR = 2, CHAR_MOVE_CANNOT = 3 };

// The character's area rectangle placed at (x, y).
void CHAR_GetAreaRect(CHARACTER* ch, int32_t x, int32_t y, RECT* out);
// True when the obstacle blocks a step whose mover rectangle goes from `from` to `to`.
bool CHAR_IsDeepeningOverlap(const RECT* from, const RECT* to, const RECT* obstacle);
// The first layer-0 map feature that blocks ch's step from (fx, fy) to (tx, ty); null when none.
MAPFEATURE* CHAR_GetFeatureBlock(CHARACTER* ch, int32_t fx, int32_t fy, int32_t tx, int32_t ty);
// The first other active character that blocks ch's step; null when none.
CHARACTER* CHARSYSTEM_GetCharacterBlock(CHARACTER* ch, int32_t fx, int32_t fy, int32_t tx, int32_t ty);
// CHARSYSTEM_GetCharacterBlock passing over one more character as well (null: none).
CHARACTER* CHARSYSTEM_GetCharacterBlockEx(CHARACTER* ch, CHARACTER* except, int32_t fx, int32_t fy, int32_t tx,
                                          int32_t ty);
// True when ch could stand at (x, y): the map is open there and its rectangle overlaps no
// layer-0 feature and no other active character.
bool CHAR_CanLocate(CHARACTER* ch, int32_t x, int32_t y);
// One step of n pixels in a direction: CHAR_MOVE_*. A probe only moves the position (the caller
// restores it) and never asks a party member to step aside.
int32_t CHAR_Move(CHARACTER* ch, int32_t direction, int32_t n, bool probe);
// Slides sideways around an obstacle ahead; true when the sideways step moved.
bool CHAR_MoveAsBlock(CHARACTER* ch);
// One step toward the 8-pixel grid.
void CHAR_MoveOnWaitCoord(CHARACTER* ch);
// One frame of walking the path; false when the walk is over or blocked. A walker the AI moves
// (not a boss, not in events) that stands on the grid and would step into the room of someone at
// rest on its next tiles (someone who came to rest there after its path was found) searches its
// walk again from there going round those at rest (CHAR_SearchPathAgainRoundFigures), and walks on
// as before where that finds no way.
bool CHAR_MoveAsPath(CHARACTER* ch);
// Sets the on-water flag; the move speed is worked out again.
void CHAR_SetOnWater(CHARACTER* ch, bool on);
// Pushes the victim away from the attacker by whole path tiles where it can stand; the victim
// is left standing with its target.
void CHAR_Knockback(CHARACTER* attacker, CHARACTER* victim);
// The first tile of a scan through a rectangle where ch can stand (direction 0 or 2: the start
// tile only; 3: rightwards, wrapping; 1: leftwards, stopping at the left edge); its pixel in
// (*outX, *outY) and true, or false with the outputs untouched.
bool CHAR_FindValidLocationEx(CHARACTER* ch, int32_t direction, int32_t px, int32_t py, const RECT* rect,
                              int32_t* outX, int32_t* outY);
// A free place for ch next to target that ch can walk to, behind the target first.
bool CHAR_FindCharacterBackLocation(CHARACTER* ch, CHARACTER* target, int32_t* outX, int32_t* outY);
// Puts ch onto other and sends it out to a free place beside it, walking or at once.
void CHAR_AppearFromCharacter(CHARACTER* ch, CHARACTER* other, int32_t direction, bool walk);
// True when another active character that is not walking stands within the room a character at
// rest keeps to itself: one map cell, 16 x 16 pixels around its position; a figure keeps at least
// 12 to either side (room for its gauge) and the height up to its face. Closer than that the one in
// front hides the other, although their area rectangles may only touch.
bool CHAR_IsCrowded(CHARACTER* ch);
// True when another active character at rest stands within the room ch keeps when it chooses where
// to rest (for the player's side the gauge over the head included): one straight above another
// with its feet on the other's gauge.
bool CHAR_IsCrowdedWithGauges(CHARACTER* ch);
// True when ch is one of the player's side and its room with the gauge over its head meets the
// room of an active boss (walking or not): it stands straight below the boss, drawn inside it.
bool CHAR_HasGaugeInABoss(CHARACTER* ch);
// True when ch is one of the player's side and a step of its path would bring its room into the
// room of an active boss (walking or not) that it is not in already: the walk passes through the
// boss's picture, drawn far larger than the boss's area.
bool CHAR_PathEntersABoss(CHARACTER* ch);
// ch standing at (x, y) has target within reach: their areas within it as CHAR_GetDistance counts,
// or, for a reach of 2 or more (a blow at arm's length), ch's room less than a tile from the
// target's, so that a fighter strikes from beside its target instead of from inside the room the
// target's figure covers.
bool CHAR_IsInReachAt(CHARACTER* ch, int32_t x, int32_t y, CHARACTER* target, int32_t reach);
// The same where ch stands.
bool CHAR_IsInReach(CHARACTER* ch, CHARACTER* target, int32_t reach);
// No other active character stands, or walks to rest, within the room ch would keep at (x, y);
// rooms of the player's side here take in the gauge over the head (and the main player's mark).
bool CHAR_IsRoomFreeAt(CHARACTER* ch, int32_t x, int32_t y);
// True when b stands within a's room (and so a within b's).
bool CHAR_IsWithinRoom(CHARACTER* a, CHARACTER* b);
// True when ch standing at (x, y) would be drawn on other's figure: ch's room, with the gauge over
// its head for the player's side (as CHAR_IsRoomFreeAt counts it), meets the room other's figure
// covers (as CHAR_IsCrowded counts it).
bool CHAR_IsGaugeWithinRoomAt(CHARACTER* ch, int32_t x, int32_t y, CHARACTER* other);
// True when ch stands ahead of walker, in the direction it faces, within the room walker's figure
// covers once it has walked on `ahead` pixels.
bool CHAR_IsInTheWayOf(CHARACTER* ch, CHARACTER* walker, int32_t ahead);
// Sends ch on a path to the free tile nearest to it beside goal: within range of goal (as
// CHAR_IsInReachAt counts it), where ch can stand, off the map's links, out of water and not behind
// the picture of a feature drawn in front of it (a tree's crown), and with
// no other active character standing or walking to rest within its room (as CHAR_IsRoomFreeAt
// counts it; where no such tile is, one where only a gauge meets a figure, as CHAR_IsCrowded counts
// rooms; for one of the player's side never one with its gauge inside a boss's room). With
// clearOfWay, tiles ahead of goal (in the direction it faces) come last, so that a
// follower does not step into its leader's way, and places beside come before places above or
// below; round a leader walking on, a place that meets its gauge where it may stop a cell or two on
// ranks as one on a gauge. With onlyClearOfGauges, no place where a gauge meets a figure. Of the nearest places, one
// whose path keeps out of the rooms of those at rest (their gauges too) comes first. With
// outOfTheWay (and clearOfWay), no tile ahead of goal at all: one stepping out of a walking leader's
// way does not step to another place on it. The path-end callback stays.
// True when a path was found.
bool CHAR_SearchPathToFreeLocation(CHARACTER* ch, CHARACTER* goal, int32_t range, bool clearOfWay,
                                   bool onlyClearOfGauges = false, bool outOfTheWay = false);
// Puts ch at once on the free tile nearest to goal that CHAR_SearchPathToFreeLocation would walk it
// to from goal's place (within range, clear of goal's way, reachable from goal, so never behind a
// wall; with onlyClearOfGauges, no place where a gauge meets a figure), facing as goal faces.
// Nothing moves and false when there is none.
bool CHAR_PlaceAtFreeLocation(CHARACTER* ch, CHARACTER* goal, int32_t range, bool onlyClearOfGauges = false);
// The places where ch's room would meet the room of another active character at rest, the gauges
// over the heads of the player's side counted (as CHAR_IsCrowdedWithGauges counts rooms): one
// rectangle of positions for each, open on all four sides (ch at (x, y) is inside when
// left < x < right and top < y < bottom). One walking to a place of its own counts there, one
// walking with no path (on the keys, on the spot) where it is. Those walking after another, except,
// and those whose room ch is in already (the crowd it steps out of) give none; one under whose
// gauge ch stands already (or that stands under ch's) gives the rectangle of its figure's room
// alone, without the gauges, unless ch is inside that too. At most max are written; returns how
// many.
int32_t CHAR_GetStandingRooms(CHARACTER* ch, CHARACTER* except, RECT* out, int32_t max);
// The same with the rooms the figures cover alone, no gauges: those whose figure ch is inside
// already give none.
int32_t CHAR_GetFigureRooms(CHARACTER* ch, CHARACTER* except, RECT* out, int32_t max);
// How deep ch resting at (x, y) would stand under the gauges of the others at rest (or its gauge
// over them): the overlaps of their rooms, gauges counted, summed in pixels (each the smaller of
// across and down); 0 where it is clear of them and -1 where a figure meets ch's figure.
int32_t CHAR_GetGaugeDepthAt(CHARACTER* ch, int32_t x, int32_t y);
// Where no place round goal is clear of the gauges: sends ch on a path to the place within range
// of goal (as CHAR_SearchPathToFreeLocation looks for places, a figure's room clear) where it stands
// least deep under gauges (CHAR_GetGaugeDepthAt), the nearest of those first; with than 0 or more
// only to one shallower than that. True when a path was found.
bool CHAR_SearchPathToShallowerPlace(CHARACTER* ch, CHARACTER* goal, int32_t range, int32_t than);
// Direction from a's area rectangle to b's.
int32_t CHAR_GetDirectionForCharacter(CHARACTER* a, CHARACTER* b);
