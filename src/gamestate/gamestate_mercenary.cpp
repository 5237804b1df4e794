#include "gamestate/gamestate_mercenary.h"

#include <algorithm>

#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_inven.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_mercenary_system.h"
#include "world/s_player.h"

MERCENARYLIST MERCENARY_pListBox;

namespace {

constexpr int32_t kSeals[] = {30, 857, 31};  // listed in this order
constexpr int32_t kMinCells = 5, kVisible = 5, kMaxCells = 255;
constexpr int32_t kCellW = 37, kCellH = 34, kGap = 2;
constexpr int32_t kMsgFailed = 8, kMsgNoSeal = 24, kMsgWaitRoomFull = 26, kMsgNewbieMade = 27;
constexpr int32_t kSymbolTitle = 84;
constexpr int32_t kKeySelect = 4, kKeyBack = 18;
constexpr int32_t kPanelExtraW = 48, kPanelH = 96, kPanelTop = 36;
constexpr uint32_t kTitleColour = 0xFFFFFFFFu;  // white over the dark panel

void Message(int32_t row) { POPUPMSG_CreateOKFromTextData(row, POPUPMSG_DISPLAY_PLAIN, nullptr, 0); }

ITEM* Focused() {
    LISTBOX* box = MERCENARY_pListBox.pBox;
    if (box == nullptr || box->nFocus < 0 || box->nFocus >= MERCENARY_pListBox.nCount) return nullptr;
    return MERCENARY_pListBox.pItems[box->nFocus];
}

void Describe() { DESC_SetRemake(DESC_TYPE_ITEM, reinterpret_cast<uintptr_t>(Focused()), PLAYER_pActivePlayer); }

int32_t ListWidth() { return kVisible * kCellW + (kVisible - 1) * kGap; }

void Free() {
    if (MERCENARY_pListBox.pBox != nullptr) LISTBOXPOOL_Free(MERCENARY_pListBox.pBox);
    if (MERCENARY_pListBox.pItems != nullptr) MEM_Free(MERCENARY_pListBox.pItems);
    MERCENARY_pListBox = MERCENARYLIST{};
}

}  // namespace

void GAMESTATE_EnterMercenary() {
    Free();
    int32_t seals = 0;
    for (int32_t id : kSeals) seals += INVEN_GetItemCount(id);
    if (seals <= 0) {
        // The talk's box would close a message opened before it.
        GAMESTATE_SetState(GAMESTATE_NPC);
        isStateChanged = 1;
        Message(kMsgNoSeal);
        return;
    }
    const int32_t cells = std::clamp(seals, kMinCells, kMaxCells);
    auto** items = static_cast<ITEM**>(MEM_Malloc(static_cast<uint32_t>(sizeof(ITEM*) * cells)));
    LISTBOX* box = items != nullptr ? LISTBOXPOOL_Allocate() : nullptr;
    if (box == nullptr) {
        // Without its list the screen only leaves by the back key.
        if (items != nullptr) MEM_Free(items);
        return;
    }
    int32_t filled = 0;
    for (int32_t id : kSeals) filled += INVEN_MakeItemList(id, items, filled, cells);
    for (int32_t i = filled; i < cells; ++i) items[i] = nullptr;
    box->nColumns = static_cast<uint8_t>(cells);
    box->nRows = box->nVisibleRows = 1;
    box->nVisibleColumns = kVisible;
    box->nCellWidth = kCellW;
    box->nCellHeight = kCellH;
    box->nGapX = kGap;
    box->nGapY = kGap;
    box->nCount = static_cast<uint8_t>(cells);
    box->pItems = reinterpret_cast<void**>(items);
    box->fpDrawItem = INVENUI_DrawItem;
    box->fpDrawFocus = INVENUI_DrawItemFocus;
    box->nFocus = 0;
    MERCENARY_pListBox = MERCENARYLIST{box, items, cells};
    Describe();
}

void GAMESTATE_ExitMercenary() { Free(); }

void GAMESTATE_ProcessMercenary() {}

void GAMESTATE_DrawMercenary() {
    if (isSaveLcdOn) {
        GRP_RestoreLCD();
        GRPX_Start();
    }
    LISTBOX* box = MERCENARY_pListBox.pBox;
    if (box == nullptr) return;
    const int32_t w = ListWidth() + kPanelExtraW;
    // Centred along the top, so that the seal's description opens below it, clear of the list.
    const int32_t x = (GRPX_GetScreenWidth() - w) / 2, y = kPanelTop;
    TouchUIView_DrawRoundRect(x, y, w, kPanelH);
    GRPX_SetFontColor(kTitleColour);
    if (const char* title = UI_GetTableText(EXCELDATA_SYMBOLBASE, kSymbolTitle); title != nullptr)
        GRPX_DrawStringWithFont(title, x + w / 2, y + 18, 2, 3);
    const int32_t listX = x + kPanelExtraW / 2, listY = y + 40;
    LISTBOX_Draw(box, listX, listY);
    // The cells are screen art over the frame buffer the list marks its focus in: the focus is
    // framed again on their layer.
    if (box->nFocus >= 0) GAMEMENU_DrawFocusFrame(box->nFocusX, box->nFocusY, box->nCellWidth, box->nCellHeight);
    // The arrows show that more seals lie to either side.
    if (box->nFirstColumn > 0) GRPX_DrawStringWithFont("<", listX - 12, listY + 10, 2, 3);
    if (box->nFirstColumn + kVisible < box->nColumns) GRPX_DrawStringWithFont(">", listX + ListWidth() + 12, listY + 10, 2, 3);
    if (box->nFocus < 0) return;
    // The description places itself and its buttons away from the focused seal (in the lower
    // half, the list being at the top); moving the panel alone would leave its buttons behind.
    DESC_Draw(box->nFocusX, box->nFocusY + box->nCellHeight);
}

void GAMESTATE_PressKeyMercenary(int32_t key) {
    LISTBOX* box = MERCENARY_pListBox.pBox;
    if (box != nullptr && DESC_PressKey(key)) return;
    if (box != nullptr && LISTBOX_PressKey(box, key)) {
        Describe();
        return;
    }
    if (key == KEYSET_nData[kKeyBack]) {
        GAMESTATE_SetState(GAMESTATE_NPC);
        return;
    }
    if (box == nullptr || key != KEYSET_nData[kKeySelect]) return;
    ITEM* seal = Focused();
    if (seal == nullptr) return;
    if (MERCENARYSYSTEM_IsWaitRoomFull()) {
        Message(kMsgWaitRoomFull);
        return;
    }
    if (!MERCENARYSYSTEM_MakeNewbie(seal)) {
        Message(kMsgFailed);
        return;
    }
    MERCENARY_pListBox.pItems[box->nFocus] = nullptr;
    Message(kMsgNewbieMade);
    GAMESTATE_SetState(GAMESTATE_PLAY);
}
