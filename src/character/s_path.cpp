#include "character/s_path.h"

#include <algorithm>
#include <cstdlib>

#include "character/s_character.h"
#include "character/s_character_move.h"
#include "character/s_character_system.h"
#include "character/s_nodelist.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "gamestate/state_game.h"
#include "world/s_map.h"
#include "world/s_mapfeature.h"
#include "world/s_mapview.h"

ASNODE* ASPOOL_pPool;
ASNODE* ASPOOL_pListPool;
ASSTACK* ASSTACKPOOL_pPool;
ASSTACK* ASSTACKPOOL_pListPool;
PATH* PATHPOOL_pPool;
PATH* PATHPOOL_pListPool;

CHARACTER* PATH_pExceptChar;
CHARACTER* PATH_pExceptTarget;
uint8_t PATH_bIgnoreCharacter;
uint8_t PATH_bKeepOutOfFigures;
int32_t CHAR_nTargetFrame;

namespace {

constexpr int32_t kTargetMarkerFrames = 17;

uint32_t Manhattan(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return static_cast<uint32_t>(std::abs(x0 - x1) + std::abs(y0 - y1));
}

uint16_t KeyOf(const ASTAR* as, int32_t x, int32_t y) { return static_cast<uint16_t>(x * as->nKeyWidth + y); }

// A pixel's path tile when it fits the search's u8 tiles.
bool ToTile(int32_t px, int32_t py, uint8_t* tx, uint8_t* ty) {
    const int32_t x = px >> 3, y = py >> 3;
    if (x < 0 || y < 0 || x > 255 || y > 255) return false;
    *tx = static_cast<uint8_t>(x);
    *ty = static_cast<uint8_t>(y);
    return true;
}

void ClearPath(PATH* node) { *node = PATH{}; }

// Adds a child link; a node has at most four neighbours, so the room never runs out.
void AddChild(ASNODE* node, ASNODE* child) {
    if (node->nChildCount < ASNODE_MAX_CHILD) node->pChild[node->nChildCount++] = child;
}

// What one character search reads again and again, worked out once as it starts: nothing moves
// while a search runs. The rectangles of the characters that may block (none within reach of the
// search window are left out), and the last step asked, which the cost of the same step asks again.
struct SearchCache {
    bool active = false;
    RECT mover;  // the searching character's rectangle placed at (0, 0)
    int32_t count = 0;
    RECT others[CHARSYSTEM_POOL_SIZE];
    bool asked = false;
    int32_t fx = 0, fy = 0, tx = 0, ty = 0;
    bool valid = false;
    // For a search that keeps out of figures: the places where the searcher's room meets the room
    // of someone at rest.
    bool keepOut = false;
    int32_t roomCount = 0;
    RECT rooms[CHARSYSTEM_POOL_SIZE];
};
SearchCache g_search;

// What a step into the room of someone at rest costs over a free step, in steps: a way round a
// figure a few steps longer is taken before one through it.
constexpr uint32_t kThroughAFigure = 4;
// A walk searched again round one who has come to rest on it looks at twice the nodes of a plain
// search: the few steps round a figure's room take that many more nodes than the straight way.
constexpr int32_t kStepsAgain = 2 * ASTAR_MAX_STEP;

// Sets up a search on the current map with the character search's callbacks; with keepOut, steps
// into the rooms of those at rest cost more: with the gauges over their heads, or (figuresOnly) the
// rooms of their figures alone.
void InitCharacterSearch(ASTAR* as, CHARACTER* ch, bool keepOut = false, bool figuresOnly = false) {
    ASTAR_ASTAR(as);
    as->fpValid = PATH_IsValid;
    as->fpCost = PATH_GetCost;
    as->nKeyWidth = PATH_GetKeyWidth();
    PATH_pExceptChar = ch;
    g_search.active = true;
    g_search.asked = false;
    g_search.count = 0;
    g_search.keepOut = keepOut;
    g_search.roomCount =
        !keepOut       ? 0
        : figuresOnly ? CHAR_GetFigureRooms(ch, PATH_pExceptTarget, g_search.rooms, CHARSYSTEM_POOL_SIZE)
                      : CHAR_GetStandingRooms(ch, PATH_pExceptTarget, g_search.rooms, CHARSYSTEM_POOL_SIZE);
    CHAR_GetAreaRect(ch, 0, 0, &g_search.mover);
    if (CHARSYSTEM_pPool == nullptr) return;
    // The window reaches 30 tiles (240 pixels) from the character's tile; a character's
    // rectangle reaches at most 128 pixels from its position.
    constexpr int32_t kReach = 8 * PATH_WINDOW + 8 + 2 * 128;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* other = &CHARSYSTEM_pPool[i];
        if (other->nSituation != CHAR_SITUATION_ACTIVE || other == ch || other == PATH_pExceptTarget) continue;
        if (std::abs(other->x - ch->x) > kReach || std::abs(other->y - ch->y) > kReach) continue;
        CHAR_GetAreaRect(other, other->x, other->y, &g_search.others[g_search.count++]);
    }
}

void EndCharacterSearch(ASTAR* as) {
    ASTAR__ASTAR(as);
    g_search.active = false;
    g_search.keepOut = false;
    g_search.roomCount = 0;
}

// The searcher standing on path tile (x, y) would be inside the room of someone at rest.
bool IsInAStandingRoom(int32_t x, int32_t y) {
    const int32_t px = 8 * x, py = 8 * y;
    for (int32_t i = 0; i < g_search.roomCount; ++i) {
        const RECT& r = g_search.rooms[i];
        if (r.left < px && px < r.right && r.top < py && py < r.bottom) return true;
    }
    return false;
}

// Members and companions the AI moves, and whoever walks to a free place round another, go round
// those at rest where they can; the hero on the keys, monsters and scripted walks take the
// shortest way.
bool KeepsOutOfFigures(const CHARACTER* ch) {
    return ch->nSide == CHAR_SIDE_PLAYER &&
           (ch->nControl == CHAR_CONTROL_AI || (PATH_bKeepOutOfFigures && ch->nControl != CHAR_CONTROL_KEYS));
}

// Does another character block the step? From the search's rectangles while a search runs.
bool IsCharacterInTheWay(CHARACTER* ch, int32_t fx, int32_t fy, int32_t tx, int32_t ty) {
    if (!g_search.active) return CHARSYSTEM_GetCharacterBlockEx(ch, PATH_pExceptTarget, fx, fy, tx, ty) != nullptr;
    const RECT& m = g_search.mover;
    const RECT from{static_cast<int16_t>(m.left + fx), static_cast<int16_t>(m.top + fy),
                    static_cast<int16_t>(m.right + fx), static_cast<int16_t>(m.bottom + fy)};
    const RECT to{static_cast<int16_t>(m.left + tx), static_cast<int16_t>(m.top + ty),
                  static_cast<int16_t>(m.right + tx), static_cast<int16_t>(m.bottom + ty)};
    for (int32_t i = 0; i < g_search.count; ++i) {
        const RECT& o = g_search.others[i];
        // Apart after the step: no overlap can have deepened.
        if (to.right < o.left || o.right < to.left || to.bottom < o.top || o.bottom < to.top) continue;
        if (CHAR_IsDeepeningOverlap(&from, &to, &o)) return true;
    }
    return false;
}

// A layer-0 feature within one path tile of the goal tile keeps exact searches away from it.
bool IsBesideFeature(int32_t gx, int32_t gy) {
    const MAPFEATURE* end = MAPFEATURESYSTEM_GetEndMapfeature(0);
    for (const MAPFEATURE* f = MAPFEATURESYSTEM_GetBeginMapfeature(0); f != nullptr && f != end; ++f) {
        if (Manhattan(f->x >> 3, f->y >> 3, gx, gy) < 2) return true;
    }
    return false;
}

}  // namespace

// ---- Pools ----

void ASNODE_Initialize(ASNODE* node) {
    if (node != nullptr) *node = ASNODE{};
}
void ASNODE_Destroy(ASNODE* node) { ASNODE_Initialize(node); }
void ASSTACK_Initialize(ASSTACK* entry) {
    if (entry != nullptr) *entry = ASSTACK{};
}
void ASSTACK_Destroy(ASSTACK* entry) { ASSTACK_Initialize(entry); }

void ASPOOL_Create() { ASPOOL_pPool = nodelist::Create(ASPOOL_SIZE, &ASPOOL_pListPool, ASNODE_Initialize); }
void ASPOOL_Initialize() { nodelist::Fill(ASPOOL_pPool, ASPOOL_SIZE, &ASPOOL_pListPool, ASNODE_Initialize); }
ASNODE* ASPOOL_Allocate() { return nodelist::Allocate(&ASPOOL_pListPool, ASNODE_Initialize); }
void ASPOOL_Free(ASNODE* node) { nodelist::Free(&ASPOOL_pListPool, node, ASNODE_Destroy); }
void ASPOOL_FreeList(ASNODE* head) { nodelist::FreeList(head, ASPOOL_Free); }

void ASSTACKPOOL_Create() {
    ASSTACKPOOL_pPool = nodelist::Create(ASSTACKPOOL_SIZE, &ASSTACKPOOL_pListPool, ASSTACK_Initialize);
}
void ASSTACKPOOL_Initialize() {
    nodelist::Fill(ASSTACKPOOL_pPool, ASSTACKPOOL_SIZE, &ASSTACKPOOL_pListPool, ASSTACK_Initialize);
}
ASSTACK* ASSTACKPOOL_Allocate() { return nodelist::Allocate(&ASSTACKPOOL_pListPool, ASSTACK_Initialize); }
void ASSTACKPOOL_Free(ASSTACK* entry) { nodelist::Free(&ASSTACKPOOL_pListPool, entry, ASSTACK_Destroy); }
void ASSTACKPOOL_FreeList(ASSTACK* head) { nodelist::FreeList(head, ASSTACKPOOL_Free); }

void ASSYSTEM_Create() {
    ASPOOL_Create();
    ASSTACKPOOL_Create();
}

void ASSYSTEM_Reset() {
    ASPOOL_pPool = ASPOOL_pListPool = nullptr;
    ASSTACKPOOL_pPool = ASSTACKPOOL_pListPool = nullptr;
    PATHPOOL_pPool = PATHPOOL_pListPool = nullptr;
    PATH_pExceptChar = PATH_pExceptTarget = nullptr;
    PATH_bIgnoreCharacter = 0;
    PATH_bKeepOutOfFigures = 0;
    CHAR_nTargetFrame = 0;
}

void ASSYSTEM_Initialize() {
    ASPOOL_Initialize();
    ASSTACKPOOL_Initialize();
}

void ASLIST_AddHead(ASNODE** list, ASNODE* node) { nodelist::AddHead(list, node); }

void ASLIST_AddOrder(ASNODE** list, ASNODE* node) {
    if (list == nullptr || node == nullptr) return;
    ASNODE** at = list;
    while (*at != nullptr && (*at)->f < node->f) at = &(*at)->pNext;
    node->pNext = *at;
    *at = node;
}

ASNODE* ASLIST_PopHead(ASNODE** list) { return nodelist::PopHead(list); }
void ASSTACKLIST_AddHead(ASSTACK** list, ASSTACK* entry) { nodelist::AddHead(list, entry); }
ASSTACK* ASSTACKLIST_PopHead(ASSTACK** list) { return nodelist::PopHead(list); }

// ---- The A* engine ----

void ASTAR_ASTAR(ASTAR* as) {
    if (as != nullptr) *as = ASTAR{};
}

void ASTAR_ClearNodes(ASTAR* as) {
    if (as == nullptr) return;
    ASPOOL_FreeList(as->pOpen);
    ASPOOL_FreeList(as->pClosed);
    ASSTACKPOOL_FreeList(as->pStack);
    as->pOpen = as->pClosed = as->pBest = nullptr;
    as->pStack = nullptr;
}

void ASTAR__ASTAR(ASTAR* as) { ASTAR_ClearNodes(as); }

ASNODE* ASTAR_GetBest(ASTAR* as) {
    ASNODE* node = ASLIST_PopHead(&as->pOpen);
    if (node == nullptr) return nullptr;
    ASLIST_AddHead(&as->pClosed, node);
    return node;
}

ASNODE* ASTAR_CheckList(ASNODE* list, uint16_t key) {
    for (ASNODE* n = list; n != nullptr; n = n->pNext) {
        if (n->nKey == key) return n;
    }
    return nullptr;
}

void ASTAR_AddToOpen(ASTAR* as, ASNODE* node) { ASLIST_AddOrder(&as->pOpen, node); }

bool ASTAR_Push(ASTAR* as, ASNODE* node) {
    ASSTACK* entry = ASSTACKPOOL_Allocate();
    if (entry == nullptr) return false;
    entry->pNode = node;
    ASSTACKLIST_AddHead(&as->pStack, entry);
    return true;
}

ASNODE* ASTAR_Pop(ASTAR* as) {
    ASSTACK* entry = ASSTACKLIST_PopHead(&as->pStack);
    if (entry == nullptr) return nullptr;
    ASNODE* node = entry->pNode;
    ASSTACKPOOL_Free(entry);
    return node;
}

bool ASTAR_UpdateParents(ASTAR* as, ASNODE* node) {
    for (uint8_t i = 0; i < node->nChildCount; ++i) {
        ASNODE* c = node->pChild[i];
        if (node->g + 1 >= c->g) continue;
        c->g = node->g + 1;
        c->f = c->g + c->h;
        c->pParent = node;
        if (!ASTAR_Push(as, c)) return false;
    }
    while (as->pStack != nullptr) {
        ASNODE* m = ASTAR_Pop(as);
        for (uint8_t i = 0; i < m->nChildCount; ++i) {
            ASNODE* c = m->pChild[i];
            if (m->g + 1 >= c->g) continue;
            c->g = m->g + as->fpCost(m, c);
            c->f = c->g + c->h;
            c->pParent = m;
            if (!ASTAR_Push(as, c)) return false;
        }
    }
    return true;
}

bool ASTAR_LinkChild(ASTAR* as, ASNODE* node, int32_t x, int32_t y) {
    ASNODE probe{};
    probe.x = static_cast<uint8_t>(x);
    probe.y = static_cast<uint8_t>(y);
    const uint32_t g = node->g + as->fpCost(node, &probe);
    const uint16_t key = KeyOf(as, x, y);

    if (ASNODE* open = ASTAR_CheckList(as->pOpen, key)) {
        AddChild(node, open);
        if (g < open->g) {
            open->pParent = node;
            open->g = g;
            open->f = g + open->h;
        }
        return true;
    }
    if (ASNODE* closed = ASTAR_CheckList(as->pClosed, key)) {
        AddChild(node, closed);
        if (g < closed->g) {
            closed->pParent = node;
            closed->g = g;
            closed->f = g + closed->h;
            return ASTAR_UpdateParents(as, closed);
        }
        return true;
    }
    ASNODE* fresh = ASPOOL_Allocate();
    if (fresh == nullptr) return false;
    fresh->x = probe.x;
    fresh->y = probe.y;
    fresh->g = g;
    fresh->h = Manhattan(x, y, as->nGoalX, as->nGoalY);
    fresh->f = fresh->g + fresh->h;
    fresh->nKey = key;
    fresh->pParent = node;
    ASTAR_AddToOpen(as, fresh);
    AddChild(node, fresh);
    return true;
}

bool ASTAR_CreateChildren(ASTAR* as, ASNODE* node) {
    static constexpr int32_t kDX[4] = {-1, 0, 0, 1};
    static constexpr int32_t kDY[4] = {0, -1, 1, 0};
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t x = node->x + kDX[i], y = node->y + kDY[i];
        // Tiles past the u8 range are never on a map.
        if (x < 0 || y < 0 || x > 255 || y > 255) continue;
        if (as->fpValid != nullptr && !as->fpValid(node->x, node->y, x, y)) continue;
        if (!ASTAR_LinkChild(as, node, x, y)) return false;
    }
    return true;
}

int32_t ASTAR_Step(ASTAR* as) {
    ASNODE* node = ASTAR_GetBest(as);
    as->pBest = node;
    if (node == nullptr) return -1;
    const bool reached = as->nRange == 0 ? node->nKey == as->nGoalKey
                                         : Manhattan(node->x, node->y, as->nGoalX, as->nGoalY) <= as->nRange;
    if (reached) return 1;
    return ASTAR_CreateChildren(as, node) ? 0 : -1;
}

namespace {
// The search of ASTAR_GeneratePath with a bound of its own on the steps.
bool GeneratePathWithin(ASTAR* as, uint8_t sx, uint8_t sy, uint8_t gx, uint8_t gy, int32_t range, int32_t steps) {
    if (as == nullptr) return false;
    ASTAR_ClearNodes(as);
    as->nStartX = sx;
    as->nStartY = sy;
    as->nGoalX = gx;
    as->nGoalY = gy;
    as->nGoalKey = KeyOf(as, gx, gy);
    as->nRange = static_cast<uint8_t>(std::clamp(range, 0, 255));

    ASNODE* start = ASPOOL_Allocate();
    if (start == nullptr) return false;
    start->x = sx;
    start->y = sy;
    start->h = Manhattan(sx, sy, gx, gy);
    start->f = start->h;
    start->nKey = KeyOf(as, sx, sy);
    as->pOpen = start;

    int32_t result = 0;
    for (int32_t count = 0; result == 0; ++count) {
        if (count > steps) {
            as->pBest = nullptr;
            return false;
        }
        result = ASTAR_Step(as);
    }
    if (result < 0) as->pBest = nullptr;
    return result == 1 && as->pBest != nullptr;
}
}  // namespace

bool ASTAR_GeneratePath(ASTAR* as, uint8_t sx, uint8_t sy, uint8_t gx, uint8_t gy, int32_t range) {
    return GeneratePathWithin(as, sx, sy, gx, gy, range, ASTAR_MAX_STEP);
}

// ---- Path steps ----

void PATH_Initialize(PATH* node) {
    if (node != nullptr) node->pNext = nullptr;
}
void PATH_Destroy(PATH* node) { PATH_Initialize(node); }

void PATHPOOL_Create() { PATHPOOL_pPool = nodelist::Create(PATHPOOL_SIZE, &PATHPOOL_pListPool, ClearPath); }
void PATHPOOL_Initialize() { nodelist::Fill(PATHPOOL_pPool, PATHPOOL_SIZE, &PATHPOOL_pListPool, ClearPath); }
PATH* PATHPOOL_Allocate() { return nodelist::Allocate(&PATHPOOL_pListPool, ClearPath); }
void PATHPOOL_Free(PATH* node) { nodelist::Free(&PATHPOOL_pListPool, node, ClearPath); }
void PATHPOOL_FreeList(PATH* head) { nodelist::FreeList(head, PATHPOOL_Free); }
void PATHLIST_AddHead(PATH** list, PATH* node) { nodelist::AddHead(list, node); }
PATH* PATHLIST_PopHead(PATH** list) { return nodelist::PopHead(list); }

// ---- The character search ----

uint8_t PATH_GetKeyWidth() {
    // Path tiles run from 0 to twice the cells on each axis; a width over the longer axis keeps
    // the keys of a map taller than wide apart.
    const uint32_t cells = std::min<uint32_t>(std::max(MAP_nW, MAP_nH), MAP_MAX_W);
    return static_cast<uint8_t>(2 * cells + 1);
}

namespace {
bool IsValidStep(int32_t fx, int32_t fy, int32_t tx, int32_t ty) {
    CHARACTER* ch = PATH_pExceptChar;
    if (ch == nullptr) return false;
    const int32_t cx = ch->x >> 3, cy = ch->y >> 3;
    if (tx < std::max(1, cx - PATH_WINDOW) || tx > std::min(static_cast<int32_t>(2 * MAP_nW), cx + PATH_WINDOW))
        return false;
    if (ty < std::max(1, cy - PATH_WINDOW) || ty > std::min(static_cast<int32_t>(2 * MAP_nH), cy + PATH_WINDOW))
        return false;
    if (MAP_IsBlockingByPixel(8 * tx, 8 * ty)) return false;
    if (CHAR_GetFeatureBlock(ch, 8 * fx, 8 * fy, 8 * tx, 8 * ty) != nullptr) return false;
    if (PATH_bIgnoreCharacter) return true;
    return !IsCharacterInTheWay(ch, 8 * fx, 8 * fy, 8 * tx, 8 * ty);
}
}  // namespace

bool PATH_IsValid(int32_t fx, int32_t fy, int32_t tx, int32_t ty) {
    if (!g_search.active) return IsValidStep(fx, fy, tx, ty);
    if (!g_search.asked || g_search.fx != fx || g_search.fy != fy || g_search.tx != tx || g_search.ty != ty) {
        g_search.valid = IsValidStep(fx, fy, tx, ty);
        g_search.asked = true;
        g_search.fx = fx, g_search.fy = fy, g_search.tx = tx, g_search.ty = ty;
    }
    return g_search.valid;
}

uint32_t PATH_GetCost(const ASNODE* parent, const ASNODE* child) {
    const uint32_t cost = PATH_IsValid(parent->x, parent->y, child->x, child->y) ? 1 : 3;
    if (g_search.active && g_search.keepOut && IsInAStandingRoom(child->x, child->y)) return cost + kThroughAFigure;
    return cost;
}

namespace {
// Stores the path of a finished search in ch, from the best node back to ch's tile (sx, sy); false
// with no path when the path pool runs dry.
bool StorePath(CHARACTER* ch, const ASTAR& as, uint8_t sx, uint8_t sy) {
    for (const ASNODE* n = as.pBest; n != nullptr && !(n->x == sx && n->y == sy); n = n->pParent) {
        PATH* step = PATHPOOL_Allocate();
        if (step == nullptr) {
            CHAR_RemovePath(ch);
            return false;
        }
        step->x = n->x;
        step->y = n->y;
        PATHLIST_AddHead(&ch->pPathList, step);
    }
    return true;
}
}  // namespace

bool CHAR_SearchPath(CHARACTER* ch, int32_t px, int32_t py, int32_t range) {
    if (ch == nullptr) return false;
    CHAR_RemovePath(ch);
    uint8_t gx = 0, gy = 0, sx = 0, sy = 0;
    if (!ToTile(px, py, &gx, &gy) || !ToTile(ch->x, ch->y, &sx, &sy)) return false;
    if (range == 0 && (MAP_IsBlockingByPixel(px, py) || IsBesideFeature(gx, gy))) return false;

    ASTAR as;
    const bool keepOut = KeepsOutOfFigures(ch);
    InitCharacterSearch(&as, ch, keepOut);
    bool found = ASTAR_GeneratePath(&as, sx, sy, gx, gy, range);
    if (!found && keepOut) {
        // No way round within the search's bounds: the shortest way, through whoever stands on it.
        EndCharacterSearch(&as);
        InitCharacterSearch(&as, ch);
        found = ASTAR_GeneratePath(&as, sx, sy, gx, gy, range);
    }
    if (found) found = StorePath(ch, as, sx, sy);
    EndCharacterSearch(&as);
    return found;
}

bool CHAR_SearchPathAgainRoundFigures(CHARACTER* ch) {
    if (ch == nullptr || ch->pPathList == nullptr) return false;
    uint8_t gx = 0, gy = 0, sx = 0, sy = 0;
    if (!ToTile(ch->nPathGoalX, ch->nPathGoalY, &gx, &gy) || !ToTile(ch->x, ch->y, &sx, &sy)) return false;
    PATH* old = ch->pPathList;
    ch->pPathList = nullptr;
    PATH_pExceptTarget = ch->bPathToTarget ? ch->pTarget : nullptr;
    PATH_bIgnoreCharacter = 0;
    ASTAR as;
    InitCharacterSearch(&as, ch, true, true);
    const bool found = GeneratePathWithin(&as, sx, sy, gx, gy, ch->nPathRange, kStepsAgain) &&
                       StorePath(ch, as, sx, sy) && ch->pPathList != nullptr;
    EndCharacterSearch(&as);
    if (!found) {
        CHAR_RemovePath(ch);
        ch->pPathList = old;
        return false;
    }
    PATHPOOL_FreeList(old);
    return true;
}

bool CHAR_SearchSimplePath(CHARACTER* ch, int32_t fx, int32_t fy, int32_t tx, int32_t ty) {
    if (ch == nullptr) return false;
    uint8_t sx = 0, sy = 0, gx = 0, gy = 0;
    if (!ToTile(fx, fy, &sx, &sy) || !ToTile(tx, ty, &gx, &gy)) return false;
    ASTAR as;
    InitCharacterSearch(&as, ch);
    const bool found = ASTAR_GeneratePath(&as, sx, sy, gx, gy, 0);
    EndCharacterSearch(&as);
    return found;
}

bool CHAR_SearchPathAsTarget(CHARACTER* ch, CHARACTER* target, int32_t range) {
    if (ch == nullptr || target == nullptr) return false;
    CHAR_SetTarget(ch, target);
    PATH_pExceptTarget = target;
    PATH_bIgnoreCharacter = GAMESTATE_nState == GAMESTATE_EVENT ? 1 : 0;
    ch->bPathToTarget = 1;
    ch->nPathRange = static_cast<uint8_t>(range);
    ch->nPathGoalX = static_cast<uint16_t>(target->x);
    ch->nPathGoalY = static_cast<uint16_t>(target->y);
    ch->fpPathEnd = nullptr;
    const bool found = CHAR_SearchPath(ch, target->x, target->y, range);
    PATH_bIgnoreCharacter = 0;
    return found;
}

bool CHAR_SearchPathAsLocationEx(CHARACTER* ch, int32_t px, int32_t py, int32_t range, bool ignore) {
    if (ch == nullptr) return false;
    PATH_pExceptTarget = nullptr;
    PATH_bIgnoreCharacter = ignore ? 1 : 0;
    ch->bPathToTarget = 0;
    ch->nPathRange = static_cast<uint8_t>(range);
    ch->nPathGoalX = static_cast<uint16_t>(px);
    ch->nPathGoalY = static_cast<uint16_t>(py);
    ch->fpPathEnd = nullptr;
    const bool found = CHAR_SearchPath(ch, px, py, range);
    PATH_bIgnoreCharacter = 0;
    return found;
}

bool CHAR_SearchPathAsLocation(CHARACTER* ch, int32_t px, int32_t py, int32_t range) {
    return CHAR_SearchPathAsLocationEx(ch, px, py, range, GAMESTATE_nState == GAMESTATE_EVENT);
}

bool CHAR_SearchPathAsLocationAndNotify(CHARACTER* ch, int32_t px, int32_t py, int32_t range,
                                        void (*callback)(CHARACTER*)) {
    if (!CHAR_SearchPathAsLocation(ch, px, py, range)) return false;
    if (callback != nullptr) ch->fpPathEnd = callback;
    return true;
}

bool CHAR_MakeMove(CHARACTER* ch, int32_t direction, int32_t n) {
    if (ch == nullptr) return false;
    int32_t x = ch->x, y = ch->y;
    UTIL_GetCoordFromDirection(ch->x, ch->y, direction, n, &x, &y);
    return CHAR_SearchPathAsLocationAndNotify(ch, x, y, 0, ch->fpPathEnd);
}

void CHAR_SetTarget(CHARACTER* ch, CHARACTER* target) {
    if (ch == nullptr) return;
    if (target == nullptr || target != ch->pTarget) CHAR_nTargetFrame = kTargetMarkerFrames;
    ch->pTarget = target;
}
