// Lists of touch controls: their room in the engine pool, drawing and the routing of touches.
#include "touch/w_UIControlList.h"

#include "engine/i_mem.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "ui/s_ui_textcontrol.h"

UICONTROLLIST UI_listControl;
UICONTROL* uiControlCursor;

namespace {

// Counts every creation and destruction of a list's room: a callback that changes the screen
// destroys the list and the next screen may create one at once, at the same pool address, so the
// routing walk compares this count rather than the array.
uint32_t s_listGeneration;

}  // namespace

void UICONTROL_Init(UICONTROL* control) {
    if (control == nullptr) return;
    control->nState = 0;
    control->nExtra = 0;
    control->fpDraw = nullptr;
    control->fpEvent = nullptr;
    control->nAniCnt = 0;
}

int32_t UICONTROL_IsInEventArea(const UICONTROL* control, int32_t x, int32_t y) {
    if (control == nullptr) return 0;
    // In 64 bits: a far-off point or a huge rectangle cannot overflow the differences.
    const int64_t dx = int64_t{x} - control->cx, dy = int64_t{y} - control->cy;
    const int64_t hw = int64_t{control->w} / 2, hh = int64_t{control->h} / 2;
    return dx >= -hw && dy >= -hh && dx <= hw && dy <= hh ? 1 : 0;
}

void UICONTROLLIST_Init(UICONTROLLIST* list) {
    if (list == nullptr) return;
    list->nCount = 0;
    list->nCapacity = 0;
    list->nFirst = 0;
    list->pControl = nullptr;
    uiControlCursor = nullptr;
}

int32_t UICONTROLLIST_Create(UICONTROLLIST* list, int32_t capacity) {
    if (list == nullptr) return 0;
    UICONTROLLIST_Destroy(list);
    if (capacity <= 0) return 0;
    void* block = MEM_Malloc(static_cast<uint32_t>(capacity) * static_cast<uint32_t>(sizeof(UICONTROL)));
    if (block == nullptr) return 0;
    ++s_listGeneration;
    list->pControl = static_cast<UICONTROL*>(block);
    list->nCapacity = capacity;
    for (int32_t i = 0; i < capacity; ++i) {
        list->pControl[i] = UICONTROL{};
        UICONTROL_Init(&list->pControl[i]);
    }
    return 1;
}

int32_t UICONTROLLIST_Add(UICONTROLLIST* list, const UICONTROL* control) {
    if (list == nullptr || control == nullptr || list->pControl == nullptr || list->nCount >= list->nCapacity) return 0;
    UICONTROL& c = list->pControl[list->nCount++];
    c = *control;
    c.nState = 0;
    c.nAniCnt = 0;
    return 1;
}

void UICONTROLLIST_Draw(UICONTROLLIST* list, int32_t flag) {
    if (list == nullptr || list->pControl == nullptr) return;
    const int32_t first = flag == 1 && list->nFirst > 0 ? list->nFirst : 0;
    for (int32_t i = first; i < list->nCount; ++i) {
        if (list->pControl[i].fpDraw != nullptr) list->pControl[i].fpDraw(&list->pControl[i]);
    }
}

void UICONTROLLIST_Destroy(UICONTROLLIST* list) {
    if (list == nullptr) return;
    if (list->pControl != nullptr) {
        MEM_Free(list->pControl);
        ++s_listGeneration;
    }
    UICONTROLLIST_Init(list);
}

void UICONTROLLIST_Event(UICONTROLLIST* list, int32_t event, int32_t x, int32_t y, uint32_t flag) {
    if (list != nullptr && list->pControl != nullptr) {
        const int32_t last = flag == 1 && list->nFirst > 0 ? list->nFirst : 0;
        const uint32_t generation = s_listGeneration;
        for (int32_t i = list->nCount - 1; i >= last; --i) {
            UICONTROL* c = &list->pControl[i];
            if (!UICONTROL_IsInEventArea(c, x, y)) {
                if ((event == UICONTROL_MOVE || event == UICONTROL_RELEASE) && c->nState == 1) {
                    c->nState = 0;
                    uiControlCursor = nullptr;
                }
                continue;
            }
            if (c->fpEvent != nullptr && !(event == UICONTROL_RELEASE && c->nState != 1)) {
                c->fpEvent(c, event);
                // The callback left the screen: the control and the list it came from are gone.
                if (s_listGeneration != generation || list->pControl == nullptr) return;
            }
            if (event == UICONTROL_PRESS) {
                c->nState = 1;
                uiControlCursor = c;
            } else if (event == UICONTROL_RELEASE) {
                c->nState = 0;
            } else if (event == UICONTROL_MOVE && c->nState == 0) {
                c->nState = 1;
                uiControlCursor = c;
            }
        }
    }
    if (questTextControl.bActive && questTextControl.fpTouch != nullptr)
        questTextControl.fpTouch(&questTextControl, event, x, y);
}

void UICONTROL_DrawDefault(UICONTROL* control, int32_t unit, int32_t normal, int32_t pressed) {
    if (control == nullptr) return;
    const IMGLOC* loc = IMGSYS_GetLoc(unit, control->nState == 1 ? pressed : normal);
    SGL_Texture* texture = IMGSYS_GetGroup(unit);
    if (loc == nullptr || texture == nullptr) return;
    GRPX_DrawPartEx(texture, control->x - loc->w / 2, control->y - loc->h / 2, loc->sx, loc->sy, loc->w, loc->h, 0, 0, 0,
                    1, 0);
}
