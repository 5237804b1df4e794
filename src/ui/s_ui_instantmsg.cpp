#include "ui/s_ui_instantmsg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "character/s_character.h"
#include "engine/i_appinfo.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/vp_control.h"
#include "world/s_map.h"
#include "world/s_party.h"

INSTANTMSG* INSTANTMSGSYSTEM_pPool = nullptr;
uint8_t INSTANTMSGSYSTEM_nCount = 0;
int8_t INSTANTMSGSYSTEM_nLastAddSlot = -1;

namespace {

// The map name's animation by age: band height, band alpha, text spread, text alpha.
constexpr int32_t kMapNameAge = 30;  // frames the name shows
struct NameRow {
    uint8_t band, bandAlpha, spread, textAlpha;
};
const NameRow kMapNameRows[kMapNameAge] = {
    {8, 50, 0, 0},    {10, 50, 0, 0},   {20, 50, 0, 0},   {25, 50, 0, 0},   {25, 50, 0, 20},  {25, 50, 0, 40},
    {25, 50, 0, 60},  {25, 50, 0, 80},  {25, 50, 0, 100}, {25, 50, 0, 100}, {25, 50, 0, 100}, {25, 50, 0, 100},
    {25, 50, 0, 100}, {25, 50, 0, 100}, {25, 50, 0, 100}, {25, 37, 0, 100}, {25, 25, 0, 100}, {25, 12, 0, 100},
    {25, 6, 0, 100},  {25, 0, 0, 100},  {25, 0, 0, 100},  {25, 0, 0, 100},  {25, 0, 0, 100},  {25, 0, 0, 100},
    {25, 0, 1, 75},   {25, 0, 2, 62},   {25, 0, 3, 50},   {25, 0, 4, 37},   {25, 0, 5, 25},   {25, 0, 6, 12},
};

const int32_t kBubbleUnit = 2;
const int32_t kCornerParts[4] = {55, 56, 57, 58};  // top-left, top-right, bottom-left, bottom-right
const int32_t kTailPart = 59, kEdgePart = 60;
const int32_t kTailInset = 7;  // half the tail's width: a tail this far in from an end stays under the fill
const int32_t kScreenMargin = 8;  // a bubble's frame keeps this far in from the screen's left and right edges
const uint32_t kWhite = 0xFFFFFFu;
const int32_t kSpeakerHeight = 24;  // map pixels from a speaker's feet to the top of its head

bool ValidSlot(int32_t slot) {
    return INSTANTMSGSYSTEM_pPool != nullptr && slot >= 0 && slot < INSTANTMSGSYSTEM_nCount;
}

// Black at an opacity in per cent.
uint32_t Shade(int32_t opacity) { return GRPX_GetColorFromGRPWithAlpha(0, opacity); }

// Text in font 3 centred on x with its top at y, in a packed colour at an opacity.
void DrawText3(const char* text, int32_t x, int32_t y, uint32_t color, int32_t opacity) {
    GRPX_SetFontColor(color);
    GRPX_SetFontAlpha(opacity);
    GRPX_DrawStringWithFont(text, x, y, 2, 3);
    GRPX_SetFontAlpha(100);
}

// One edge of a bubble: the edge part drawn along a length from (x, y), in pieces of at most
// the part's own length, under the current rotation.
void DrawEdge(SGL_Texture* unit, const IMGLOC* edge, int32_t x, int32_t y, int32_t length, int32_t dx, int32_t dy) {
    if (edge->w <= 0) return;
    for (int32_t done = 0; done < length; done += edge->w) {
        const int32_t piece = std::min(edge->w, length - done);
        GRPX_DrawPartEx(unit, x + dx * done, y + dy * done, edge->sx, edge->sy, piece, edge->h, 0, 0, 0, 1, 0);
    }
}

// A screen rectangle in logical pixels.
struct Box {
    int32_t x, y, w, h;
    bool Meets(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

// A banner's band: the whole screen's width, its text image's height and 4 rows more, from y 81;
// the text stands 3 rows into it.
Box BannerBand(SGL_Texture_Text* image) {
    return Box{0, 81, GRPX_GetScreenWidth(), GRPX_GetStringImageHeight(image) + 4};
}
const int32_t kBannerTextX = 20, kBannerTextDown = 3;

// The band of a map's or an NPC's name across the screen, centred on a row: at its fullest, or the
// height of its text where that is taller, so that what keeps clear of it does not move while the
// band grows and fades.
const int32_t kMapNameBand = 25, kNpcNameY = 38, kNpcNameBand = 20;
Box NameBand(int32_t centreY, int32_t band) {
    const int32_t h = std::max(band, GRPX_GetFontHeight(3));
    return Box{0, centreY - h / 2, GRPX_GetScreenWidth(), h};
}

// Screen rectangles already taken in the frame being drawn: the bands of the banners and of the
// map's and NPCs' names, and the bubbles placed so far. A bubble keeps clear of them.
Box g_taken[INSTANTMSG_POOL_SIZE];
int32_t g_takenCount = 0;

void Take(const Box& box) {
    if (g_takenCount < INSTANTMSG_POOL_SIZE) g_taken[g_takenCount++] = box;
}

// The whole of a bubble whose text box stands at (x, y), w x h: its frame and tail reach side,
// above and below it.
Box BubbleReach(int32_t x, int32_t y, int32_t w, int32_t h, int32_t side, int32_t above, int32_t below) {
    return Box{x - side, y - above, w + 2 * side, h + above + below};
}

bool Showing(const INSTANTMSG& msg) { return msg.nDelay <= 0 && msg.nAge < msg.nDuration; }

// The gauges over the party's heads on the screen, in logical pixels: a bubble keeps clear of
// them all but its own speaker's, which its tail points at.
const int32_t kGaugeGiveWay = 24;  // logical pixels a bubble moves at most to keep clear of the gauges
const int32_t kGaugeW = 18, kGaugeH = 7, kGaugeLeft = 9, kGaugeRise = 20;  // map pixels, from the face
Box g_gauges[PARTY_SIZE];
const CHARACTER* g_gaugeOwners[PARTY_SIZE];
int32_t g_gaugeCount = 0;

void TakeGauges() {
    g_gaugeCount = 0;
    float sx = OriginalDisplay_Info.fScaleX, sy = OriginalDisplay_Info.fScaleY;
    if (!(sx > 0)) sx = 1;
    if (!(sy > 0)) sy = 1;
    const int32_t offX = MAP_nDisplayBX - MAP_nDisplayBTX * 16, offY = MAP_nDisplayBY - MAP_nDisplayBTY * 16;
    for (CHARACTER* ch : PARTY_pChar) {
        if (ch == nullptr) continue;
        int32_t faceX = 0, faceY = 0;
        CHAR_GetFaceOffset(ch, &faceX, &faceY);
        const int32_t gx = ch->x - (faceX + kGaugeLeft) + offX, gy = ch->y - (faceY + kGaugeRise) + offY;
        const int32_t left = static_cast<int32_t>(static_cast<float>(gx) * sx);
        const int32_t top = static_cast<int32_t>(static_cast<float>(gy) * sy);
        const int32_t right = static_cast<int32_t>(static_cast<float>(gx + kGaugeW) * sx);
        const int32_t bottom = static_cast<int32_t>(static_cast<float>(gy + kGaugeH) * sy);
        g_gauges[g_gaugeCount] = Box{left, top, right - left, bottom - top};
        g_gaugeOwners[g_gaugeCount++] = ch;
    }
}

}  // namespace

void INSTANTMSG_GetBubbleReach(int32_t* side, int32_t* above, int32_t* below) {
    *side = *above = *below = 0;
    const IMGLOC* edge = IMGSYS_GetLoc(kBubbleUnit, kEdgePart);
    if (edge != nullptr) *side = *above = *below = edge->h;
    for (int32_t part : kCornerParts) {
        if (const IMGLOC* c = IMGSYS_GetLoc(kBubbleUnit, part); c != nullptr) {
            *side = std::max<int32_t>(*side, c->w);
            *above = std::max<int32_t>(*above, c->h);
            *below = std::max<int32_t>(*below, c->h);
        }
    }
    if (const IMGLOC* tail = IMGSYS_GetLoc(kBubbleUnit, kTailPart); tail != nullptr) *below = std::max<int32_t>(*below, tail->h);
}


void INSTANTMSG_PlaceBubble(int32_t* x, int32_t* y, int32_t w, int32_t h, int32_t side, int32_t above, int32_t below,
                            const int32_t* speaker, const CHARACTER* owner) {
    // What is in the way: the speaker, the places taken in this frame, the pad's shown buttons and
    // the party's gauges but the speaker's own. The narrow tail may pass over a gauge: against
    // those the bubble reaches below by its frame alone.
    constexpr int32_t kMost = static_cast<int32_t>(INSTANTMSG_POOL_SIZE) + static_cast<int32_t>(VP_OBJECT_SLOTS) +
                              static_cast<int32_t>(PARTY_SIZE) + 1;
    Box in[kMost];
    int32_t low[kMost];
    int32_t n = 0;
    if (speaker != nullptr && speaker[2] > 0 && speaker[3] > 0) in[n++] = Box{speaker[0], speaker[1], speaker[2], speaker[3]};
    for (int32_t i = 0; i < g_takenCount; ++i) in[n++] = g_taken[i];
    for (int32_t i = 1; i < VP_OBJECT_SLOTS; ++i) {
        const VPOBJECT& o = gVpControl[i];
        if (o.used == 1 && o.hitW > 0 && o.hitH > 0) in[n++] = Box{o.hitX, o.hitY, o.hitW, o.hitH};
    }
    for (int32_t i = 0; i < n; ++i) low[i] = below;
    const int32_t solid = n;
    for (int32_t i = 0; i < g_gaugeCount; ++i) {
        if (g_gaugeOwners[i] == owner) continue;
        low[n] = std::min(above, below);
        in[n++] = g_gauges[i];
    }
    const int32_t leftmost = side + kScreenMargin;
    const int32_t lowestX = std::max(leftmost, GRPX_GetScreenWidth() - side - kScreenMargin - w);
    const int32_t lowestY = std::max(above, GRPX_GetScreenHeight() - below - h);
    const int32_t x0 = std::clamp(*x, leftmost, lowestX), y0 = std::clamp(*y, above, lowestY);
    // The places beside each thing in the way, on the screen; the wanted place first, then above
    // before below.
    int32_t xs[1 + 2 * kMost], ys[1 + 2 * kMost];
    int32_t nx = 0, ny = 0;
    xs[nx++] = x0;
    ys[ny++] = y0;
    for (int32_t i = 0; i < n; ++i) {
        xs[nx++] = std::clamp(in[i].x - side - w, leftmost, lowestX);
        xs[nx++] = std::clamp(in[i].x + in[i].w + side, leftmost, lowestX);
        ys[ny++] = std::clamp(in[i].y - low[i] - h, above, lowestY);
    }
    for (int32_t i = 0; i < n; ++i) ys[ny++] = std::clamp(in[i].y + in[i].h + above, above, lowestY);
    // The free one nearest the wanted place, clear of the first count things in the way (-1 when
    // none is free). Lower places count double: there the bubble covers its speaker.
    auto search = [&](int32_t count, int32_t* bx, int32_t* by) {
        int32_t best = -1;
        for (int32_t j = 0; j < ny; ++j) {
            for (int32_t i = 0; i < nx; ++i) {
                const int32_t cost = std::abs(xs[i] - x0) + (ys[j] > y0 ? 2 : 1) * std::abs(ys[j] - y0);
                if (best >= 0 && cost >= best) continue;
                bool free = true;
                for (int32_t k = 0; k < count && free; ++k)
                    free = !BubbleReach(xs[i], ys[j], w, h, side, above, low[k]).Meets(in[k]);
                if (!free) continue;
                best = cost;
                *bx = xs[i];
                *by = ys[j];
            }
        }
        return best;
    };
    int32_t bestX = x0, bestY = y0;
    const int32_t clear = search(n, &bestX, &bestY);
    // Where the party stands close round the speaker, keeping clear of their gauges would carry the
    // bubble far from it: then it may lie over them.
    if (n > solid && (clear < 0 || clear > kGaugeGiveWay)) {
        int32_t nearX = x0, nearY = y0;
        const int32_t near = search(solid, &nearX, &nearY);
        if (near >= 0 && (clear < 0 || near <= kGaugeGiveWay)) {
            bestX = nearX;
            bestY = nearY;
        }
    }
    *x = bestX;
    *y = bestY;
}

int32_t INSTANTMSG_TailToward(int32_t x, int32_t y, int32_t w, int32_t h, int32_t pointX, int32_t pointY,
                              int32_t* tailX) {
    *tailX = std::clamp(pointX - x, std::min(kTailInset, w / 2), std::max(w - kTailInset, w / 2));
    return y + h / 2 <= pointY ? INSTANTMSG_TAIL_DOWN : INSTANTMSG_TAIL_UP;
}

namespace {

void DrawBubble(INSTANTMSG* msg) {
    if (msg->pImage == nullptr) return;
    float sx = OriginalDisplay_Info.fScaleX, sy = OriginalDisplay_Info.fScaleY;
    if (!(sx > 0)) sx = 1;
    if (!(sy > 0)) sy = 1;
    const int32_t anchorX = msg->pOwner != nullptr ? msg->pOwner->x : msg->x;
    const int32_t anchorY = msg->pOwner != nullptr ? msg->pOwner->y - INSTANTMSG_BUBBLE_RISE : msg->y;
    // In the logical screen's units: centred on the anchor and ending at it, kept on the map.
    const int32_t w = GRPX_GetStringImageWidth(msg->pImage) + 4, h = GRPX_GetStringImageHeight(msg->pImage);
    const int32_t ax = static_cast<int32_t>(static_cast<float>(anchorX) * sx);
    const int32_t ay = static_cast<int32_t>(static_cast<float>(anchorY) * sy);
    const int32_t mapW = static_cast<int32_t>(static_cast<float>(MAP_nW * 16) * sx);
    const int32_t mapH = static_cast<int32_t>(static_cast<float>(MAP_nH * 16) * sy);
    int32_t bx = ax - w / 2, by = ay - h, tail = w / 2;
    if (bx < 0) {
        tail += bx;
        bx = 0;
    } else if (bx + w > mapW) {
        const int32_t shift = bx + w - mapW;
        bx -= shift;
        tail += shift;
    }
    if (ay > mapH) by = mapH - h;
    else if (by < 0) by = 0;
    // Map pixels to the screen through the visible window, in logical pixels.
    const int32_t offX = static_cast<int32_t>(static_cast<float>(MAP_nDisplayBX - MAP_nDisplayBTX * 16) * sx);
    const int32_t offY = static_cast<int32_t>(static_cast<float>(MAP_nDisplayBY - MAP_nDisplayBTY * 16) * sy);
    int32_t x = bx + offX;
    int32_t y = by + offY;
    // A speaker who stands off the screen shows no bubble: kept on the screen, it would speak for
    // nobody in sight. The speaker is in sight while the column from its head to its feet, within
    // a tile either side, meets the screen.
    if (msg->pOwner != nullptr) {
        const int32_t tileX = static_cast<int32_t>(16.0f * sx);
        const int32_t feet = ay + offY + static_cast<int32_t>(static_cast<float>(INSTANTMSG_BUBBLE_RISE) * sy);
        const int32_t head = ay + offY, column = ax + offX;
        if (column < -tileX || column >= GRPX_GetScreenWidth() + tileX || feet < 0 || head >= GRPX_GetScreenHeight())
            return;
    }

    // The whole bubble, its frame and tail included, stays on the screen, clear of the banners,
    // the names, the bubbles placed before it and the pad's shown buttons, as near its place as
    // they allow; its tail points at the speaker from the side nearest it: down from a bubble
    // whose middle lies above the speaker's middle (half way down from the anchor to the feet).
    const int32_t middle = msg->pOwner != nullptr ? static_cast<int32_t>(INSTANTMSG_BUBBLE_RISE / 2 * sy) : 0;
    const int32_t pointX = x + tail, pointY = y + h + middle;
    int32_t side, above, below;
    INSTANTMSG_GetBubbleReach(&side, &above, &below);
    // The speaker's body stays uncovered where there is room: from its head, a tile and a half
    // above its feet, or from the tail's tip (with the frame on the screen) where that lies lower;
    // the tail may reach down into the gap between the two.
    const int32_t tileX = static_cast<int32_t>(16.0f * sx);
    const int32_t feet = ay + offY + static_cast<int32_t>(static_cast<float>(INSTANTMSG_BUBBLE_RISE) * sy);
    const int32_t head = std::max(std::max(y, above) + h + below,
                                  feet - static_cast<int32_t>(static_cast<float>(kSpeakerHeight) * sy));
    const int32_t body[4] = {pointX - tileX / 2, head, tileX, feet - head};
    INSTANTMSG_PlaceBubble(&x, &y, w, h, side, above, below, msg->pOwner != nullptr ? body : nullptr, msg->pOwner);
    const int32_t tailDirection = INSTANTMSG_TailToward(x, y, w, h, pointX, pointY, &tail);
    Take(BubbleReach(x, y, w, h, side, above, below));
    DrawSpeechBubble(x, y, w, h, tailDirection, tail);
    GRPX_SetFontColor(0);
    GRPX_DrawStringImage(msg->pImage, x + 2, y, 0);
}

}  // namespace

// ---- Records ----

void INSTANTMSG_Initialize(INSTANTMSG* msg) {
    if (msg == nullptr) return;
    *msg = INSTANTMSG{};
    msg->nColor = 0xFFFFFFFFu;
}

void INSTANTMSG_Destroy(INSTANTMSG* msg) {
    if (msg == nullptr) return;
    if (msg->pImage != nullptr) GRPX_DestroyStringImage(msg->pImage);
    UTIL_ReleaseText(&msg->pText, msg->nPassMode);
    INSTANTMSG_Initialize(msg);
}

void INSTANTMSG_Copy(const INSTANTMSG* from, INSTANTMSG* to) {
    if (from != nullptr && to != nullptr && from != to) *to = *from;
}

// ---- The pool ----

void INSTANTMSGSYSTEM_Create() {
    if (INSTANTMSGSYSTEM_pPool == nullptr)
        INSTANTMSGSYSTEM_pPool = static_cast<INSTANTMSG*>(MEM_Malloc(INSTANTMSG_POOL_SIZE * sizeof(INSTANTMSG)));
    INSTANTMSGSYSTEM_Initialize();
}

void INSTANTMSGSYSTEM_Initialize() {
    INSTANTMSGSYSTEM_nCount = 0;
    INSTANTMSGSYSTEM_nLastAddSlot = -1;
    if (INSTANTMSGSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < INSTANTMSG_POOL_SIZE; ++i) INSTANTMSG_Initialize(&INSTANTMSGSYSTEM_pPool[i]);
}

void INSTANTMSGSYSTEM_Unload() {
    if (INSTANTMSGSYSTEM_pPool != nullptr)
        for (int32_t i = 0; i < INSTANTMSG_POOL_SIZE; ++i) INSTANTMSG_Destroy(&INSTANTMSGSYSTEM_pPool[i]);
    INSTANTMSGSYSTEM_nCount = 0;
}

void INSTANTMSGSYSTEM_Reset() {
    INSTANTMSGSYSTEM_pPool = nullptr;
    INSTANTMSGSYSTEM_nCount = 0;
    INSTANTMSGSYSTEM_nLastAddSlot = -1;
}

int32_t INSTANTMSGSYSTEM_GetOldestSlot() {
    if (INSTANTMSGSYSTEM_pPool == nullptr || INSTANTMSGSYSTEM_nCount == 0) return -1;
    int32_t best = 0;
    for (int32_t i = 1; i < INSTANTMSGSYSTEM_nCount; ++i)
        if (INSTANTMSGSYSTEM_pPool[i].nAge < INSTANTMSGSYSTEM_pPool[best].nAge) best = i;
    return best;
}

int32_t INSTANTMSGSYSTEM_CopySlot(int32_t from, int32_t to) {
    if (!ValidSlot(from) || !ValidSlot(to)) return 0;
    INSTANTMSG_Copy(&INSTANTMSGSYSTEM_pPool[from], &INSTANTMSGSYSTEM_pPool[to]);
    return 1;
}

int32_t INSTANTMSGSYSTEM_RemoveSlot(int32_t slot) {
    if (!ValidSlot(slot)) return 0;
    const int32_t last = INSTANTMSGSYSTEM_nCount - 1;
    if (last > 0) INSTANTMSGSYSTEM_CopySlot(last, slot);
    INSTANTMSG_Initialize(&INSTANTMSGSYSTEM_pPool[last]);
    --INSTANTMSGSYSTEM_nCount;
    return 1;
}

int32_t INSTANTMSGSYSTEM_DestroySlot(int32_t slot) {
    if (!ValidSlot(slot)) return 0;
    INSTANTMSG_Destroy(&INSTANTMSGSYSTEM_pPool[slot]);
    return INSTANTMSGSYSTEM_RemoveSlot(slot);
}

int32_t INSTANTMSGSYSTEM_AllocateSlot() {
    if (INSTANTMSGSYSTEM_pPool == nullptr) return -1;
    // All used: the youngest message gives way.
    if (INSTANTMSGSYSTEM_nCount >= INSTANTMSG_POOL_SIZE) INSTANTMSGSYSTEM_DestroySlot(INSTANTMSGSYSTEM_GetOldestSlot());
    return INSTANTMSGSYSTEM_nCount;
}

void INSTANTSYSTEM_DestroyDuplication(int32_t kind, const CHARACTER* owner) {
    if (INSTANTMSGSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < INSTANTMSGSYSTEM_nCount; ++i) {
        const INSTANTMSG& msg = INSTANTMSGSYSTEM_pPool[i];
        if (msg.nKind != kind) continue;
        if (kind == INSTANTMSG_BUBBLE && owner != nullptr && msg.pOwner != owner) continue;
        INSTANTMSGSYSTEM_DestroySlot(i);
        return;
    }
}

int32_t INSTANTMSGSYSTEM_Add(int32_t kind, const char* text, int32_t x, int32_t y, int32_t delay, uint8_t duration,
                             int32_t passMode, CHARACTER* owner) {
    if (INSTANTMSGSYSTEM_pPool == nullptr) {
        // A text handed over to be kept would be lost with nowhere to keep it.
        char* given = const_cast<char*>(text);
        if ((passMode & 1) == 0 && (passMode & 2) != 0) UTIL_ReleaseText(&given, passMode);
        return 0;
    }
    char* kept = nullptr;
    UTIL_CopyText(&kept, text, passMode);
    INSTANTSYSTEM_DestroyDuplication(kind, owner);
    const int32_t slot = INSTANTMSGSYSTEM_AllocateSlot();

    SGL_Texture_Text* image = nullptr;
    uint32_t frames = duration;
    if (kind == INSTANTMSG_BANNER && kept != nullptr) {
        image = GRPX_CreateStringImage(kept, GRPX_GetScreenWidth() - 100, 0, 1);
    } else if (kind == INSTANTMSG_BUBBLE) {
        if (kept != nullptr) {
            const int32_t width = std::min(GRPX_GetTextWidthWithFont(kept, -1, 1) + 1, GRPX_GetScreenWidth() / 2);
            image = GRPX_CreateStringImage(kept, width, 0, 1);
        }
        // Bubbles stay half as long again; a long one keeps the longest time a record holds.
        frames = std::min<uint32_t>(frames * 15 / 10, 255);
    }

    INSTANTMSG& msg = INSTANTMSGSYSTEM_pPool[slot];
    INSTANTMSG_Initialize(&msg);
    msg.nKind = static_cast<uint8_t>(kind);
    msg.nPassMode = static_cast<uint8_t>(passMode);
    msg.pText = kept;
    msg.nDelay = static_cast<int16_t>(delay);
    msg.nDuration = static_cast<uint8_t>(frames);
    msg.nAge = 0;
    msg.x = static_cast<int16_t>(x);
    msg.y = static_cast<int16_t>(y);
    msg.pOwner = owner;
    msg.pImage = image;
    ++INSTANTMSGSYSTEM_nCount;
    INSTANTMSGSYSTEM_nLastAddSlot = static_cast<int8_t>(slot);
    return 1;
}

void INSTANTMSGSYSTEM_SetAlarmFontColor(uint32_t color) {
    // Nothing was added yet, the pool is missing, or the record moved on since.
    if (!ValidSlot(INSTANTMSGSYSTEM_nLastAddSlot)) return;
    INSTANTMSGSYSTEM_pPool[INSTANTMSGSYSTEM_nLastAddSlot].nColor = color;
}

void INSTANTMSGSYSTEM_Process() {
    if (INSTANTMSGSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < INSTANTMSGSYSTEM_nCount; ++i) {
        INSTANTMSG& msg = INSTANTMSGSYSTEM_pPool[i];
        // A speaker taken off the map (fallen, or gone) says no more: its record may be someone
        // else's next.
        const bool speakerGone = msg.nKind == INSTANTMSG_BUBBLE && msg.pOwner != nullptr &&
                                 msg.pOwner->nSituation == CHAR_SITUATION_FREE;
        if (msg.nDelay > 0 && !speakerGone) {
            --msg.nDelay;
        } else if (msg.nAge >= msg.nDuration || speakerGone) {
            INSTANTMSGSYSTEM_DestroySlot(i);  // the record moved here waits
        } else {
            ++msg.nAge;
        }
    }
}

void INSTANTMSGSYSTEM_Draw() {
    if (INSTANTMSGSYSTEM_pPool == nullptr) return;
    // The bands of the banners and of the names first, so that every bubble of the frame keeps
    // clear of them.
    g_takenCount = 0;
    TakeGauges();
    for (int32_t i = 0; i < INSTANTMSGSYSTEM_nCount; ++i) {
        const INSTANTMSG& msg = INSTANTMSGSYSTEM_pPool[i];
        if (!Showing(msg)) continue;
        if (msg.nKind == INSTANTMSG_BANNER && msg.pImage != nullptr) Take(BannerBand(msg.pImage));
        if (msg.nKind == INSTANTMSG_MAPNAME && msg.nAge < kMapNameAge) Take(NameBand(GRPX_GetScreenHeight() / 2, kMapNameBand));
        if (msg.nKind == INSTANTMSG_NPCNAME) Take(NameBand(kNpcNameY, kNpcNameBand));
    }
    for (int32_t i = 0; i < INSTANTMSGSYSTEM_nCount; ++i) {
        INSTANTMSG& msg = INSTANTMSGSYSTEM_pPool[i];
        if (Showing(msg)) INSTANTMSG_Draw(&msg);
    }
    g_takenCount = g_gaugeCount = 0;
}

// ---- Drawing ----

void INSTANTMSG_Draw(INSTANTMSG* msg) {
    if (msg == nullptr) return;
    const int32_t width = GRPX_GetScreenWidth(), height = GRPX_GetScreenHeight();
    switch (msg->nKind) {
    case INSTANTMSG_CENTER: {
        if (msg->pText == nullptr) return;
        const int32_t left = msg->nDuration - msg->nAge;
        const int32_t alpha = left < 4 ? 25 * left : 100;
        const int32_t x = width / 2, y = height * 3 / 10 - GRPX_GetFontHeight(3) / 2;
        DrawText3(msg->pText, x + 1, y + 1, 0, alpha);
        DrawText3(msg->pText, x, y, msg->nColor, alpha);
        break;
    }
    case INSTANTMSG_BANNER: {
        if (msg->pImage == nullptr) return;
        const Box band = BannerBand(msg->pImage);
        GRPX_FillRect(band.x, band.y, band.w, band.h, Shade(50));
        GRPX_SetFontColor(kWhite);
        GRPX_DrawStringImage(msg->pImage, kBannerTextX, band.y + kBannerTextDown, 0);
        break;
    }
    case INSTANTMSG_BUBBLE:
        DrawBubble(msg);
        break;
    case INSTANTMSG_MAPNAME:
        INSTANTMSG_DrawMapName(msg->pText, msg->nAge);
        break;
    case INSTANTMSG_NPCNAME:
        INSTANTMSG_DrawNPCName(msg->pText, msg->nAge, msg->nDuration);
        break;
    default:
        break;
    }
}

void INSTANTMSG_DrawNameFrame(const char* text, int32_t centerY, int32_t bandHeight, int32_t bandAlpha, int32_t spread,
                              int32_t textAlpha) {
    const int32_t width = GRPX_GetScreenWidth();
    if (bandAlpha > 0) GRPX_FillRect(0, centerY - bandHeight / 2, width, bandHeight, Shade(bandAlpha));
    if (textAlpha < 1 || text == nullptr) return;
    const int32_t y = centerY - GRPX_GetFontHeight(3) / 2;
    if (spread == 0) {
        DrawText3(text, width / 2, y, kWhite, textAlpha);
    } else {
        DrawText3(text, width / 2 - spread, y, kWhite, textAlpha);
        DrawText3(text, width / 2 + spread, y, kWhite, textAlpha);
    }
}

void INSTANTMSG_DrawMapName(const char* text, int32_t age) {
    if (age < 0 || age >= kMapNameAge) return;
    const NameRow& row = kMapNameRows[age];
    INSTANTMSG_DrawNameFrame(text, GRPX_GetScreenHeight() / 2, row.band, row.bandAlpha, row.spread, row.textAlpha);
}

void INSTANTMSG_DrawNPCName(const char* text, int32_t age, int32_t duration) {
    const int32_t left = duration - age;
    int32_t band, alpha;
    if (age < 4) {
        band = alpha = 25 * age;
    } else if (left >= 4) {
        band = 75;
        alpha = 100;
    } else {
        band = alpha = 25 * left;
    }
    INSTANTMSG_DrawNameFrame(text, kNpcNameY, kNpcNameBand, band, 0, alpha);
}

void DrawSpeechBubble(int32_t x, int32_t y, int32_t width, int32_t height, int32_t tailDirection, int32_t tailX) {
    GRPX_FillRect(x, y, width, height, 0xCCFFFFFFu);
    SGL_Texture* unit = IMGSYS_GetGroup(kBubbleUnit);
    const IMGLOC* edge = IMGSYS_GetLoc(kBubbleUnit, kEdgePart);
    if (unit == nullptr || edge == nullptr) return;
    const int32_t t = edge->h;
    const int32_t rotate = GRPX_Rotate;
    // Top, and bottom turned half round; right and left turned a quarter each way.
    GRPX_Rotate = 0;
    DrawEdge(unit, edge, x, y - t, width, 1, 0);
    GRPX_Rotate = 180;
    DrawEdge(unit, edge, x + width, y + height + t, width, -1, 0);
    GRPX_Rotate = 90;
    DrawEdge(unit, edge, x + width + t, y, height, 0, 1);
    GRPX_Rotate = 270;
    DrawEdge(unit, edge, x - t, y + height, height, 0, -1);
    GRPX_Rotate = 0;
    const IMGLOC* corner[4];
    for (int i = 0; i < 4; ++i) {
        corner[i] = IMGSYS_GetLoc(kBubbleUnit, kCornerParts[i]);
        if (corner[i] == nullptr) return;
    }
    GRPX_DrawPart(unit, x - corner[0]->w, y - corner[0]->h, corner[0], 0, 1, 0);
    GRPX_DrawPart(unit, x + width, y - corner[1]->h, corner[1], 0, 1, 0);
    GRPX_DrawPart(unit, x - corner[2]->w, y + height, corner[2], 0, 1, 0);
    GRPX_DrawPart(unit, x + width, y + height, corner[3], 0, 1, 0);
    // The tail without its top 4 rows, under the bubble or turned half round over it.
    const IMGLOC* tail = IMGSYS_GetLoc(kBubbleUnit, kTailPart);
    if (tail != nullptr && tail->h > 4 && tailDirection != INSTANTMSG_TAIL_NONE) {
        if (tailDirection == INSTANTMSG_TAIL_DOWN) {
            GRPX_DrawPartEx(unit, x + tailX - 7, y + height + 4, tail->sx, tail->sy + 4, tail->w, tail->h - 4, 0, 0, 0, 1,
                            0);
        } else {
            GRPX_Rotate = 180;
            GRPX_DrawPartEx(unit, x + tailX + 7, y - 4, tail->sx, tail->sy + 4, tail->w, tail->h - 4, 0, 0, 0, 1, 0);
        }
    }
    GRPX_Rotate = rotate;
}
