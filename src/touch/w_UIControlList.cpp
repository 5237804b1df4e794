// Least form until the touch controls land: the list, its drawing and its touch routing.
#include "touch/w_UIControlList.h"

#include "engine/i_mem.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "host/host_trace.h"

UICONTROLLIST UI_listControl;
UICONTROL* uiControlCursor;

namespace {

bool Inside(const UICONTROL& c, int32_t x, int32_t y) {
    return x >= c.cx - c.w / 2 && x < c.cx - c.w / 2 + c.w && y >= c.cy - c.h / 2 && y < c.cy - c.h / 2 + c.h;
}

}  // namespace

int32_t UICONTROLLIST_Create(UICONTROLLIST* list, int32_t capacity) {
    if (list == nullptr) return 0;
    UICONTROLLIST_Destroy(list);
    if (capacity <= 0) return 0;
    void* block = MEM_Malloc(static_cast<uint32_t>(capacity) * static_cast<uint32_t>(sizeof(UICONTROL)));
    if (block == nullptr) return 0;
    list->pControl = static_cast<UICONTROL*>(block);
    list->nCapacity = capacity;
    return 1;
}

int32_t UICONTROLLIST_Add(UICONTROLLIST* list, const UICONTROL* control) {
    if (list == nullptr || control == nullptr || list->pControl == nullptr || list->nCount >= list->nCapacity) return 0;
    UICONTROL& c = list->pControl[list->nCount++];
    c = *control;
    c.nState = 0;
    return 1;
}

void UICONTROLLIST_Draw(UICONTROLLIST* list, int32_t) {
    if (list == nullptr || list->pControl == nullptr) return;
    for (int32_t i = 0; i < list->nCount; ++i) {
        if (list->pControl[i].fpDraw != nullptr) list->pControl[i].fpDraw(&list->pControl[i]);
    }
}

void UICONTROLLIST_Destroy(UICONTROLLIST* list) {
    if (list == nullptr) return;
    if (list->pControl != nullptr) MEM_Free(list->pControl);
    list->pControl = nullptr;
    uiControlCursor = nullptr;
    list->nCount = 0;
    list->nCapacity = 0;
}

void UICONTROLLIST_Event(UICONTROLLIST* list, int32_t event, int32_t x, int32_t y, uint32_t) {
    host::trace("UICONTROLLIST_Event", event, x, y);
    if (list == nullptr || list->pControl == nullptr) return;
    for (int32_t i = list->nCount - 1; i >= 0; --i) {
        UICONTROL& c = list->pControl[i];
        const bool inside = Inside(c, x, y);
        if (event == UICONTROL_PRESS) {
            if (!inside) continue;
            c.nState = 1;
            if (c.fpEvent != nullptr) c.fpEvent(&c, event);
            return;
        }
        if (event == UICONTROL_RELEASE) {
            if (c.nState != 1) continue;
            c.nState = 0;
            if (!inside && uiControlCursor == &c) uiControlCursor = nullptr;
            if (inside && c.fpEvent != nullptr) c.fpEvent(&c, event);
            return;
        }
        if (event == UICONTROL_MOVE && c.nState == 1) {
            if (!inside) {
                c.nState = 0;
                if (uiControlCursor == &c) uiControlCursor = nullptr;
            }
            if (c.fpEvent != nullptr) c.fpEvent(&c, event);
            return;
        }
    }
}

void UICONTROL_DrawDefault(UICONTROL* control, int32_t unit, int32_t normal, int32_t pressed) {
    if (control == nullptr) return;
    const IMGLOC* loc = IMGSYS_GetLoc(unit, control->nState == 1 ? pressed : normal);
    SGL_Texture* texture = IMGSYS_GetGroup(unit);
    if (loc == nullptr || texture == nullptr) return;
    GRPX_DrawPartEx(texture, control->x - loc->w / 2, control->y - loc->h / 2, loc->sx, loc->sy, loc->w, loc->h, 0, 0, 0,
                    1, 0);
}
