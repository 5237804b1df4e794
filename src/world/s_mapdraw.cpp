/*
 * Draws the current map in three passes around the rest of the world drawing. MAP_DrawBase paints
 * the ground once into a saved back buffer under MAP_PAINT_ALL. That ground is base tiles,
 * multiplied shadow tiles and shadow features, then stacked layer tiles. Later frames restore the
 * saved ground, or under MAP_PAINT_SCROLL shift it and paint only the uncovered strips.
 * MAP_DrawLayer draws ground items and half-alpha shadows directly. It then builds a keyed list of
 * ripples, characters and layer-0 features from the object-view pool, draws it, frees every node,
 * and adds quest markers and side borders. MAP_DrawTopLayer afterwards draws the tiles that cover
 * characters.
 */
#include "world/s_mapdraw.h"

#include "character/s_character.h"
#include "character/s_character_process.h"
#include "character/s_character_ai.h"
#include "character/s_character_system.h"
#include "engine/i_appinfo.h"
#include "engine/i_math.h"
#include "engine/main.h"
#include "gamestate/gamestate_play.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "world/s_gen.h"
#include "world/s_map.h"
#include "world/s_mapfeature.h"
#include "world/s_mapitem.h"
#include "world/s_objview.h"
#include "world/s_party.h"
#include "world/s_player.h"

// Starts at MAP_PAINT_NONE, so MAP_DrawBase paints nothing; after a MAP_PAINT_ALL or
// MAP_PAINT_SCROLL pass it drops back to MAP_PAINT_RESTORE.
int32_t MAP_nPaintType = MAP_PAINT_NONE;
int32_t MAP_nBaseEffect;

namespace {

constexpr uint8_t kMultiply = 1;
constexpr int32_t kBottomBand = 50;       // black band at the bottom of the screen under the ground
constexpr int32_t kEdgeFade = 16;         // pixels over which a narrow map's sides fade to black
constexpr int32_t kEdgeFadeStep = 6;      // alpha lost per pixel of the fade
constexpr int32_t kMarkPack = 9;
constexpr int32_t kShadowSprite = 154;
constexpr int32_t kQuestPack = 1;
constexpr int32_t kQuestAnimation = 1563;
constexpr int32_t kQuestMinY = 20;
constexpr int32_t kWaterDrop = 3;         // characters on water stand this much lower
constexpr int32_t kRippleFrontDrop = 2;
// Low bytes of the draw keys. At one foot line a back ripple (0) sorts first, then a feature (1,
// set when features are added), a character (2) and a front ripple (255).
constexpr uint32_t kCharacterKeyLow = 2, kRippleFrontKeyLow = 255;
enum { kShadowStatus = 6 };

int32_t ScreenW() { return GRP_nDisplayW; }
int32_t ScreenH() { return GRP_nDisplayH; }
int32_t MapW() { return static_cast<int32_t>(MAP_nW); }
int32_t MapH() { return static_cast<int32_t>(MAP_nH); }

void UseBlack() {
    if (GRP_procGetPixelFromRGB != nullptr) GRP_nColor = GRP_procGetPixelFromRGB(0, 0, 0);
}

// Copies the painted ground into the back buffer; the saved-screen flag belongs to the sub-states
// that save the screen for themselves and stays as it was.
void SaveGround() {
    const bool saved = isSaveLcdOn;
    GRP_SaveLCD();
    isSaveLcdOn = saved;
}

// The sprite of a tile-list index; null when the tiles are not loaded or for no tile (255).
const SPRITE* TileSprite(uint32_t index) {
    if (MAP_pTileSprite == nullptr || index == MAP_NO_TILE || index >= MAP_nTileCount) return nullptr;
    return &MAP_pTileSprite[index];
}

void DrawTile(uint32_t index, int32_t sx, int32_t sy) {
    const SPRITE* sprite = TileSprite(index);
    if (sprite != nullptr) SPR_Draw(sprite, sx, sy);
}

// A pixel range, both ends excluded.
struct Range {
    int32_t bx, ex, by, ey;
    bool Holds(int32_t x, int32_t y) const { return x > bx && x < ex && y > by && y < ey; }
};

// Draws the features of a shadow layer lying in the range, never mirrored.
void DrawShadowFeatures(int32_t layer, const Range& range) {
    MAPFEATURE* end = MAPFEATURESYSTEM_GetEndMapfeature(layer);
    for (MAPFEATURE* f = MAPFEATURESYSTEM_GetBeginMapfeature(layer); f != nullptr && f < end; ++f) {
        if (!range.Holds(f->x, f->y)) continue;
        const SPRITE* sprite = MAPFEATURE_GetSprite(f);
        if (sprite != nullptr) SPR_Draw(sprite, MAP_GetScreenX(f->x), MAP_GetScreenY(f->y));
    }
}

// First and last visible column (or row) a screen strip from s0 to s1 covers, and the first
// one's screen coordinate.
void CellsOf(int32_t s0, int32_t s1, int32_t screen, int32_t first, int32_t last, int32_t* c0, int32_t* at,
             int32_t* c1) {
    // Steps 16 pixels per cell from the first visible cell until a cell reaches s0, then on to s1,
    // never past last. With screen -5, first 10, s0 0 and s1 31: cell 10 spans -5..10 and already
    // covers 0, so c0 = 10 and at = -5. Cells 11 and 12 follow, giving c1 = 12.
    int32_t c = first, x = screen;
    while (c < last && x + 16 <= s0) {
        x += 16;
        ++c;
    }
    *c0 = c;
    *at = x;
    while (c < last && x + 16 <= s1) {
        x += 16;
        ++c;
    }
    *c1 = c;
}

// Draws the ground under a clip given by its corners.
void DrawStrip(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int32_t c0, c1, r0, r1, sx, sy;
    CellsOf(x0, x1, MAP_nDisplayBX, MAP_nDisplayBTX, MAP_nDisplayETX, &c0, &sx, &c1);
    CellsOf(y0, y1, MAP_nDisplayBY, MAP_nDisplayBTY, MAP_nDisplayETY, &r0, &sy, &r1);
    // The clip keeps MAP_DrawPartial's black fills and whole-tile draws inside the strip, so the
    // rest of the shifted ground is left as it is.
    GRP_SetClip(x0, y0, x1, y1);
    MAP_DrawPartial(sx, sy, c0, r0, c1, r1);
    GRP_ResetClip();
}

// A node of the middle layer's list; false when the pool is exhausted (the object is not drawn).
bool AddNode(uint32_t key, uint8_t kind, void* object) {
    OBJVIEW* node = OBJVIEWPOOL_Allocate();
    if (node == nullptr) return false;
    node->nKey = key;
    node->nKind = kind;
    node->pObject = object;
    // Nodes are inserted into the first used list by key; MAP_DrawLayer draws that list from head
    // to tail.
    OBJVIEWPOOL_AddOrder(&OBJVIEWPOOL_pListUsed[0], node);
    return true;
}

// The foot line goes in the high bits and the tie-break in the low byte. At y = 100 a back ripple
// keys 25600, a feature 25601, a character 25602 and a front ripple 25855, so lower objects draw
// over higher ones.
uint32_t FootKey(int32_t y, uint32_t low) { return (static_cast<uint32_t>(y) << 8) | low; }

int32_t Percent(int32_t v) { return v < 0 ? 0 : (v > 100 ? 100 : v); }

void DrawCharacterUnderAlpha(CHARACTER* ch, int32_t sx, int32_t sy, int32_t alpha) {
    GRP_AddAlpha(static_cast<uint32_t>(Percent(alpha)));
    CHAR_Draw(ch, sx, sy);
    GRP_RemoveFilter();
}

void DrawCharacter(CHARACTER* ch) {
    const int32_t sx = MAP_GetScreenX(ch->x);
    const int32_t sy = MAP_GetScreenY(ch->y) + (ch->bOnWater ? kWaterDrop : 0);
    const int32_t timer = ch->nSituationFrame;
    switch (ch->nSituation) {
    case CHAR_SITUATION_ACTIVE: CHAR_Draw(ch, sx, sy); break;
    case CHAR_SITUATION_DYING: CHAR_DrawDying(ch, sx, sy, timer); break;
    // Fades in by ten per frame of the situation timer: timer 4 gives alpha 40, and a timer of 10
    // or more stays at 100.
    case CHAR_SITUATION_REAPPEARING: DrawCharacterUnderAlpha(ch, sx, sy, 10 * timer); break;
    case CHAR_SITUATION_VANISHING:
    // The opposite ramp: timer 3 gives 70, and a timer past 10 clamps to 0.
    case CHAR_SITUATION_HIDING: DrawCharacterUnderAlpha(ch, sx, sy, 100 - 10 * timer); break;
    case CHAR_SITUATION_REVIVING: CHAR_DrawRevive(ch, sx, sy, timer); break;
    default: break;  // dead party members, parked and hidden characters are not drawn
    }
}

void DrawNode(const OBJVIEW* node) {
    switch (node->nKind) {
    case OBJVIEW_KIND_RIPPLE_BACK:
    case OBJVIEW_KIND_RIPPLE_FRONT: {
        GOBJ* ripple = static_cast<GOBJ*>(node->pObject);
        const bool front = node->nKind == OBJVIEW_KIND_RIPPLE_FRONT;
        // Both nodes of one ripple point at the same object; the front half draws kRippleFrontDrop
        // pixels lower and with the front flag set.
        GOBJ_Draw(ripple, MAP_GetScreenX(ripple->x), MAP_GetScreenY(ripple->y) + (front ? kRippleFrontDrop : 0), front);
        break;
    }
    case OBJVIEW_KIND_FEATURE: {
        const MAPFEATURE* f = static_cast<const MAPFEATURE*>(node->pObject);
        const SPRITE* sprite = MAPFEATURE_GetSprite(f);
        if (sprite != nullptr) SPR_DrawFlip(sprite, MAP_GetScreenX(f->x), MAP_GetScreenY(f->y), f->nMirror & 1);
        break;
    }
    case OBJVIEW_KIND_CHARACTER: DrawCharacter(static_cast<CHARACTER*>(node->pObject)); break;
    default: break;
    }
}

// Black bars beside a map narrower than the screen, its side edges fading into them.
void DrawSideBorders() {
    if (MAP_bDisplayWOver) return;
    const int32_t left = MAP_nDisplayBX, right = MAP_nDisplayBX + MapW() * 16;
    UseBlack();
    GRP_FillRect(0, 0, left, ScreenH());
    GRP_FillRect(right, 0, ScreenW() - right, ScreenH());
    // Draws sixteen lines on each inner edge of the map. The alpha is 100 at the edge and falls by
    // 6 a pixel to 10 at the sixteenth line, over the map's outermost pixels.
    for (int32_t i = 0; i < kEdgeFade; ++i) {
        GRP_AddAlpha(static_cast<uint32_t>(100 - kEdgeFadeStep * i));
        GRP_DrawVLine(left + i, 0, ScreenH() - 1);
        GRP_DrawVLine(right - 1 - i, 0, ScreenH() - 1);
        GRP_RemoveFilter();
    }
}

}  // namespace

void MAP_DrawBase() {
    switch (MAP_nPaintType) {
    // The area below the map's display height is blacked and every visible cell drawn. The result
    // is saved so later frames only restore it.
    case MAP_PAINT_ALL:
        UseBlack();
        GRP_FillRect(0, MAP_nDisplayH, ScreenW(), ScreenH() - MAP_nDisplayH);
        MAP_DrawPartial(MAP_nDisplayBX, MAP_nDisplayBY, MAP_nDisplayBTX, MAP_nDisplayBTY, MAP_nDisplayETX, MAP_nDisplayETY);
        SaveGround();
        MAP_nPaintType = MAP_PAINT_RESTORE;
        break;
    case MAP_PAINT_RESTORE: GRP_RestoreLCD(); break;
    // Restores the saved ground, shifts it by the scroll and paints the uncovered strips. The
    // saved copy is then taken again so it follows the new view.
    case MAP_PAINT_SCROLL:
        GRP_RestoreLCD();
        GRP_ScrollLCD(MAP_nScrollDX, MAP_nScrollDY);
        MAP_DrawScroll(MAP_nScrollDX, MAP_nScrollDY);
        SaveGround();
        MAP_nPaintType = MAP_PAINT_RESTORE;
        break;
    default: break;
    }
}

void MAP_DrawScroll(int32_t dx, int32_t dy) {
    const int32_t w = ScreenW(), h = MAP_nDisplayH;
    // A positive dx uncovers dx columns at the left (dx = 3 gives columns 0 to 2), a negative one
    // at the right; dy does the same for rows. A diagonal scroll paints two strips.
    if (dx > 0) DrawStrip(0, 0, dx - 1, h - 1);
    if (dx < 0) DrawStrip(w + dx, 0, w - 1, h - 1);
    if (dy > 0) DrawStrip(0, 0, w - 1, dy - 1);
    if (dy < 0) DrawStrip(0, h + dy, w - 1, h - 1);
}

void MAP_DrawPartial(int32_t x, int32_t y, int32_t c0, int32_t r0, int32_t c1, int32_t r1) {
    UseBlack();
    // Unless the map covers the screen both ways, the margins are blacked first; under a DrawStrip
    // clip only the strip is touched.
    if (!(MAP_bDisplayWOver && MAP_bDisplayHOver)) GRP_FillRect(0, 0, ScreenW(), ScreenH());
    GRP_FillRect(0, ScreenH() - kBottomBand, ScreenW(), kBottomBand);
    // Cells outside the map arrays are never read.
    if (c0 < 0) {
        // The skipped columns move the start right: c0 = -2 at x = 10 draws cell 0 at x = 42.
        x -= c0 * 16;
        c0 = 0;
    }
    if (r0 < 0) {
        y -= r0 * 16;
        r0 = 0;
    }
    c1 = MATH_Min(c1, MATH_Min(MapW(), MAP_MAX_W) - 1);
    r1 = MATH_Min(r1, MATH_Min(MapH(), MAP_MAX_H) - 1);
    for (int32_t r = r0, sy = y; r <= r1; ++r, sy += 16)
        for (int32_t c = c0, sx = x; c <= c1; ++c, sx += 16) DrawTile(MAP_nBaseTile[r][c], sx, sy);

    const bool shadows = APPINFO_GetShadow();
    // Features are tested over a wider area than the cells drawn: three columns left, four right,
    // two rows up and five down. Sprites whose point lies just off the strip can then still draw
    // into it.
    const Range features{MATH_Max(0, c0 - 3) * 16, MATH_Min(MapW() - 1, c1 + 4) * 16 + 16, MATH_Max(0, r0 - 2) * 16,
                         MATH_Min(MapH() - 1, r1 + 5) * 16 + 16};
    // Shadow layer 1 and the shadow tiles need both the shadow option and a map with shadow tiles;
    // layer 2 below needs only the option.
    if (shadows && MAP_bShadowTile1) {
        GRP_AddFilter(kMultiply);
        for (int32_t r = r0, sy = y; r <= r1; ++r, sy += 16)
            for (int32_t c = c0, sx = x; c <= c1; ++c, sx += 16) DrawTile(MAP_nShadowTile1[r][c], sx, sy);
        DrawShadowFeatures(1, features);
        GRP_RemoveFilter();
    }
    for (int32_t r = r0, sy = y; r <= r1; ++r, sy += 16) {
        for (int32_t c = c0, sx = x; c <= c1; ++c, sx += 16) {
            // Each cell holds a short stack of layer tiles drawn bottom first; the first empty
            // entry ends it.
            for (uint8_t tile : MAP_nLayerTile[r][c]) {
                if (tile == MAP_NO_TILE) break;
                DrawTile(tile, sx, sy);
            }
        }
    }
    if (shadows) {
        GRP_AddFilter(kMultiply);
        DrawShadowFeatures(2, features);
        GRP_RemoveFilter();
    }
}

void MAP_DrawLayer() {
    // Objects count as visible two columns beyond each side, one row above and four rows below the
    // visible cells.
    const Range range{MATH_Max(0, MAP_nDisplayBTX - 2) * 16, MATH_Min(MapW(), MAP_nDisplayETX + 2) * 16,
                      MATH_Max(0, MAP_nDisplayBTY - 1) * 16, MATH_Min(MapH(), MAP_nDisplayETY + 4) * 16};
    OBJVIEW** list = &OBJVIEWPOOL_pListUsed[0];
    if (MAPITEMSYSTEM_nCount > 0) MAPITEMSYSTEM_Draw();

    for (GOBJ* ripple = GOBJPOOL_pListUsed; ripple != nullptr; ripple = ripple->pNext) {
        // Only kind-0 game objects are taken as ripples, each giving a back and a front node.
        if (ripple->nKind != 0 || !range.Holds(ripple->x, ripple->y)) continue;
        AddNode(FootKey(ripple->y, 0), OBJVIEW_KIND_RIPPLE_BACK, ripple);
        AddNode(FootKey(ripple->y, kRippleFrontKeyLow), OBJVIEW_KIND_RIPPLE_FRONT, ripple);
    }

    // Shadows draw straight away at alpha 50, under every node drawn later.
    GRP_AddAlpha(50);
    const bool visible = PARTY_IsVisible() != 0;
    const SPRITE* shadow = nullptr;
    bool shadowLooked = false;
    for (int32_t i = 0; CHARSYSTEM_pPool != nullptr && i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* ch = &CHARSYSTEM_pPool[i];
        if (ch->nSituation == CHAR_SITUATION_FREE) continue;
        if ((ch->nStateMask >> kShadowStatus) & 1) {
            // A character with status bit 6 that is hostile to the active player is left out, node
            // and shadow alike, while PARTY_IsVisible returns 0.
            if (CHAR_IsHostile(ch, PLAYER_pActivePlayer) && !visible) continue;
        }
        // The range test applies to the node only; a shadow is drawn for any active shadow-casting
        // character off water.
        if (range.Holds(ch->x, ch->y)) AddNode(FootKey(ch->y, kCharacterKeyLow), OBJVIEW_KIND_CHARACTER, ch);
        if (CHAR_IsDrawShadow(ch) && ch->nSituation == CHAR_SITUATION_ACTIVE && !ch->bOnWater) {
            if (!shadowLooked) {
                shadow = SNASYS_GetSprite(kMarkPack, kShadowSprite);
                shadowLooked = true;
            }
            if (shadow != nullptr) SPR_Draw(shadow, MAP_GetScreenX(ch->x), MAP_GetScreenY(ch->y));
        }
    }
    GRP_RemoveFilter();

    // The focus mark lies above the shadows and below the sorted objects, and is skipped during
    // events.
    if (GAMESTATE_nState != GAMESTATE_EVENT) GAMEPLAY_DrawFocus();

    MAPFEATURE* end = MAPFEATURESYSTEM_GetEndMapfeature(0);
    for (MAPFEATURE* f = MAPFEATURESYSTEM_GetBeginMapfeature(0); f != nullptr && f < end; ++f) {
        if (range.Holds(f->x, f->y)) AddNode(f->nKey, OBJVIEW_KIND_FEATURE, f);
    }

    for (const OBJVIEW* node = *list; node != nullptr; node = node->pNext) DrawNode(node);
    // Every node goes back to the pool, so the list is rebuilt from nothing each call.
    OBJVIEWPOOL_FreeAll();
    MAPSYSTEM_DrawQuestLink();
    // Borders draw last so nothing drawn before spills into the margins.
    DrawSideBorders();
}

void MAP_DrawTopLayer() {
    if (!MAP_bTopTile) return;
    const int32_t r1 = MATH_Min(MAP_nDisplayETY, MATH_Min(MapH(), MAP_MAX_H) - 1);
    const int32_t c1 = MATH_Min(MAP_nDisplayETX, MATH_Min(MapW(), MAP_MAX_W) - 1);
    // Rows before the map's start are skipped and the screen position moved to match: BTY = -1
    // with BY = -8 starts at row 0, y = 8.
    for (int32_t r = MATH_Max(MAP_nDisplayBTY, 0), sy = MAP_nDisplayBY + (r - MAP_nDisplayBTY) * 16; r <= r1; ++r, sy += 16) {
        for (int32_t c = MATH_Max(MAP_nDisplayBTX, 0), sx = MAP_nDisplayBX + (c - MAP_nDisplayBTX) * 16; c <= c1; ++c, sx += 16)
            DrawTile(MAP_nTopTile[r][c], sx, sy);
    }
}

void MAPSYSTEM_DrawQuestLink() {
    // Without the marker's animation there is nothing to draw (and no frame count to divide by).
    const int32_t frames = SNASYS_GetFrameSize(kQuestPack, kQuestAnimation);
    if (frames <= 0 || MAPSYSTEM_pQuestLink == nullptr) return;
    // Every marker shows the same frame, taken from the global frame count.
    const int32_t frame = static_cast<int32_t>(g_nGlobalFrame % static_cast<uint32_t>(frames));
    for (int32_t i = 0; i < MAPSYSTEM_nQuestLinkCount; ++i) {
        const MAPQUESTLINK& marker = MAPSYSTEM_pQuestLink[i];
        if (marker.nQuestID == -1) continue;
        // Markers are never placed above map y 20.
        const int32_t y = MATH_Max(marker.y, kQuestMinY);
        SNASYS_DrawAnimationEx(kQuestPack, kQuestAnimation, frame, MAP_GetScreenX(marker.x), MAP_GetScreenY(y), 0);
    }
}

void MAP_SetEffect(int32_t on) {
    MAP_nBaseEffect = on;
    // The saved ground holds the old look, so the next MAP_DrawBase repaints everything.
    MAP_nPaintType = MAP_PAINT_ALL;
}
