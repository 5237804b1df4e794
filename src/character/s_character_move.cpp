#include "character/s_character_move.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <numeric>
#include <utility>
#include <vector>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_ai.h"
#include "character/s_character_boss.h"
#include "character/s_character_system.h"
#include "character/s_path.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "graphics/i_sprite.h"
#include "gamestate/state_game.h"
#include "world/s_event.h"
#include "world/s_gen.h"
#include "world/s_map.h"
#include "world/s_mapfeature.h"
#include "world/s_mapview.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {

constexpr int32_t kActStand = 0, kActWalk = 1;
constexpr int32_t kAreaTrigger = 2;
constexpr uint8_t kEventRepeatable = 4;  // EVTINFOBASE +7 bit 2: the area stays armed

int32_t Speed(CHARACTER* ch) { return CHAR_GetAttr(ch, CHAR_ATTR_MOVE_SPEED); }
int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }
bool IsActive(const CHARACTER& c) { return c.nSituation == CHAR_SITUATION_ACTIVE; }
bool Walks(const CHARACTER& c) { return c.pAction != nullptr && c.pAction->nID == kActWalk; }

// The extents (left, top, right, bottom) of ch's rectangle from its area type.
void Extents(CHARACTER* ch, int32_t e[4]) {
    e[0] = e[1] = e[2] = e[3] = 8;
    if (ch->nAreaType < 0) return;
    // Left, right, top and bottom extents: animation types at +5, fixed objects' areas at +4.
    const bool animated = CHAR_GetDisplayType(ch) != 0;
    const uint8_t* row = animated ? EXCELDATA_GetRowSized(EXCELDATA_ANIMATIONTYPEBASE, ch->nAreaType, 9)
                                  : EXCELDATA_GetRowSized(EXCELDATA_ANIMATIONAREABASE, ch->nAreaType, 8);
    if (row == nullptr) return;
    row += animated ? 5 : 4;
    e[0] = MEM_ReadInt8(row);
    e[2] = MEM_ReadInt8(row + 1);
    e[1] = MEM_ReadInt8(row + 2);
    e[3] = MEM_ReadInt8(row + 3);
}

RECT RectAt(const int32_t e[4], int32_t x, int32_t y) {
    return RECT{static_cast<int16_t>(x - e[0]), static_cast<int16_t>(y - e[1]), static_cast<int16_t>(x + e[2]),
                static_cast<int16_t>(y + e[3])};
}

// The cell flags under a pixel; 0 outside the map.
uint8_t CellAt(int32_t x, int32_t y) {
    const int32_t cx = x >> 4, cy = y >> 4;
    if (cx < 0 || cy < 0 || cx >= static_cast<int32_t>(MAP_nW) || cy >= static_cast<int32_t>(MAP_nH)) return 0;
    return MAP_nBaseInfo[cy][cx];
}

// A party member standing in the way is asked to walk 2 steps of its own speed aside: to the
// mover's left or right first, then straight on. True when it went.
bool AskToStepAside(CHARACTER* member, int32_t d) {
    static constexpr int32_t kTurns[3] = {1, 3, 0};
    for (int32_t turn : kTurns) {
        if (CHAR_MakeMove(member, (d + turn) % 4, 2 * Speed(member))) {
            CHAR_SetActionID(member, kActWalk, nullptr);
            return true;
        }
    }
    return false;
}

// A water ripple at a pixel; none when the ripple pool is used up.
void AddRipple(int32_t x, int32_t y) {
    GOBJ* ripple = GOBJPOOL_Allocate();
    if (ripple == nullptr) return;
    ripple->x = static_cast<int16_t>(x);
    ripple->y = static_cast<int16_t>(y);
    ripple->nKind = 0;
    GOBJLIST_AddHead(&GOBJPOOL_pListUsed, ripple);
}

// Effects of a real step onto (x, y): the camera, water and event areas.
void AfterStep(CHARACTER* ch, int32_t x, int32_t y) {
    if ((ch->nControl == CHAR_CONTROL_KEYS && ch == PLAYER_pActivePlayer) ||
        (ch->nControl == CHAR_CONTROL_EVENT && ch == EVTSYSTEM_pFocusChar)) {
        MAP_SetFocus(x, y);
    }
    const uint8_t cell = CellAt(x, y);
    if (cell & MAP_CELL_WATER) {
        if (ch->bOnWater) {
            AddRipple(ch->x, ch->y);
        } else {
            CHAR_SetOnWater(ch, true);
        }
    } else if (ch->bOnWater) {
        CHAR_SetOnWater(ch, false);
    }
    if (EVTSYSTEM_nState == 0 && ch == PLAYER_pActivePlayer && (cell & MAP_CELL_EVENT)) {
        const int32_t event = EVTSYSTEM_DoCheckAllEvent(kAreaTrigger);
        if (event >= 0) {
            const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_EVTINFOBASE, event, 8);
            if (row == nullptr || (row[7] & kEventRepeatable) == 0) EVTSYSTEM_SetEventAreaOff(event, MAP_nID);
        }
    }
}

// The room a character at rest keeps to itself: one map cell around its position.
constexpr int32_t kRoom = 16;
// A figure's room is at least this far to either side: the gauges over party members are 18 wide,
// and two figures resting side by side keep a gap between their gauges and their bodies.
constexpr int32_t kFigureSide = 12;
// How many of the nearest free tiles a placement tries to find a path to.
constexpr int32_t kFreeLocationTries = 8;
// Where no path reaches any of those (free tiles behind a wall, beyond a big foe), how many in all
// it tries before it gives up.
constexpr int32_t kFreeLocationTriesBeyond = 24;
// How far round the goal (in tiles) a placement looks at most.
constexpr int32_t kFreeLocationRadius = 12;
// How far along its way a walking leader's coming to stand is foreseen (two cells), by path tiles.
constexpr int32_t kWayAheadOfALeader = 16, kWayStep = 8;

// The room a character at rest keeps to itself, as reaches from its position (left, top, right,
// bottom): one map cell around it, and for a figure the room it covers on the screen, its area's
// width (at least 12 to either side) and up to its face, so that nobody comes to rest hidden behind
// another figure or inside it (a hero's head stands above its cell, a troll's far above).
struct Room {
    int32_t left, top, right, bottom;
};
Room RoomOf(CHARACTER* c) {
    Room r{kRoom / 2, kRoom / 2, kRoom / 2, kRoom / 2};
    int32_t faceX = 0, faceY = 0;
    // Fixed objects (a well) keep their cell.
    if (CHAR_GetDisplayType(c) == 0 || !CHAR_GetFaceOffset(c, &faceX, &faceY)) return r;
    int32_t e[4];
    Extents(c, e);
    r.left = std::max({r.left, e[0], kFigureSide});
    r.right = std::max({r.right, e[2], kFigureSide});
    r.top = std::max(r.top, faceY);
    r.bottom = std::max(r.bottom, e[3]);
    return r;
}

// The room a character keeps when it chooses where to come to rest: for one of the player's side
// also the gauge drawn over its head, so that a member resting below another keeps its gauge off
// the other's feet (side by side the gauge lies within the room already).
constexpr int32_t kGaugeRise = 20;  // the gauge's top above the face
constexpr int32_t kMarkRise = 8;    // the main player's mark, drawn above its gauge
Room RestingRoomOf(CHARACTER* c) {
    Room r = RoomOf(c);
    int32_t faceX = 0, faceY = 0;
    if (c->nSide == CHAR_SIDE_PLAYER && CHAR_GetDisplayType(c) != 0 && CHAR_GetFaceOffset(c, &faceX, &faceY)) {
        r.top = std::max(r.top, faceY + kGaugeRise + (c == PLAYER_pMainPlayer ? kMarkRise : 0));
    }
    return r;
}

// A room ra placed at (ax, ay) and a room rb at (bx, by) meet.
bool RoomsMeet(const Room& ra, int32_t ax, int32_t ay, const Room& rb, int32_t bx, int32_t by) {
    return ax - ra.left < bx + rb.right && bx - rb.left < ax + ra.right && ay - ra.top < by + rb.bottom &&
           by - rb.top < ay + ra.bottom;
}

// The gap between room ra placed at (ax, ay) and room rb at (bx, by), counted as
// UTIL_GetRectDistance counts the gap between areas: whole tiles across and down.
int32_t RoomGap(const Room& ra, int32_t ax, int32_t ay, const Room& rb, int32_t bx, int32_t by) {
    const int32_t h = std::max({0, (bx - rb.left) - (ax + ra.right), (ax - ra.left) - (bx + rb.right)});
    const int32_t v = std::max({0, (by - rb.top) - (ay + ra.bottom), (ay - ra.top) - (by + rb.bottom)});
    return (h >> 3) + (v >> 3);
}

// Where a walking character comes to rest: the last step of its path.
bool PathEnd(const CHARACTER& c, int32_t* x, int32_t* y) {
    const PATH* step = c.pPathList;
    if (step == nullptr) return false;
    while (step->pNext != nullptr) step = step->pNext;
    *x = 8 * step->x;
    *y = 8 * step->y;
    return true;
}

// A boss is drawn far larger than its room: one of the player's side whose head and gauge reach into
// a boss's room (straight below it) is drawn inside the boss's legs and belly, so the boss's room
// counts as its figure's for them.
bool GaugeInABoss(CHARACTER* ch, const Room& ownResting, int32_t x, int32_t y, CHARACTER* other, int32_t ox,
                  int32_t oy) {
    return ch->nSide == CHAR_SIDE_PLAYER && CHARBOSS_IsBoss(other) &&
           RoomsMeet(ownResting, x, y, RoomOf(other), ox, oy);
}

// A boss walking on comes onto one of the player's side resting a little way ahead of it: the room
// it covers over the next steps it faces counts as its own.
constexpr int32_t kWayAheadOfABoss = 32;
bool InABossesWay(CHARACTER* ch, const Room& ownResting, int32_t x, int32_t y, CHARACTER* other) {
    if (ch->nSide != CHAR_SIDE_PLAYER || !CHARBOSS_IsBoss(other) || !Walks(*other)) return false;
    const Room room = RoomOf(other);
    for (int32_t on = kWayStep; on <= kWayAheadOfABoss; on += kWayStep) {
        int32_t ax = other->x, ay = other->y;
        UTIL_GetCoordFromDirection(other->x, other->y, other->nDir, on, &ax, &ay);
        if (RoomsMeet(ownResting, x, y, room, ax, ay)) return true;
    }
    return false;
}

// How free the room around (x, y) is for ch, against every other active character where it stands
// and where it walks to rest: taken (the rooms the figures cover meet, or ch's gauge lies in a
// boss), free but for a gauge (only the rooms with the gauges over heads meet), or free.
enum class RoomState { kTaken, kOnAGauge, kFree };
RoomState RoomStateAt(CHARACTER* ch, int32_t x, int32_t y) {
    const Room own = RoomOf(ch), ownResting = RestingRoomOf(ch);
    RoomState state = RoomState::kFree;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* other = &CHARSYSTEM_pPool[i];
        if (!IsActive(*other) || other == ch) continue;
        int32_t ex = 0, ey = 0;
        const bool walks = PathEnd(*other, &ex, &ey);
        const Room room = RoomOf(other);
        if (RoomsMeet(own, x, y, room, other->x, other->y) || (walks && RoomsMeet(own, x, y, room, ex, ey))) {
            return RoomState::kTaken;
        }
        if (GaugeInABoss(ch, ownResting, x, y, other, other->x, other->y) ||
            (walks && GaugeInABoss(ch, ownResting, x, y, other, ex, ey)) || InABossesWay(ch, ownResting, x, y, other)) {
            return RoomState::kTaken;
        }
        const Room resting = RestingRoomOf(other);
        if (RoomsMeet(ownResting, x, y, resting, other->x, other->y) ||
            (walks && RoomsMeet(ownResting, x, y, resting, ex, ey))) {
            state = RoomState::kOnAGauge;
        }
    }
    return state;
}

// Who of the player's side goes first where two walking members meet: the one nearer the player
// (ties by the order of the pool), so that two members never wait for each other.
bool GoesFirst(CHARACTER* a, CHARACTER* b, CHARACTER* toward) {
    const int32_t da = std::abs(a->x - toward->x) + std::abs(a->y - toward->y);
    const int32_t db = std::abs(b->x - toward->x) + std::abs(b->y - toward->y);
    return da != db ? da < db : a < b;
}

// A follower walking after one of its side keeps a figure's room from whoever of its side walks
// ahead of it, nearer the player, so that members walking in file are never drawn one inside
// another, on a straight way or at a turn: the step of n pixels that would take it deeper into that
// room waits (outside events, whose walks are set out by the script). One coming the other way is
// passed. A foe walking the same way ahead of it is kept from too (a wolf chasing the player in
// front of a member), and one chasing a foe keeps the same room from whoever walks the same way
// ahead of it, nearer its target (a monster behind a member walking to the player), but for its
// target and one walking to it.
bool HoldsBehindOneAhead(CHARACTER* ch, int32_t dir, int32_t n) {
    if (GAMESTATE_nState == GAMESTATE_EVENT || ch->nControl == CHAR_CONTROL_KEYS || !ch->bPathToTarget ||
        ch->pTarget == nullptr || CHARSYSTEM_pPool == nullptr) {
        return false;
    }
    const bool follows = ch->pTarget->nSide == ch->nSide;
    if (!follows && (!CHAR_IsHostile(ch, ch->pTarget) || CHARBOSS_IsBoss(ch))) return false;
    CHARACTER* toward = follows && PLAYER_pActivePlayer != nullptr && PLAYER_pActivePlayer->nSide == ch->nSide
                            ? PLAYER_pActivePlayer
                            : ch->pTarget;
    int32_t tx = ch->x, ty = ch->y;
    UTIL_GetCoordFromDirection(ch->x, ch->y, dir, n, &tx, &ty);
    const Room own = RoomOf(ch);
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* other = &CHARSYSTEM_pPool[i];
        if (!IsActive(*other) || other == ch || other->nDir == (dir + 2) % 4) continue;
        if (!Walks(*other) || !GoesFirst(other, ch, toward)) continue;
        // In file with one of its side at a turn too; anyone else only walking the same way.
        const bool inFile = follows && other->nSide == ch->nSide;
        if (!inFile && (other->nDir != dir || other->nSide == CHAR_SIDE_NEUTRAL || other == ch->pTarget ||
                        other->pTarget == ch)) {
            continue;
        }
        const int32_t now = std::abs(other->x - ch->x) + std::abs(other->y - ch->y);
        const int32_t then = std::abs(other->x - tx) + std::abs(other->y - ty);
        if (then < now && RoomsMeet(own, tx, ty, RoomOf(other), other->x, other->y)) return true;
    }
    return false;
}

// A walker the AI moves, standing on the grid, whose next path tiles up to where it stands on the
// grid again would take it into the room of someone at rest it is not in now: someone who came to
// rest on its way after the path was found, or whom its search did not go round. The target it
// walks to does not count, nor do the walks of events.
bool WalksIntoOneAtRest(CHARACTER* ch) {
    if (GAMESTATE_nState == GAMESTATE_EVENT || ch->nControl != CHAR_CONTROL_AI || CHARBOSS_IsBoss(ch) ||
        !CHAR_IsOnGrid(ch) || CHARSYSTEM_pPool == nullptr) {
        return false;
    }
    // A step that does not divide a tile passes tiles without standing on them.
    const int32_t speed = std::max(1, Speed(ch));
    const int32_t tiles = speed / std::gcd(speed, 8);
    const CHARACTER* target = ch->bPathToTarget ? ch->pTarget : nullptr;
    const Room own = RoomOf(ch);
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* other = &CHARSYSTEM_pPool[i];
        if (!IsActive(*other) || other == ch || other == target || Walks(*other)) continue;
        const Room room = RoomOf(other);
        if (RoomsMeet(own, ch->x, ch->y, room, other->x, other->y)) continue;
        int32_t n = 0;
        for (const PATH* step = ch->pPathList; step != nullptr && n < tiles; step = step->pNext, ++n) {
            if (RoomsMeet(own, 8 * step->x, 8 * step->y, room, other->x, other->y)) return true;
        }
    }
    return false;
}

// How far ch's path keeps from those at rest: 0 out of the room of everyone at rest with the gauge
// and mark over its head, else 1 out of every resting body's room, else 2. The rooms ch is in
// already (the crowd it steps out of) do not count.
int32_t PathCrossing(CHARACTER* ch) {
    const Room own = RoomOf(ch);
    bool underAGauge = false, throughABody = false;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE && !(underAGauge && throughABody); ++i) {
        CHARACTER* other = &CHARSYSTEM_pPool[i];
        if (!IsActive(*other) || other == ch || Walks(*other)) continue;
        const Room body = RoomOf(other), resting = RestingRoomOf(other);
        const bool inBody = RoomsMeet(own, ch->x, ch->y, body, other->x, other->y);
        const bool inResting = RoomsMeet(own, ch->x, ch->y, resting, other->x, other->y);
        for (const PATH* step = ch->pPathList; step != nullptr; step = step->pNext) {
            const int32_t x = 8 * step->x, y = 8 * step->y;
            if (!inResting && RoomsMeet(own, x, y, resting, other->x, other->y)) underAGauge = true;
            if (!inBody && RoomsMeet(own, x, y, body, other->x, other->y)) throughABody = true;
        }
    }
    return !underAGauge ? 0 : !throughABody ? 1 : 2;
}

// The pictures of the features drawn in front of whatever stands higher on the map than their foot
// (a tree's crown, a house's roof), gathered once for a search of places.
struct FeaturePicture {
    int32_t foot, left, top, right, bottom;
};
std::vector<FeaturePicture> FeaturePictures() {
    std::vector<FeaturePicture> out;
    MAPFEATURE* end = MAPFEATURESYSTEM_GetEndMapfeature(0);
    for (MAPFEATURE* f = MAPFEATURESYSTEM_GetBeginMapfeature(0); f != nullptr && f < end; ++f) {
        const SPRITE* picture = MAPFEATURE_GetSprite(f);
        if (picture == nullptr) continue;
        const int32_t left = (f->nMirror & 1) != 0 ? f->x + picture->nOriginX - (picture->nWidth - 1)
                                                   : f->x - picture->nOriginX;
        const int32_t top = f->y - picture->nOriginY;
        out.push_back(FeaturePicture{f->y, left, top, left + picture->nWidth, top + picture->nHeight});
    }
    return out;
}

// A figure of ch at (x, y) would be hidden in part behind one of the pictures, drawn in front of it.
bool IsBehindAFeature(CHARACTER* ch, int32_t x, int32_t y, const std::vector<FeaturePicture>& pictures) {
    const Room own = RoomOf(ch);
    for (const FeaturePicture& p : pictures) {
        if (p.foot > y && x - own.left < p.right && p.left < x + own.right && y - own.top < p.bottom &&
            p.top < y + own.bottom) {
            return true;
        }
    }
    return false;
}

// ch may come to rest at (x, y): not on a map link (only the player goes through, and one resting
// there stands in the gate), in water or behind a tree or a roof.
bool IsAPlaceToRest(CHARACTER* ch, int32_t x, int32_t y, const std::vector<FeaturePicture>& pictures) {
    return CHAR_CanLocate(ch, x, y) && (CellAt(x, y) & (MAP_CELL_LINK | MAP_CELL_WATER)) == 0 &&
           !IsBehindAFeature(ch, x, y, pictures);
}

// Sends ch on a path to (x, y) going round those at rest where it can; true when it has steps to
// walk.
bool SearchPathRoundFigures(CHARACTER* ch, int32_t x, int32_t y) {
    PATH_bKeepOutOfFigures = 1;
    const bool found = CHAR_SearchPathAsLocation(ch, x, y, 0) && ch->pPathList != nullptr;
    PATH_bKeepOutOfFigures = 0;
    return found;
}

// No active character but ch stands, or walks to rest, within the room around (x, y), the gauges
// over heads included.
bool IsRoomFree(CHARACTER* ch, int32_t x, int32_t y) { return RoomStateAt(ch, x, y) == RoomState::kFree; }

}  // namespace

void CHAR_GetAreaRect(CHARACTER* ch, int32_t x, int32_t y, RECT* out) {
    if (ch == nullptr || out == nullptr) return;
    int32_t e[4];
    Extents(ch, e);
    *out = RectAt(e, x, y);
}

bool CHAR_IsDeepeningOverlap(const RECT* from, const RECT* to, const RECT* obstacle) {
    return UTIL_GetIntersectionArea(to, obstacle) > UTIL_GetIntersectionArea(from, obstacle);
}

MAPFEATURE* CHAR_GetFeatureBlock(CHARACTER* ch, int32_t fx, int32_t fy, int32_t tx, int32_t ty) {
    if (ch == nullptr) return nullptr;
    MAPFEATURE* end = MAPFEATURESYSTEM_GetEndMapfeature(0);
    MAPFEATURE* f = MAPFEATURESYSTEM_GetBeginMapfeature(0);
    if (f == nullptr || f == end) return nullptr;
    int32_t e[4];
    Extents(ch, e);
    const RECT from = RectAt(e, fx, fy), to = RectAt(e, tx, ty);
    for (; f != end; ++f) {
        RECT o;
        MAPFEATURE_GetAreaRect(f, f->x, f->y, &o);
        if (CHAR_IsDeepeningOverlap(&from, &to, &o)) return f;
    }
    return nullptr;
}

CHARACTER* CHARSYSTEM_GetCharacterBlockEx(CHARACTER* ch, CHARACTER* except, int32_t fx, int32_t fy, int32_t tx,
                                          int32_t ty) {
    if (ch == nullptr || CHARSYSTEM_pPool == nullptr) return nullptr;
    int32_t e[4];
    Extents(ch, e);
    const RECT from = RectAt(e, fx, fy), to = RectAt(e, tx, ty);
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* other = &CHARSYSTEM_pPool[i];
        if (!IsActive(*other) || other == ch || other == except) continue;
        RECT o;
        CHAR_GetAreaRect(other, other->x, other->y, &o);
        if (CHAR_IsDeepeningOverlap(&from, &to, &o)) return other;
    }
    return nullptr;
}

CHARACTER* CHARSYSTEM_GetCharacterBlock(CHARACTER* ch, int32_t fx, int32_t fy, int32_t tx, int32_t ty) {
    return CHARSYSTEM_GetCharacterBlockEx(ch, nullptr, fx, fy, tx, ty);
}

bool CHAR_CanLocate(CHARACTER* ch, int32_t x, int32_t y) {
    if (ch == nullptr || MAP_IsBlockingByPixel(x, y)) return false;
    RECT r;
    CHAR_GetAreaRect(ch, x, y, &r);
    MAPFEATURE* end = MAPFEATURESYSTEM_GetEndMapfeature(0);
    for (MAPFEATURE* f = MAPFEATURESYSTEM_GetBeginMapfeature(0); f != nullptr && f != end; ++f) {
        RECT o;
        MAPFEATURE_GetAreaRect(f, f->x, f->y, &o);
        if (UTIL_IsOverlappedRectangle(&r, &o)) return false;
    }
    if (CHARSYSTEM_pPool == nullptr) return true;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* other = &CHARSYSTEM_pPool[i];
        if (!IsActive(*other) || other == ch) continue;
        RECT o;
        CHAR_GetAreaRect(other, other->x, other->y, &o);
        if (UTIL_IsOverlappedRectangle(&r, &o)) return false;
    }
    return true;
}

int32_t CHAR_Move(CHARACTER* ch, int32_t direction, int32_t n, bool probe) {
    if (CHAR_IsNoMove(ch)) return CHAR_MOVE_CANNOT;
    int32_t tx = ch->x, ty = ch->y;
    UTIL_GetCoordFromDirection(ch->x, ch->y, direction, n, &tx, &ty);
    if (MAP_IsBlockingByPixel(tx, ty) || CHAR_GetFeatureBlock(ch, ch->x, ch->y, tx, ty) != nullptr)
        return CHAR_MOVE_BLOCKED_MAP;
    if (GAMESTATE_nState != GAMESTATE_EVENT) {
        CHARACTER* other = CHARSYSTEM_GetCharacterBlock(ch, ch->x, ch->y, tx, ty);
        if (other != nullptr) {
            if (probe) return CHAR_MOVE_BLOCKED_CHAR;
            const bool standingMember = ch->nControl == CHAR_CONTROL_KEYS && PARTY_IsMember(other) &&
                                        other->pAction != nullptr && other->pAction->nID == kActStand;
            if (!standingMember || !AskToStepAside(other, direction)) return CHAR_MOVE_BLOCKED_CHAR;
        }
    }
    ch->x = static_cast<int16_t>(tx);
    ch->y = static_cast<int16_t>(ty);
    if (probe) return CHAR_MOVE_OK;
    AfterStep(ch, tx, ty);
    return CHAR_MOVE_OK;
}

bool CHAR_MoveAsBlock(CHARACTER* ch) {
    if (ch == nullptr) return false;
    const int32_t d = ch->nDir, s = Speed(ch);
    const int16_t x0 = ch->x, y0 = ch->y;
    int32_t chosen = -1;
    for (int32_t side : {(d + 1) % 4, (d + 3) % 4}) {
        ch->x = x0;
        ch->y = y0;
        for (int32_t i = 0; i < 4 && chosen < 0; ++i) {
            if (CHAR_Move(ch, side, s, true) != CHAR_MOVE_OK) break;
            const int16_t sx = ch->x, sy = ch->y;
            if (CHAR_Move(ch, d, s, true) == CHAR_MOVE_OK) chosen = side;
            ch->x = sx;
            ch->y = sy;
        }
        if (chosen >= 0) break;
    }
    ch->x = x0;
    ch->y = y0;
    if (chosen < 0) return false;
    CHAR_SetDirection(ch, chosen);
    return CHAR_Move(ch, chosen, s, false) == CHAR_MOVE_OK;
}

void CHAR_MoveOnWaitCoord(CHARACTER* ch) {
    if (ch == nullptr || CHAR_IsOnGrid(ch)) return;
    int32_t d = ch->nDir;
    int32_t step = Speed(ch);
    const int32_t rx = ch->x & 7, ry = ch->y & 7;
    // Turned across its unfinished step (a walk stopped off the grid, then the act faced its
    // target to the side), it finishes along the other axis, towards its target (the way the
    // walk came, keeping it in reach) or else to the nearer grid line: along the way it faces it
    // would slide past grid points on a line it never reaches.
    const CHARACTER* target = ch->pTarget;
    const bool sideways = d == UTIL_DIR_LEFT || d == UTIL_DIR_RIGHT;
    if (sideways && rx == 0) {
        const bool down = target != nullptr && target->y != ch->y ? target->y > ch->y : ry > 4;
        d = down ? UTIL_DIR_DOWN : UTIL_DIR_UP;
    } else if (!sideways && ry == 0) {
        const bool right = target != nullptr && target->x != ch->x ? target->x > ch->x : rx > 4;
        d = right ? UTIL_DIR_RIGHT : UTIL_DIR_LEFT;
    }
    if (rx != 0) {
        const int32_t limit = d == UTIL_DIR_RIGHT ? 8 - rx : rx;
        if (step > limit) step = limit;
    }
    if (ry != 0) {
        const int32_t limit = d == UTIL_DIR_DOWN ? 8 - ry : ry;
        if (step > limit) step = limit;
    }
    if (CHAR_Move(ch, d, step, false) != CHAR_MOVE_OK) CHAR_SetWaitCoord(ch, (d + 2) % 4);
}

bool CHAR_MoveAsPath(CHARACTER* ch) {
    if (ch == nullptr || ch->pPathList == nullptr) return false;
    if (ch->bPathToTarget) {
        CHARACTER* target = ch->pTarget;
        if (target == nullptr) return false;
        if (CHAR_IsInReach(ch, target, ch->nPathRange)) return false;
        const bool moved = target->x != static_cast<int16_t>(ch->nPathGoalX) ||
                           target->y != static_cast<int16_t>(ch->nPathGoalY);
        if (moved && (GAMESTATE_nState == GAMESTATE_EVENT || CHAR_IsFriendly(ch, PLAYER_pActivePlayer))) {
            if (!CHAR_IsOnGrid(ch)) {
                CHAR_MoveOnWaitCoord(ch);
                return true;
            }
            if (!CHAR_SearchPathAsTargetAndNotify(ch, target, ch->nPathRange, ch->fpPathEnd)) return false;
        }
    }
    // Someone has come to rest on the way: the walk goes round where it can.
    if (WalksIntoOneAtRest(ch)) CHAR_SearchPathAgainRoundFigures(ch);
    PATH* step = PATHLIST_PopHead(&ch->pPathList);
    if (step == nullptr) {
        if (!CHAR_IsOnGrid(ch)) ch->bAlignGrid = 1;
        return false;
    }
    const int32_t px = 8 * step->x, py = 8 * step->y;
    const int32_t dir = UTIL_GetDirection(ch->x, ch->y, px, py);
    if (dir != ch->nDir && !CHAR_IsOnGrid(ch)) {
        ch->bAlignGrid = 1;
        PATHLIST_AddHead(&ch->pPathList, step);
        return true;
    }
    const PATH* next = ch->pPathList;
    const bool straight = next != nullptr && UTIL_GetDirection(px, py, 8 * next->x, 8 * next->y) == dir;
    CHAR_SetDirection(ch, dir);
    const bool horizontal = dir == UTIL_DIR_LEFT || dir == UTIL_DIR_RIGHT;
    const int32_t remaining = horizontal ? std::abs(px - ch->x) : std::abs(py - ch->y);
    int32_t n = Speed(ch);
    if (n > remaining && !straight) n = remaining;
    if (HoldsBehindOneAhead(ch, dir, n)) {
        PATHLIST_AddHead(&ch->pPathList, step);
        return true;
    }
    if (CHAR_Move(ch, dir, n, false) != CHAR_MOVE_OK) {
        PATHLIST_AddHead(&ch->pPathList, step);
        return false;
    }
    // How far P still lies ahead along the walk: above 0 not reached, below 0 passed.
    int32_t ahead = 0;
    switch (dir) {
    case UTIL_DIR_DOWN: ahead = py - ch->y; break;
    case UTIL_DIR_LEFT: ahead = ch->x - px; break;
    case UTIL_DIR_UP: ahead = ch->y - py; break;
    default: ahead = px - ch->x; break;
    }
    if (ahead > 0) {
        PATHLIST_AddHead(&ch->pPathList, step);
    } else {
        PATHPOOL_Free(step);
    }
    return true;
}

void CHAR_SetOnWater(CHARACTER* ch, bool on) {
    if (ch == nullptr) return;
    ch->bOnWater = on ? 1 : 0;
    CHAR_ResetAttrUpdated(ch, CHAR_ATTR_MOVE_SPEED);
}

void CHAR_Knockback(CHARACTER* attacker, CHARACTER* victim) {
    if (attacker == nullptr || victim == nullptr) return;
    if (!CHAR_IsNoMove(victim)) {
        const int32_t ax = attacker->x >> 3, ay = attacker->y >> 3;
        int32_t vx = victim->x >> 3, vy = victim->y >> 3;
        if (ax == vx && ay == vy) {
            UTIL_GetCoordFromDirection(vx, vy, attacker->nDir, 2, &vx, &vy);
        } else if (ax == vx) {
            vy += 2 * Sign(vy - ay);
        } else if (ay == vy) {
            vx += 2 * Sign(vx - ax);
        } else {
            vx += Sign(vx - ax);
            vy += Sign(vy - ay);
        }
        if (CHAR_CanLocate(victim, 8 * vx, 8 * vy)) {
            victim->x = static_cast<int16_t>(8 * vx);
            victim->y = static_cast<int16_t>(8 * vy);
        }
    }
    CHAR_SetActionID(victim, kActStand, victim->pTarget);
}

bool CHAR_FindValidLocationEx(CHARACTER* ch, int32_t direction, int32_t px, int32_t py, const RECT* rect,
                              int32_t* outX, int32_t* outY) {
    if (ch == nullptr || rect == nullptr) return false;
    const int32_t x0 = rect->left >> 3 > 0 ? rect->left >> 3 : 0;
    const int32_t right = rect->right >> 3, edge = static_cast<int32_t>(2 * MAP_nW);
    const int32_t x1 = right < edge ? right : edge;
    const int32_t n = x1 - x0 + 1;
    int32_t tx = px >> 3;
    const int32_t ty = py >> 3;
    const auto accept = [&](int32_t x) {
        if (!CHAR_CanLocate(ch, 8 * x, 8 * ty)) return false;
        if (outX != nullptr) *outX = 8 * x;
        if (outY != nullptr) *outY = 8 * ty;
        return true;
    };
    switch (direction) {
    case UTIL_DIR_DOWN:
    case UTIL_DIR_UP: return accept(tx);
    case UTIL_DIR_RIGHT:
        for (int32_t i = 0; i < n; ++i) {
            if (accept(tx)) return true;
            if (++tx > x1) tx = x0;
        }
        return false;
    case UTIL_DIR_LEFT:
        for (int32_t i = 0; i < n; ++i) {
            if (accept(tx)) return true;
            if (--tx < x0) tx = x0;
        }
        return false;
    default: return false;
    }
}

bool CHAR_FindCharacterBackLocation(CHARACTER* ch, CHARACTER* target, int32_t* outX, int32_t* outY) {
    if (ch == nullptr || target == nullptr) return false;
    const int32_t f = target->nDir & 3, tx = target->x, ty = target->y;
    RECT a, b;
    CHAR_GetAreaRect(ch, tx, ty, &a);
    CHAR_GetAreaRect(target, tx, ty, &b);
    const int32_t aL = tx - a.left, aT = ty - a.top, aR = a.right - tx, aB = a.bottom - ty;
    const int32_t bL = tx - b.left, bT = ty - b.top, bR = b.right - tx, bB = b.bottom - ty;
    const auto rect = [](int32_t l, int32_t t, int32_t r, int32_t bo) {
        return RECT{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r), static_cast<int16_t>(bo)};
    };
    for (int32_t side : {(f + 2) % 4, (f + 3) % 4, (f + 1) % 4, f}) {
        int32_t cx = tx, cy = ty;
        RECT r{};
        switch (side) {
        case UTIL_DIR_DOWN:
            cy = b.bottom + aT + 8;
            r = rect(tx - bL, b.bottom - 8, tx + bR, cy);
            break;
        case UTIL_DIR_LEFT:
            cx = b.left - aR - 8;
            r = rect(cx, ty - bT, b.left - 8, ty + bB);
            break;
        case UTIL_DIR_UP:
            cy = b.top - aB - 8;
            r = rect(tx - bL, cy, tx + bR, b.top - 8);
            break;
        default:
            cx = b.right + aL + 8;
            r = rect(b.right - 8, ty - bT, cx, ty + bB);
            break;
        }
        int32_t x = 0, y = 0;
        if (!CHAR_FindValidLocationEx(target, (side + 2) % 4, cx, cy, &r, &x, &y)) continue;
        if (!CHAR_SearchSimplePath(ch, ch->x, ch->y, x, y)) continue;
        if (outX != nullptr) *outX = x;
        if (outY != nullptr) *outY = y;
        return true;
    }
    return false;
}

void CHAR_AppearFromCharacter(CHARACTER* ch, CHARACTER* other, int32_t direction, bool walk) {
    if (ch == nullptr || other == nullptr) return;
    ch->x = other->x;
    ch->y = other->y;
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t d = (direction + i) % 4;
        int32_t px = other->x, py = other->y;
        UTIL_GetCoordFromDirection(other->x, other->y, d, 16, &px, &py);
        if (!CHAR_SearchPathAsLocationEx(ch, px, py, 0, false)) continue;
        CHAR_SetDirection(ch, d);
        if (walk) {
            CHAR_SetActionID(ch, kActWalk, nullptr);
        } else {
            // Jumped out: the path found is not walked.
            CHAR_RemovePath(ch);
            ch->x = static_cast<int16_t>(px);
            ch->y = static_cast<int16_t>(py);
            CHAR_SetActionID(ch, kActStand, nullptr);
        }
        return;
    }
    CHAR_SetDirection(ch, direction);
    CHAR_SetActionID(ch, kActStand, nullptr);
}

bool CHAR_IsInReachAt(CHARACTER* ch, int32_t x, int32_t y, CHARACTER* target, int32_t reach) {
    if (ch == nullptr || target == nullptr) return false;
    RECT r, t;
    CHAR_GetAreaRect(ch, x, y, &r);
    CHAR_GetAreaRect(target, target->x, target->y, &t);
    if (UTIL_GetRectDistance(&r, &t) + 2 <= reach) return true;
    return reach >= 2 && ch != target && RoomGap(RoomOf(ch), x, y, RoomOf(target), target->x, target->y) == 0;
}

bool CHAR_IsInReach(CHARACTER* ch, CHARACTER* target, int32_t reach) {
    return ch != nullptr && CHAR_IsInReachAt(ch, ch->x, ch->y, target, reach);
}

bool CHAR_IsRoomFreeAt(CHARACTER* ch, int32_t x, int32_t y) {
    return ch != nullptr && CHARSYSTEM_pPool != nullptr && IsRoomFree(ch, x, y);
}

bool CHAR_IsWithinRoom(CHARACTER* a, CHARACTER* b) {
    return a != nullptr && b != nullptr && a != b && RoomsMeet(RoomOf(a), a->x, a->y, RoomOf(b), b->x, b->y);
}

bool CHAR_IsGaugeWithinRoomAt(CHARACTER* ch, int32_t x, int32_t y, CHARACTER* other) {
    return ch != nullptr && other != nullptr && ch != other &&
           RoomsMeet(RestingRoomOf(ch), x, y, RoomOf(other), other->x, other->y);
}

bool CHAR_IsInTheWayOf(CHARACTER* ch, CHARACTER* walker, int32_t ahead) {
    if (ch == nullptr || walker == nullptr || ch == walker) return false;
    if (UTIL_GetDirection(walker->x, walker->y, ch->x, ch->y) != walker->nDir) return false;
    int32_t x = walker->x, y = walker->y;
    UTIL_GetCoordFromDirection(walker->x, walker->y, walker->nDir, ahead, &x, &y);
    return RoomsMeet(RoomOf(walker), x, y, RoomOf(ch), ch->x, ch->y);
}

namespace {
// The rooms of CHAR_GetStandingRooms, with the gauges over the heads (gauges) or of the figures
// alone.
int32_t StandingRooms(CHARACTER* ch, CHARACTER* except, RECT* out, int32_t max, bool gauges) {
    if (ch == nullptr || out == nullptr || CHARSYSTEM_pPool == nullptr) return 0;
    // The gauges over heads count: a member passing just below a villager would carry its gauge
    // over the villager's body, and just above a member at rest would walk on that member's gauge.
    const Room own = gauges ? RestingRoomOf(ch) : RoomOf(ch);
    int32_t n = 0;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE && n < max; ++i) {
        CHARACTER* other = &CHARSYSTEM_pPool[i];
        if (!IsActive(*other) || other == ch || other == except) continue;
        // One walking to a place of its own counts where it comes to rest, one walking with no
        // path (on the keys, or on the spot against a wall) where it is; one walking after
        // another, nowhere yet.
        int32_t x = other->x, y = other->y;
        // A boss is drawn so large that one of the player's side keeps out of it where it stands,
        // walking or not.
        if (Walks(*other) && other->pPathList != nullptr && (other->bPathToTarget || !PathEnd(*other, &x, &y)) &&
            !(ch->nSide == CHAR_SIDE_PLAYER && CHARBOSS_IsBoss(other))) {
            continue;
        }
        Room room = gauges ? RestingRoomOf(other) : RoomOf(other), mine = own;
        if (RoomsMeet(own, ch->x, ch->y, room, x, y)) {
            // Under its gauge already (or it under ch's), but not inside its figure: the figure
            // still counts.
            if (!gauges) continue;
            room = RoomOf(other);
            mine = RoomOf(ch);
            if (RoomsMeet(mine, ch->x, ch->y, room, x, y)) continue;
        }
        out[n++] = RECT{static_cast<int16_t>(x - room.left - mine.right),
                        static_cast<int16_t>(y - room.top - mine.bottom),
                        static_cast<int16_t>(x + room.right + mine.left),
                        static_cast<int16_t>(y + room.bottom + mine.top)};
    }
    return n;
}
}  // namespace

int32_t CHAR_GetStandingRooms(CHARACTER* ch, CHARACTER* except, RECT* out, int32_t max) {
    return StandingRooms(ch, except, out, max, true);
}

int32_t CHAR_GetFigureRooms(CHARACTER* ch, CHARACTER* except, RECT* out, int32_t max) {
    return StandingRooms(ch, except, out, max, false);
}

namespace {
// Another active character at rest stands within the room ch keeps, as roomOf gives it.
bool IsCrowdedBy(CHARACTER* ch, Room (*roomOf)(CHARACTER*)) {
    if (ch == nullptr || CHARSYSTEM_pPool == nullptr) return false;
    const Room own = roomOf(ch);
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* other = &CHARSYSTEM_pPool[i];
        // One walking past crowds nobody.
        if (!IsActive(*other) || other == ch || Walks(*other)) continue;
        if (RoomsMeet(own, ch->x, ch->y, roomOf(other), other->x, other->y)) return true;
    }
    return false;
}

// Calls at(x, y) for each tile round goal, within ch's reach (range) of it, where ch may come to
// rest, but the one it stands on. Tiles far enough round the goal for any rectangle within range of
// it are looked at; a long reach looks no farther than a dozen tiles.
template <typename At>
void ForEachPlaceToRestRound(CHARACTER* ch, CHARACTER* goal, int32_t range, At at) {
    const int32_t radius = std::min(range + 4, kFreeLocationRadius);
    const int32_t gx = goal->x >> 3, gy = goal->y >> 3;
    const std::vector<FeaturePicture> pictures = FeaturePictures();
    for (int32_t ty = gy - radius; ty <= gy + radius; ++ty) {
        for (int32_t tx = gx - radius; tx <= gx + radius; ++tx) {
            const int32_t x = 8 * tx, y = 8 * ty;
            if (x < 0 || y < 0 || (x == ch->x && y == ch->y) || !CHAR_IsInReachAt(ch, x, y, goal, range)) continue;
            if (IsAPlaceToRest(ch, x, y, pictures)) at(x, y);
        }
    }
}

// Sends ch to the best of the places (each with its x and y), tried in their order with paths
// going round those at rest: the first whose rank(place, how its path crosses them, PathCrossing)
// is 0 at once, else the lowest ranked of those reached. The first `tries` are tried, and more up
// to `beyond` while none is reached. ch's path end is kept; false, with no path, where none is.
template <typename Place, typename Rank>
bool WalkToTheBestPlace(CHARACTER* ch, const std::vector<Place>& places, int32_t tries, int32_t beyond, Rank rank) {
    void (*pathEnd)(CHARACTER*) = ch->fpPathEnd;
    const auto walkTo = [&](const Place& place) { return SearchPathRoundFigures(ch, place.x, place.y); };
    const int32_t count = static_cast<int32_t>(places.size());
    int32_t best = -1, bestRank = 0;
    for (int32_t i = 0; i < count && (i < tries || (best < 0 && i < beyond)); ++i) {
        if (!walkTo(places[i])) continue;
        const int32_t r = rank(places[i], PathCrossing(ch));
        if (r == 0) {
            ch->fpPathEnd = pathEnd;
            return true;
        }
        if (best < 0 || r < bestRank) {
            best = i;
            bestRank = r;
        }
    }
    const bool found = best >= 0 && walkTo(places[best]);
    if (!found) CHAR_RemovePath(ch);
    ch->fpPathEnd = pathEnd;
    return found;
}
}  // namespace

bool CHAR_IsCrowded(CHARACTER* ch) { return IsCrowdedBy(ch, RoomOf); }

bool CHAR_IsCrowdedWithGauges(CHARACTER* ch) { return IsCrowdedBy(ch, RestingRoomOf); }

bool CHAR_HasGaugeInABoss(CHARACTER* ch) {
    if (ch == nullptr || CHARSYSTEM_pPool == nullptr) return false;
    const Room ownResting = RestingRoomOf(ch);
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* other = &CHARSYSTEM_pPool[i];
        if (IsActive(*other) && other != ch && GaugeInABoss(ch, ownResting, ch->x, ch->y, other, other->x, other->y)) {
            return true;
        }
    }
    return false;
}

bool CHAR_PathEntersABoss(CHARACTER* ch) {
    if (ch == nullptr || CHARSYSTEM_pPool == nullptr || ch->nSide != CHAR_SIDE_PLAYER || ch->pPathList == nullptr) {
        return false;
    }
    const Room own = RoomOf(ch);
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* other = &CHARSYSTEM_pPool[i];
        if (!IsActive(*other) || other == ch || !CHARBOSS_IsBoss(other)) continue;
        const Room room = RoomOf(other);
        if (RoomsMeet(own, ch->x, ch->y, room, other->x, other->y)) continue;
        for (const PATH* step = ch->pPathList; step != nullptr; step = step->pNext) {
            if (RoomsMeet(own, 8 * step->x, 8 * step->y, room, other->x, other->y)) return true;
        }
    }
    return false;
}

bool CHAR_SearchPathToFreeLocation(CHARACTER* ch, CHARACTER* goal, int32_t range, bool clearOfWay,
                                   bool onlyClearOfGauges, bool outOfTheWay) {
    if (ch == nullptr || goal == nullptr || ch == goal || CHARSYSTEM_pPool == nullptr || range < 2) return false;
    struct Spot {
        int32_t x, y, away;
        bool inTheWay, onAGauge;
    };
    std::vector<Spot> spots;
    // A leader walking on (not on the spot against a wall) stops a little farther along its way: a
    // follower's place is judged against where the leader may come to stand within two cells too,
    // so that it does not rest beside the leader now and under its gauge once it stops.
    std::vector<std::pair<int32_t, int32_t>> wayAhead;
    if (clearOfWay && Walks(*goal)) {
        for (int32_t on = kWayStep; on <= kWayAheadOfALeader; on += kWayStep) {
            int32_t ax = goal->x, ay = goal->y;
            UTIL_GetCoordFromDirection(goal->x, goal->y, goal->nDir, on, &ax, &ay);
            if (!CHAR_CanLocate(goal, ax, ay)) break;
            wayAhead.emplace_back(ax, ay);
        }
    }
    const Room ownResting = RestingRoomOf(ch), goalResting = RestingRoomOf(goal);
    const auto underTheWayAhead = [&](int32_t x, int32_t y) {
        for (const auto& [ax, ay] : wayAhead) {
            if (RoomsMeet(ownResting, x, y, goalResting, ax, ay)) return true;
        }
        return false;
    };
    ForEachPlaceToRestRound(ch, goal, range, [&](int32_t x, int32_t y) {
        RoomState state = RoomStateAt(ch, x, y);
        if (state == RoomState::kFree && underTheWayAhead(x, y)) state = RoomState::kOnAGauge;
        if (state == RoomState::kTaken || (onlyClearOfGauges && state == RoomState::kOnAGauge)) return;
        const bool inTheWay = clearOfWay && UTIL_GetDirection(goal->x, goal->y, x, y) == goal->nDir;
        if (inTheWay && outOfTheWay) return;
        // A follower rests beside its leader rather than above or below it: rows count double.
        const int32_t away = std::abs(x - ch->x) + (clearOfWay ? 2 : 1) * std::abs(y - ch->y);
        spots.push_back(Spot{x, y, away, inTheWay, state == RoomState::kOnAGauge});
    });
    // Places clear of the gauges too come first; where there are none (a leader against a wall with
    // someone on its other side), one where a gauge meets a figure's feet is still better than
    // resting inside another.
    std::stable_sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) {
        if (a.onAGauge != b.onAGauge) return b.onAGauge;
        return a.inTheWay != b.inTheWay ? b.inTheWay : a.away < b.away;
    });
    // Of the places tried, in their order (clear of the gauges first), one the path reaches going
    // round everyone at rest, clear of their gauges too, comes first (the path search charges a step
    // into a figure's room, not one under a gauge); then one whose path passes only under a gauge;
    // one whose path crosses a resting figure only where no place tried has either. A place of its
    // own clear of the gauges still comes before one with a gauge on a figure, whatever its path.
    // Where no path reaches any of the nearest, farther places are tried.
    return WalkToTheBestPlace(ch, spots, kFreeLocationTries, kFreeLocationTriesBeyond,
                              [](const Spot& spot, int32_t crossing) { return (spot.onAGauge ? 3 : 0) + crossing; });
}

namespace {
// How deep ch resting at (x, y) would stand within the rooms of the others, gauges counted, as
// RoomStateAt sees them (where each stands and where it walks to rest): for each whose room meets,
// the smaller of the overlaps across and down (the deeper of its two places), summed; -1 where a
// figure's own room meets ch's.
int32_t GaugeDepthAt(CHARACTER* ch, int32_t x, int32_t y) {
    const Room own = RoomOf(ch), ownResting = RestingRoomOf(ch);
    const auto depthAt = [&](const Room& r, int32_t ox, int32_t oy) {
        if (!RoomsMeet(ownResting, x, y, r, ox, oy)) return 0;
        const int32_t across = std::min(x + ownResting.right - (ox - r.left), ox + r.right - (x - ownResting.left));
        const int32_t down = std::min(y + ownResting.bottom - (oy - r.top), oy + r.bottom - (y - ownResting.top));
        return std::min(across, down);
    };
    int32_t depth = 0;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* other = &CHARSYSTEM_pPool[i];
        if (!IsActive(*other) || other == ch) continue;
        int32_t ex = 0, ey = 0;
        const bool walks = PathEnd(*other, &ex, &ey);
        const Room body = RoomOf(other), r = RestingRoomOf(other);
        if (RoomsMeet(own, x, y, body, other->x, other->y) || (walks && RoomsMeet(own, x, y, body, ex, ey))) return -1;
        depth += std::max(depthAt(r, other->x, other->y), walks ? depthAt(r, ex, ey) : 0);
    }
    return depth;
}
}  // namespace

int32_t CHAR_GetGaugeDepthAt(CHARACTER* ch, int32_t x, int32_t y) {
    return ch == nullptr || CHARSYSTEM_pPool == nullptr ? -1 : GaugeDepthAt(ch, x, y);
}

bool CHAR_SearchPathToShallowerPlace(CHARACTER* ch, CHARACTER* goal, int32_t range, int32_t than) {
    if (ch == nullptr || goal == nullptr || ch == goal || CHARSYSTEM_pPool == nullptr || range < 2) return false;
    struct Spot {
        int32_t x, y, depth, away;
    };
    std::vector<Spot> spots;
    ForEachPlaceToRestRound(ch, goal, range, [&](int32_t x, int32_t y) {
        const int32_t depth = GaugeDepthAt(ch, x, y);
        if (depth >= 0 && (than < 0 || depth < than)) {
            spots.push_back(Spot{x, y, depth, std::abs(x - ch->x) + 2 * std::abs(y - ch->y)});
        }
    });
    std::stable_sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.away < b.away;
    });
    // Of the shallowest places, the first whose path keeps out of the figures at rest, else the
    // first whose path passes under a gauge only, else the first reached at all.
    return WalkToTheBestPlace(ch, spots, kFreeLocationTries, kFreeLocationTries,
                              [](const Spot&, int32_t crossing) { return crossing; });
}

bool CHAR_PlaceAtFreeLocation(CHARACTER* ch, CHARACTER* goal, int32_t range, bool onlyClearOfGauges) {
    if (ch == nullptr || goal == nullptr || ch == goal) return false;
    const int16_t x = ch->x, y = ch->y;
    ch->x = goal->x;
    ch->y = goal->y;
    int32_t ex = 0, ey = 0;
    if (!CHAR_SearchPathToFreeLocation(ch, goal, range, true, onlyClearOfGauges) || !PathEnd(*ch, &ex, &ey)) {
        CHAR_RemovePath(ch);
        ch->x = x;
        ch->y = y;
        return false;
    }
    CHAR_RemovePath(ch);
    ch->x = static_cast<int16_t>(ex);
    ch->y = static_cast<int16_t>(ey);
    CHAR_SetDirection(ch, goal->nDir);
    return true;
}

int32_t CHAR_GetDirectionForCharacter(CHARACTER* a, CHARACTER* b) {
    if (a == nullptr || b == nullptr) return 0;
    RECT ra, rb;
    CHAR_GetAreaRect(a, a->x, a->y, &ra);
    CHAR_GetAreaRect(b, b->x, b->y, &rb);
    return UTIL_GetRectDirection(&ra, &rb);
}
