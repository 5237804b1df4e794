/*
 * Keeps the items lying on the map in a fixed pool packed from slot 0 to MAPITEMSYSTEM_nCount - 1.
 * Removal moves the last slot into the gap, and adding to a full pool first destroys the slot with
 * the oldest tick. A slot owns its item: DestroySlot frees it through ITEMPOOL_Free, while
 * RemoveSlot only forgets it. Every change to the pool sets MAPITEMSYSTEM_bCheck. Tokens of fallen
 * mercenaries are MAPITEM_DEAD_MERCENARY items holding the mercenary slot in bits 7..0, drawn as
 * that mercenary lying down. MakeMsg builds the pick-up bubble, ProcessMsg counts its frames down
 * and DrawMsg shows it while frames remain.
 */
#include "world/s_mapitem.h"

#include <algorithm>
#include <cstring>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_appinfo.h"
#include "engine/i_math.h"
#include "engine/i_util.h"
#include "engine/main.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_instantmsg.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_map.h"
#include "world/s_mapview.h"
#include "world/s_money.h"

MAPITEM MAPITEMSYSTEM_pPool[MAPITEM_POOL_SIZE];
int32_t MAPITEMSYSTEM_nCount = 0;
uint8_t MAPITEMSYSTEM_bCheck = 0;
MAPITEMMSG MAPITEMSYSTEM_Msg;

namespace {

constexpr int32_t kReach = 16;          // the bubble lists items within this many pixels on both axes
constexpr int32_t kNameWidth = 100;     // names are shortened to this width; the widest counted
constexpr int32_t kBubblePadding = 23;  // icon and margins beside the widest name
constexpr int32_t kRowHeight = 17;
constexpr int32_t kMoneyPadding = 3;
constexpr int32_t kIconScale = 60;      // per cent
constexpr int32_t kFont = 1;
constexpr int32_t kMargin = 8;          // items this far off the screen still draw

bool ValidSlot(int32_t i) { return i >= 0 && i < MAPITEMSYSTEM_nCount; }

bool IsToken(const ITEM* item) { return ITEM_GetItemData(item) == MAPITEM_DEAD_MERCENARY; }

// The mercenary slot a token stands for.
int32_t TokenSlot(const ITEM* item) {
    return static_cast<int32_t>(UTIL_GetBitValue(item->nValue, 7, 0));
}

int32_t Distance(int32_t a, int32_t b) { return a > b ? a - b : b - a; }

// A display scale of zero or below counts as 1, keeping the divisions in DrawMsg defined.
float Scale(float s) { return s > 0 ? s : 1.0f; }

}  // namespace

// ---- Slots ----

void MAPITEM_Initialize(MAPITEM* slot) {
    if (slot == nullptr) return;
    *slot = MAPITEM{};
}

void MAPITEM_Destroy(MAPITEM* slot) {
    if (slot == nullptr) return;
    ITEMPOOL_Free(slot->pItem);
    MAPITEM_Initialize(slot);
}

// Copies the pointer only: both slots then refer to one item, so only one of them may be
// destroyed.
void MAPITEM_Copy(const MAPITEM* from, MAPITEM* to) {
    if (from != nullptr && to != nullptr && from != to) *to = *from;
}

void MAPITEMMSG_Initialize(MAPITEMMSG* msg) {
    if (msg != nullptr) msg->nCount = 0;
}

// ---- The system ----

void MAPITEMSYSTEM_Create() {
    MAPITEMSYSTEM_nCount = 0;
    MAPITEMSYSTEM_Msg = MAPITEMMSG{};
    MAPITEMSYSTEM_Initialize();
}

void MAPITEMSYSTEM_Initialize() {
    MAPITEMSYSTEM_nCount = 0;
    for (MAPITEM& slot : MAPITEMSYSTEM_pPool) MAPITEM_Initialize(&slot);
    MAPITEMMSG_Initialize(&MAPITEMSYSTEM_Msg);
    MAPITEMSYSTEM_bCheck = 1;
}

void MAPITEMSYSTEM_Unload() {
    for (MAPITEM& slot : MAPITEMSYSTEM_pPool) MAPITEM_Destroy(&slot);
    MAPITEMSYSTEM_nCount = 0;
    MAPITEMMSG_Initialize(&MAPITEMSYSTEM_Msg);
    MAPITEMSYSTEM_bCheck = 1;
}

int32_t MAPITEMSYSTEM_GetOldestSlot() {
    int32_t oldest = -1;
    for (int32_t i = 0; i < MAPITEMSYSTEM_nCount; ++i) {
        // The smallest tick wins, the lowest index on a tie; the result is -1 for an empty pool.
        if (oldest < 0 || MAPITEMSYSTEM_pPool[i].nTick < MAPITEMSYSTEM_pPool[oldest].nTick) oldest = i;
    }
    return oldest;
}

int32_t MAPITEMSYSTEM_AllocateSlot() {
    // A full pool loses its oldest item, so the returned index is always the first free slot,
    // nCount.
    if (MAPITEMSYSTEM_nCount >= MAPITEM_POOL_SIZE) MAPITEMSYSTEM_DestroySlot(MAPITEMSYSTEM_GetOldestSlot());
    return MAPITEMSYSTEM_nCount;
}

int32_t MAPITEMSYSTEM_DestroySlot(int32_t i) {
    if (!ValidSlot(i)) return 0;
    ITEMPOOL_Free(MAPITEMSYSTEM_pPool[i].pItem);
    MAPITEMSYSTEM_pPool[i].pItem = nullptr;
    return MAPITEMSYSTEM_RemoveSlot(i);
}

int32_t MAPITEMSYSTEM_RemoveSlot(int32_t i) {
    if (!ValidSlot(i)) return 0;
    const int32_t last = MAPITEMSYSTEM_nCount - 1;
    // Example with 5 slots: removing slot 1 copies slot 4 into it, clears slot 4 and leaves 4.
    // Removing the last slot copies it onto itself, which MAPITEM_Copy skips, and then clears it.
    MAPITEMSYSTEM_CopySlot(last, i);
    MAPITEM_Initialize(&MAPITEMSYSTEM_pPool[last]);
    --MAPITEMSYSTEM_nCount;
    MAPITEMSYSTEM_bCheck = 1;
    return 1;
}

void MAPITEMSYSTEM_CopySlot(int32_t from, int32_t to) {
    if (from < 0 || from >= MAPITEM_POOL_SIZE || to < 0 || to >= MAPITEM_POOL_SIZE) return;
    MAPITEM_Copy(&MAPITEMSYSTEM_pPool[from], &MAPITEMSYSTEM_pPool[to]);
}

int32_t MAPITEMSYSTEM_Add(ITEM* item, int32_t x, int32_t y) {
    if (item == nullptr) return 0;
    const int32_t i = MAPITEMSYSTEM_AllocateSlot();
    MAPITEM& slot = MAPITEMSYSTEM_pPool[i];
    slot.pItem = item;
    slot.x = static_cast<int16_t>(x);
    slot.y = static_cast<int16_t>(y);
    // The cool-time counter at the drop decides which item is evicted first.
    slot.nTick = g_nGlobalCoolTimeCount;
    ++MAPITEMSYSTEM_nCount;
    MAPITEMSYSTEM_bCheck = 1;
    return 1;
}

void MAPITEMSYSTEM_CreateItem(int32_t id, int32_t n, int32_t x, int32_t y) {
    if (id < 0) return;
    const uint32_t data = static_cast<uint32_t>(id);
    // The stack count has room for more, but no inventory slot holds more than 99: an event or
    // quest count is laid as the inventory would have stored it.
    const bool stackable = ITEMSYSTEM_IsCumulate(data) != 0;
    while (n > 0) {
        // A stackable id is split into stacks of at most ITEM_MAX_STACK: 250 units at a cap of 99
        // lay 99, 99 and 52. Any other id lays n single items.
        const int32_t units = stackable ? MATH_Min(n, ITEM_MAX_STACK) : 1;
        n -= units;
        ITEM* item = ITEMSYSTEM_CreateItem(data);
        // The units are already counted off, so a failed creation drops them and the loop still
        // ends.
        if (item == nullptr) continue;
        if (stackable) {
            item->nValue = UTIL_SetBitValue(item->nValue, ITEM_VALUE_DURABILITY_HI, ITEM_VALUE_DURABILITY_LO,
                                            static_cast<uint32_t>(units));
        }
        MAPITEMSYSTEM_Add(item, x, y);
    }
}

void MAPITEMSYSTEM_RemoveItem(int32_t id) {
    for (int32_t i = 0; i < MAPITEMSYSTEM_nCount;) {
        if (static_cast<int32_t>(ITEM_GetItemData(MAPITEMSYSTEM_pPool[i].pItem)) == id) {
            MAPITEMSYSTEM_DestroySlot(i);  // the last slot moved in: look at this one again
        } else {
            ++i;
        }
    }
}

// ---- Tokens of fallen mercenaries ----

int32_t MAPITEMSYSTEM_AddDeadMercenary(CHARACTER* ch) {
    if (ch == nullptr || ch->nMercenarySlot < 0) return 0;
    ITEM* token = ITEMSYSTEM_CreateItem(MAPITEM_DEAD_MERCENARY);
    if (token == nullptr) return 0;
    // The mercenary slot goes into bits 7..0 of nValue, where TokenSlot reads it back.
    token->nValue = UTIL_SetBitValue(token->nValue, 7, 0, static_cast<uint32_t>(ch->nMercenarySlot));
    return MAPITEMSYSTEM_Add(token, ch->x, ch->y);
}

int32_t MAPITEMSYSTEM_FindDeadMercenary(int32_t slot, int32_t x, int32_t y, int32_t d) {
    for (int32_t i = 0; i < MAPITEMSYSTEM_nCount; ++i) {
        const MAPITEM& g = MAPITEMSYSTEM_pPool[i];
        if (!IsToken(g.pItem) || TokenSlot(g.pItem) != slot) continue;
        // Returns the first token of the slot within distance d, inclusive; -1 when none is found.
        if (MATH_GetDistance(x, y, g.x, g.y) <= d) return i;
    }
    return -1;
}

void MAPITEMSYSTEM_RemoveDeadMercenary(int32_t slot) {
    for (int32_t i = 0; i < MAPITEMSYSTEM_nCount;) {
        const ITEM* item = MAPITEMSYSTEM_pPool[i].pItem;
        if (IsToken(item) && TokenSlot(item) == slot) {
            MAPITEMSYSTEM_DestroySlot(i);
        } else {
            ++i;
        }
    }
}

// ---- Drawing ----

void MAPITEMSYSTEM_Draw() {
    for (int32_t i = 0; i < MAPITEMSYSTEM_nCount; ++i) {
        const MAPITEM& g = MAPITEMSYSTEM_pPool[i];
        if (g.pItem == nullptr) continue;
        const int32_t sx = MAP_GetScreenX(g.x), sy = MAP_GetScreenY(g.y);
        // An item draws while its point is from -7 to the display width plus 7 across, and
        // likewise down.
        if (sx < 1 - kMargin || sx >= GRP_nDisplayW + kMargin || sy < 1 - kMargin || sy >= GRP_nDisplayH + kMargin) {
            continue;
        }
        // A token lies as its fallen mercenary; one whose mercenary has left the pool lies as an
        // item, or it would not be seen at all.
        CHARACTER* fallen = IsToken(g.pItem) ? CHARSYSTEM_FindAsMercenarySlot(TokenSlot(g.pItem)) : nullptr;
        if (fallen != nullptr) {
            CHAR_DrawEx(fallen, sx, sy, 0, CHAR_GetLyingDefine(fallen), 0);
        } else {
            // A plain item draws its icon's corner 8 pixels up and left of its point.
            ITEM_Draw(g.pItem, sx - 8, sy - 8);
        }
    }
}

void MAPITEMSYSTEM_MakeMsg(int32_t x, int32_t y) {
    // With no items on the map the previous bubble is left as it was.
    if (MAPITEMSYSTEM_nCount <= 0) return;
    MAPITEMMSG& msg = MAPITEMSYSTEM_Msg;
    int32_t n = 0, widest = 0;
    // Collects items within 16 pixels of (x, y) on both axes, in pool order, up to
    // MAPITEM_MSG_ITEMS; entries past the last found are cleared below.
    for (int32_t i = 0; i < MAPITEMSYSTEM_nCount && n < MAPITEM_MSG_ITEMS; ++i) {
        const MAPITEM& g = MAPITEMSYSTEM_pPool[i];
        if (g.pItem == nullptr || Distance(g.x, x) > kReach || Distance(g.y, y) > kReach) continue;
        const uint32_t id = ITEM_GetItemData(g.pItem);
        const char* name = ITEMSYSTEM_GetSimpleNameEx(static_cast<int32_t>(id), ITEM_IsRealBroken(g.pItem));
        msg.pItem[n] = g.pItem;
        UTIL_GetDisplayText(name != nullptr ? name : "", msg.szName[n], MAPITEM_MSG_NAME_SIZE, kNameWidth);
        // Item data 0 is money, measured by its drawn amount plus kMoneyPadding instead of by a
        // name.
        const int32_t width = id == 0 ? GetMoneySizeWidth(g.pItem->nValue, kFont, 0) + kMoneyPadding
                                      : GRPX_GetTextWidthWithFont(msg.szName[n], -1, kFont);
        widest = MATH_Max(widest, width);
        ++n;
    }
    for (int32_t k = n; k < MAPITEM_MSG_ITEMS; ++k) {
        msg.pItem[k] = nullptr;
        msg.szName[k][0] = '\0';
    }
    msg.nCount = static_cast<uint8_t>(n);
    // The widest entry is capped at 100, plus 23: a widest of 130 gives 123, one of 60 gives 83.
    msg.nWidth = static_cast<uint8_t>(MATH_Min(widest, kNameWidth) + kBubblePadding);
    msg.x = static_cast<int16_t>(x);
    msg.y = static_cast<int16_t>(y);
    // Restarts the display time that ProcessMsg counts down one per frame.
    msg.nFrame = MAPITEM_MSG_FRAMES;
}

void MAPITEMSYSTEM_ProcessMsg() {
    if (MAPITEMSYSTEM_Msg.nFrame > 0) --MAPITEMSYSTEM_Msg.nFrame;
}

void MAPITEMSYSTEM_DrawMsg() {
    const MAPITEMMSG& msg = MAPITEMSYSTEM_Msg;
    if (msg.nFrame <= 0 || msg.nCount == 0) return;
    const float scaleX = Scale(OriginalDisplay_Info.fScaleX), scaleY = Scale(OriginalDisplay_Info.fScaleY);
    // In the logical screen's units: under the anchor, kept on the map.
    const int32_t ax = static_cast<int32_t>(static_cast<float>(msg.x) * scaleX);
    // The anchor is taken 8 pixels below the given point.
    const int32_t ay = static_cast<int32_t>(static_cast<float>(msg.y + 8) * scaleY);
    const int32_t mapW = static_cast<int32_t>(static_cast<float>(MAP_nW * 16) * scaleX);
    const int32_t mapH = static_cast<int32_t>(static_cast<float>(MAP_nH * 16) * scaleY);
    const int32_t w = msg.nWidth, h = msg.nCount * kRowHeight;
    // tail is the tail's offset from the bubble's left edge, centred until a clamp moves the
    // bubble.
    int32_t bx = ax - w / 2, tail = w / 2;
    // Left clamp: w = 120 at ax = 40 gives bx = -20, so bx becomes 0 and the tail 40, still under
    // the anchor.
    if (bx < 1) {
        tail = w / 2 + bx;
        bx = 0;
    }
    // Right clamp on a map 320 wide: w = 120 at ax = 300 gives bx = 240, moved to 200 with the
    // tail at 100, again under the anchor.
    if (bx + w - 1 >= mapW) {
        tail = w / 2 + (bx + w - mapW);
        bx = mapW - w;
    }
    int32_t by = ay + 4;
    bool flipped = false;
    // A bubble that would cross the map's bottom is raised to end on it and flips to point down.
    if (by + h - 1 >= mapH) {
        by = mapH - h;
        flipped = true;
    }
    // A bubble that does not lie below its anchor also points down.
    if (by <= ay) flipped = true;
    // Back to a map pixel, through the view to the screen, and scaled again.
    int32_t sx = static_cast<int32_t>(
        static_cast<float>(MAP_GetScreenX(static_cast<int32_t>(static_cast<float>(bx) / scaleX))) * scaleX);
    int32_t sy = static_cast<int32_t>(
        static_cast<float>(MAP_GetScreenY(static_cast<int32_t>(static_cast<float>(by) / scaleY))) * scaleY);
    // The whole bubble, frame and tail, stays on the screen and beside the pad's shown objects,
    // which are drawn over it, as near its place as they allow. Its tail points at the player:
    // as placed on the map when it kept its height, else from the side nearest the player.
    int32_t side, above, below;
    INSTANTMSG_GetBubbleReach(&side, &above, &below);
    const int32_t reach = std::max({side, above, below});
    const int32_t pointX = sx + tail, placedY = sy;
    const int32_t pointY = static_cast<int32_t>(static_cast<float>(MAP_GetScreenY(msg.y + 8)) * scaleY);
    INSTANTMSG_PlaceBubble(&sx, &sy, w, h, reach, reach, reach);
    int32_t tailDirection = INSTANTMSG_TailToward(sx, sy, w, h, pointX, pointY, &tail);
    // If placement kept the bubble's height, the tail keeps the up or down choice made on the map.
    // Otherwise the direction from INSTANTMSG_TailToward stands.
    if (sy == placedY) tailDirection = flipped ? INSTANTMSG_TAIL_DOWN : INSTANTMSG_TAIL_UP;
    DrawSpeechBubble(sx, sy, w, h, tailDirection, tail);

    for (int32_t i = 0; i < msg.nCount; ++i) {
        const ITEM* item = msg.pItem[i];
        if (item == nullptr) continue;
        const int32_t row = sy + i * kRowHeight;
        // Icons draw at kIconScale per cent, and the global scale is restored for everything drawn
        // after.
        const int32_t scale = GRPX_Scale;
        GRPX_Scale = kIconScale;
        ITEM_DrawEx2(item, sx - 1, row - 2, 0);
        GRPX_Scale = scale;
        // Money rows show the amount and other rows the shortened name, each row kRowHeight pixels
        // below the last.
        if (ITEM_GetItemData(item) == 0) {
            DrawMoney(item->nValue, sx + 24, row + 2, 2, 0, kFont, 0, 0);
        } else {
            GRPX_SetFontColor(0);
            GRPX_DrawStringWithFont(msg.szName[i], sx + 21, row + 2, 0, kFont);
        }
    }
}
