// The mini map: the picture in a pool buffer, its texture, its place and its marks.
#include "touch/w_MiniMap.h"

#include <algorithm>
#include <cstring>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_mem.h"
#include "engine/main.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/vp_control.h"
#include "world/s_map.h"
#include "world/s_mapview.h"
#include "world/s_player.h"

// The one mini map that every function here reads and writes: its buffer, texture, sizes and
// screen corner.
MINIMAP gMinimap;

namespace {

constexpr int32_t kCell = 3, kBorder = 1;
constexpr int32_t kMarkUnit = 3, kPlayerMark = 0, kExitMark = 1, kQuestMark = 3;
constexpr int32_t kMapButton = 2;
// Lift in pixels of an exit mark on each of nine frames, so the mark rises and settles once per
// nine-frame cycle.
constexpr int32_t kBob[9] = {1, 1, 2, 3, 3, 2, 1, 1, 1};
// Bytes in one buffer row, 256 × 4 = 1024, so pixel (x, y) starts at y × 1024 + x × 4.
constexpr int32_t kRowBytes = MINIMAP_TEXTURE_SIZE * 4;

// Screen place of a map pixel.
int32_t ScreenX(int32_t px) { return gMinimap.x + (px >> 4) * gMinimap.nCell * gMinimap.nScale / 100; }
// Map pixels are divided by 16 before cell size and scale apply: py = 160 at scale 75 gives 160 >>
// 4 = 10, 10 × 3 = 30, 30 × 75 / 100 = 22 pixels below the corner.
int32_t ScreenY(int32_t py) { return gMinimap.y + (py >> 4) * gMinimap.nCell * gMinimap.nScale / 100; }

// A mark whose image part cannot be found is skipped.
void DrawMark(int32_t part, int32_t x, int32_t y) {
    const IMGLOC* loc = IMGSYS_GetLoc(kMarkUnit, part);
    if (loc != nullptr) GRPX_DrawPart(IMGSYS_GetGroup(kMarkUnit), x, y, loc, 0, 1, 0);
}

}  // namespace

// Zeroing the whole struct after the texture goes also nulls pBuffer, so the next
// MiniMap_CreateFirst allocates a new buffer.
void MiniMap_Reset() {
    MiniMap_Destroy();
    gMinimap = MINIMAP{};
}

void MiniMap_CreateFirst() {
    // Allocates only while no buffer is held, so later calls just clear it; if the pool has no
    // room the buffer stays null and MiniMap_set and MiniMap_Generation then do nothing.
    if (gMinimap.pBuffer == nullptr) gMinimap.pBuffer = static_cast<uint8_t*>(MEM_Malloc(MINIMAP_BUFFER_SIZE));
    if (gMinimap.pBuffer != nullptr) std::memset(gMinimap.pBuffer, 0, MINIMAP_BUFFER_SIZE);
}

void MiniMap_Destroy() {
    // Nulling the pointer makes MiniMap_Draw return early and keeps a later Destroy or Generation
    // from deleting the same texture again.
    if (gMinimap.texture != nullptr) SGL_DeleteTexture(gMinimap.texture);
    gMinimap.texture = nullptr;
}

void MiniMap_Initialize() {
    MiniMap_Destroy();
    gMinimap.nCell = kCell;
    gMinimap.nBorder = kBorder;
    // The map's size as its tables can hold it: the picture always fits the texture.
    gMinimap.nMapW = static_cast<int32_t>(std::min<uint32_t>(MAP_nW, MAP_MAX_W));
    gMinimap.nMapH = static_cast<int32_t>(std::min<uint32_t>(MAP_nH, MAP_MAX_H));
    gMinimap.nPicW = gMinimap.nMapW * kCell + 2 * kBorder;
    gMinimap.nPicH = gMinimap.nMapH * kCell + 2 * kBorder;
    const int32_t side = std::max(gMinimap.nPicW, gMinimap.nPicH);
    // Example: 40 × 20 tiles give a 122 × 62 picture; 122 > 92, so scale = 9200 / 122 = 75 and the
    // display is 122 × 75 / 100 = 91 by 46. A picture of 92 or less keeps 100.
    gMinimap.nScale = side > MINIMAP_LIMIT ? MINIMAP_LIMIT * 100 / side : 100;
    gMinimap.nDispW = gMinimap.nPicW * gMinimap.nScale / 100;
    gMinimap.nDispH = gMinimap.nPicH * gMinimap.nScale / 100;
    if (gMinimap.pBuffer != nullptr) std::memset(gMinimap.pBuffer, 0, MINIMAP_BUFFER_SIZE);
}

void MiniMap_set(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (gMinimap.pBuffer == nullptr) return;
    // Clips to the buffer's 256 × 256 area; a w or h of zero or less fills nothing, and x = -2, w
    // = 5 fills only columns 0 to 2.
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int32_t x1 = std::min(x + w, static_cast<int32_t>(MINIMAP_TEXTURE_SIZE));
    const int32_t y1 = std::min(y + h, static_cast<int32_t>(MINIMAP_TEXTURE_SIZE));
    for (int32_t py = y0; py < y1; ++py) {
        uint8_t* p = gMinimap.pBuffer + py * kRowBytes + x0 * 4;
        for (int32_t px = x0; px < x1; ++px, p += 4) {
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = a;
        }
    }
}

void MiniMap_Create() {
    MiniMap_Initialize();
    const int32_t w = gMinimap.nPicW, h = gMinimap.nPicH;
    // Order matters: the ground fill comes first, the frame's edge rows and columns then overwrite
    // it, and the walls come last.
    MiniMap_set(0, 0, w, h, 179, 200, 200, 76);
    MiniMap_set(0, 0, w, 1, 182, 255, 255, 76);
    MiniMap_set(0, h - 1, w, 1, 182, 255, 255, 76);
    for (int32_t y = 1; y < h - 1; ++y) {
        MiniMap_set(0, y, 1, 1, 182, 255, 255, 76);
        MiniMap_set(w - 1, y, 1, 1, 182, 255, 255, 76);
    }
    for (int32_t ty = 0; ty < gMinimap.nMapH; ++ty) {
        for (int32_t tx = 0; tx < gMinimap.nMapW; ++tx) {
            // Tile (tx, ty) becomes a 3 × 3 block starting at (tx × 3 + 1, ty × 3 + 1), inside the
            // frame; tile (2, 0) covers x 7 to 9, y 1 to 3.
            if (MAP_IsBlocking(tx, ty))
                MiniMap_set(tx * kCell + kBorder, ty * kCell + kBorder, kCell, kCell, 0, 0, 0, 191);
        }
    }
    // The texture is made only after every pixel is written, and the place is set after
    // MiniMap_Initialize so it uses the new display size.
    MiniMap_Generation();
    const VPOBJECT& button = gVpControl[kMapButton];
    MiniMap_SetPosition(button.x, button.y);
}

void MiniMap_Generation() {
    if (gMinimap.pBuffer == nullptr) return;
    if (gMinimap.texture != nullptr) SGL_DeleteTexture(gMinimap.texture);
    gMinimap.texture = SGL_CreateTextureFromMem(MINIMAP_TEXTURE_SIZE, MINIMAP_TEXTURE_SIZE, gMinimap.pBuffer);
}

void MiniMap_SetPosition(int32_t x, int32_t y) {
    const int32_t w = GRPX_GetScreenWidth(), h = GRPX_GetScreenHeight();
    // Example: screen 480 wide, display 91 wide, button at x 400: 403 + 91 > 480, so x becomes 480
    // - 91 - 5 = 384.
    gMinimap.x = x + 3;
    gMinimap.y = y + 3;
    if (gMinimap.x < 0) gMinimap.x = 5;
    else if (gMinimap.x + gMinimap.nDispW > w) gMinimap.x = w - gMinimap.nDispW - 5;
    if (gMinimap.y < 0) gMinimap.y = 10;
    else if (gMinimap.y + gMinimap.nDispH > h) gMinimap.y = h - gMinimap.nDispH - 10;
}

int32_t MiniMap_GetNpcState(int32_t state) {
    switch (state) {
    case 2: return 4;
    case 3: return 2;
    case 4: return 5;
    case 5: return 3;
    // Any other state gives -1, and MiniMap_Draw then draws no mark for that NPC.
    default: return -1;
    }
}

void MiniMap_Draw(int32_t, int32_t) {
    if (gMinimap.texture == nullptr) return;
    const int32_t c = gMinimap.nCell, s = gMinimap.nScale;
    // The scale covers only the picture and is put back to 100 so the marks and later drawing keep
    // their size; only the picW × picH corner of the 256-pixel texture is drawn.
    GRPX_Scale = s;
    GRPX_DrawPartEx(gMinimap.texture, gMinimap.x, gMinimap.y, 0, 0, gMinimap.nPicW, gMinimap.nPicH, 0, 0, 0, 1, 0);
    GRPX_Scale = 100;

    if (CHARSYSTEM_pPool != nullptr) {
        for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            CHARACTER* ch = &CHARSYSTEM_pPool[i];
            // Only active NPCs get a mark; other kinds and inactive pool slots are skipped.
            if (ch->nSituation != CHAR_SITUATION_ACTIVE || ch->nKind != CHAR_KIND_NPC) continue;
            const int32_t icon = MiniMap_GetNpcState(CHAR_GetInfoState(ch));
            if (icon >= 0) DrawMark(icon, ScreenX(ch->x), ScreenY(ch->y));
        }
    }
    const CHARACTER* p = PLAYER_pActivePlayer;
    if (p != nullptr) DrawMark(kPlayerMark, ScreenX(p->x), ScreenY(p->y));

    // The count is capped at the table size so a larger count never walks past the list.
    const uint32_t links = std::min<uint32_t>(g_nMapLinkAreaCount, MAP_MAX_LINK);
    for (uint32_t k = 0; k < links; ++k) {
        const UTILRECT& a = g_rtMapLinkAreaList[k];
        const int64_t cx = int64_t{a.x} + a.w / 2, cy = int64_t{a.y} + a.h / 2;
        // Adding k shifts each exit's phase so neighbouring exits bob at different heights; the
        // centre is held in 64 bits before cell and scale multiply it.
        const int32_t bob = kBob[(g_nGlobalFrame % 9 + k) % 9];
        DrawMark(kExitMark, gMinimap.x + static_cast<int32_t>(cx * c * s / 100),
                 gMinimap.y + static_cast<int32_t>(cy * c * s / 100) - bob);
    }
    if (MAPSYSTEM_pQuestLink != nullptr) {
        const int32_t count = std::min<int32_t>(MAPSYSTEM_nQuestLinkCount, MAP_MAX_QUESTLINK);
        // Walked from last to first, so earlier entries are drawn over later ones; entries with
        // quest ID -1 get no mark.
        for (int32_t k = count - 1; k >= 0; --k) {
            const MAPQUESTLINK& q = MAPSYSTEM_pQuestLink[k];
            if (q.nQuestID == -1) continue;
            DrawMark(kQuestMark, gMinimap.x + ((q.x * c) >> 4) * s / 100, gMinimap.y + ((q.y * c) >> 4) * s / 100);
        }
    }
}
