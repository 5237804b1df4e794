// The game menu's pad customisation page.
#include "touch/w_PadCustomize.h"

#include <algorithm>

#include "engine/i_appinfo.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/vp_control.h"
#include "touch/w_MenuList.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_popupmsg.h"

// Set by the default button and by any knob drag, cleared by a save, page start and reset; while 0
// the save button is drawn dimmed and touches on it go to the pad.
uint8_t isChanged;

namespace {

// The page number given to MENULIST_SetPageAction and the text row of the save question.
constexpr int32_t kUnit = 1, kPage = 9, kTextSaveQuestion = 75;
constexpr int32_t kKnobRest = 54, kKnobHeld = 55, kSaveDimmed = 80;
// Knob places map to transparency 80 down to 0 and to scale 50 up to 150 per cent.
constexpr int32_t kAlphaMax = 80, kScaleMin = 50, kScaleSpan = 100;
// A node's id is also its index in kNodes and its place in the list, so the panel is the head and
// the two knobs come last.
enum { kPanel = 0, kDefault = 1, kSave = 2, kClose = 3, kAlphaKnob = 4, kScaleKnob = 5, kNodeCount = 6 };

struct NodeStart {
    int32_t x, y, w, h, part;
};
// Each node's starting rectangle on screen and its image part in unit 1.
constexpr NodeStart kNodes[kNodeCount] = {
    {60, 50, 247, 109, 53}, {90, 51, 61, 30, 58},  {158, 51, 61, 30, 56},
    {226, 51, 61, 30, 60},  {273, 81, 26, 35, 54}, {147, 115, 26, 35, 54},
};

// Cleared on release and whenever the list is rebuilt or destroyed, so it never refers to a node
// of an old list.
MENUNODE* gHeld;  // the panel or knob under the finger
// The finger's last place; each move applies only the step since then and stores the new place.
int32_t gRefX, gRefY;

// The pad object picked in customise mode; 0 means none, and any id outside 1 to VP_OBJECT_SLOTS -
// 1 also gives null.
VPOBJECT* Selected() {
    const int32_t id = gVpState.nTouched;
    return id >= 1 && id < VP_OBJECT_SLOTS ? &gVpControl[id] : nullptr;
}

// The head is the panel because nodes are added in id order; before the list exists the table's
// start x stands in.
int32_t PanelLeft() { return customizeList.pHead != nullptr ? customizeList.pHead->rect.x1 : kNodes[kPanel].x; }

void SetPart(MENUNODE* node, int32_t part) { SetNodePicture(node, IMGSYS_GetLoc(kUnit, part)); }

// Clearing nTouched also hides the sliders, since the view stops drawing at the first knob while
// nothing is picked.
void Unselect() {
    if (VPOBJECT* o = Selected()) {
        o->aniState = VP_ANI_NONE;
        o->aniLength = 1;
    }
    gVpState.nTouched = 0;
}

// Runs when a page animation ends; only the end of the touched-button animation acts. Save asks
// with parameter 1 and no No handler, so Yes saves and the page stays; close asks with parameter
// 0, so either answer leaves.
void CustomizeAction(int32_t slot, MENUNODE* touched) {
    if (slot != MENU_ANI_TOUCHED || touched == nullptr) return;
    switch (touched->id) {
    case kDefault:
        InitEnvInfoVPad(0);
        isChanged = 1;
        Unselect();
        break;
    case kSave:
        Unselect();
        POPUPMSG_CreateYesNOFromTextData(kTextSaveQuestion, POPUPMSG_DISPLAY_PLAIN, Customize_ConfirmSaveYes, nullptr, 1);
        break;
    case kClose:
        Unselect();
        POPUPMSG_CreateYesNOFromTextData(kTextSaveQuestion, POPUPMSG_DISPLAY_PLAIN, Customize_ConfirmSaveYes,
                                         Customize_ConfirmSaveNo, 0);
        break;
    default: break;
    }
}

bool InNode(const MENUNODE* n, int32_t x, int32_t y) {
    return x >= n->rect.x1 && x < n->rect.x2 && y >= n->rect.y1 && y < n->rect.y2;
}

// Places a knob p pixels along the track of the panel's current place.
void PlaceKnob(uint32_t id, int64_t p) {
    MENUNODE* knob = GetNode(&customizeList, id);
    if (knob == nullptr) return;
    // Example: panel left 60 and p = 63 put the knob from 60 + 87 + 63 = 210 to 236; p below 0 or
    // above 126 is held at the track ends.
    const int32_t left = static_cast<int32_t>(std::clamp<int64_t>(p, 0, CUSTOMIZE_KNOB_TRAVEL)) + PanelLeft() +
                         CUSTOMIZE_TRACK_OFFSET;
    knob->rect.x1 = left;
    knob->rect.x2 = left + CUSTOMIZE_KNOB_WIDTH;
}

}  // namespace

// ---- The panel's list ----

void InitCustomizeNode(MENUNODE* node) {
    // Ids of 6 or more are left untouched.
    if (node == nullptr || node->id >= kNodeCount) return;
    const NodeStart& s = kNodes[node->id];
    node->rect = PopupRect{s.x, s.x + s.w, s.y, s.y + s.h, s.w, s.h};
    SetPart(node, s.part);
}

void AddCustomizeNode(int32_t id) {
    // When no node can be allocated that id is skipped, so the list can hold fewer than six.
    MENUNODE* node = AllocNode();
    if (node == nullptr) return;
    node->id = static_cast<uint32_t>(id);
    InitCustomizeNode(node);
    MENUNODE* last = GetLastNode(&customizeList);
    if (last != nullptr)
        last->pNext = node;
    else
        customizeList.pHead = node;
}

void CreateCustomizeList() {
    // The old list goes first, and cursor and gHeld are cleared so neither refers to one of its
    // nodes.
    DestroyList(&customizeList);
    for (int32_t id = 0; id < kNodeCount; ++id) AddCustomizeNode(id);
    customizeList.nCount = static_cast<uint32_t>(GetListCount(&customizeList));
    cursor = nullptr;
    gHeld = nullptr;
}

void DestroyCustomizeList() {
    gHeld = nullptr;
    DestroyList(&customizeList);
}

// ---- Page handlers ----

void TouchUIView_InitSystemSettingCustomize() {
    isChanged = 0;
    // Turns touch back on; a button release on this page turns it off.
    isValidTouchEvent = 1;
    MENULIST_SetPageAction(kPage, CustomizeAction);
    CreateCustomizeList();
    // Puts the mini map object in mode 0 and the pad in customise mode with nothing picked, so the
    // sliders start hidden.
    gVpControl[VP_MINIMAP].miniMapMode = 0;
    gVpState.bCustomize = 1;
    gVpState.nTouched = 0;
}

void TouchUIView_TerminateSystemSettingCustomize() {
    DestroyCustomizeList();
    gVpState.bCustomize = 0;
}

void SystemMenuSetting_DrawCustomizeFrame() {
    // Ten copies of part 52 at 48-pixel steps, from x 0 to 432.
    for (int32_t i = 0; i < 10; ++i) X_DrawPartEx(kUnit, 48 * i, 0, 52, 0, 1, 0);
}

void SystemMenuSetting_DrawCostomizeFocus(const MENUNODE* node) {
    // Drawn only while the touched animation runs, at the transparency it gives; above 100 nothing
    // is drawn.
    if (node == nullptr || aniArray[MENU_ANI_TOUCHED][0] == MENU_ANI_IDLE) return;
    int32_t part = 0;
    switch (node->id) {
    case kDefault: part = 59; break;
    case kSave: part = 57; break;
    case kClose: part = 61; break;
    default: return;
    }
    const int32_t t = GetAnimationTransparency(MENU_ANI_TOUCHED);
    if (t <= 100) X_DrawPartEx(kUnit, node->rect.x1, node->rect.y1, part, 0, 1, t);
}

void SystemMenuSetting_DrawCustomizeView() {
    SGL_Texture* texture = IMGSYS_GetGroup(kUnit);
    for (const MENUNODE* n = customizeList.pHead; n != nullptr; n = n->pNext) {
        // The knobs are the last two nodes, so breaking here skips both while no pad object is
        // picked.
        if ((n->id == kAlphaKnob || n->id == kScaleKnob) && Selected() == nullptr) break;
        const auto* loc = static_cast<const IMGLOC*>(n->pText);
        // The save button is drawn at transparency 80 while nothing has changed.
        const int32_t alpha = n->id == kSave && !isChanged ? kSaveDimmed : 0;
        if (loc != nullptr && texture != nullptr) GRPX_DrawPart(texture, n->rect.x1, n->rect.y1, loc, 0, 1, alpha);
        if (n == cursor) SystemMenuSetting_DrawCostomizeFocus(n);
    }
}

void TouchUIView_DrawSystemSettingCustomize() {
    SystemMenuSetting_DrawCustomizeFrame();
    // The pad is processed and drawn before the panel so the panel lies over it.
    VP_Process();
    VP_Draw();
    SystemMenuSetting_DrawCustomizeView();
    // A long knob move is spread over the next frames: the picked object follows each step.
    MENUNODE* knob = aniArray[MENU_ANI_NODE][0] == MENU_ANI_RUNNING && curCursor != nullptr &&
                             (curCursor->id == kAlphaKnob || curCursor->id == kScaleKnob)
                         ? curCursor
                         : nullptr;
    // The knob captured above is applied only if it is still a node of the list after the
    // animation step.
    SystemMenu_ProcessCustomizeAnimation();
    if (knob != nullptr && GetNode(&customizeList, knob->id) == knob) SetObjectProperty(knob);
}

void TouchUIView_TouchSystemSettingCustomize(int32_t x, int32_t y, int32_t event) {
    // The panel sees the touch first; only a touch it answers 0 for reaches the pad.
    if (SystemMenu_HandleCustomizeViewTouchEvent(event, x, y) == 0) VP_TouchEvent_Process(x, y, event);
}

// ---- The panel's touch ----

int32_t IsInAtCustomizeView(const MENUNODE* node, int32_t x, int32_t y) {
    if (node == nullptr) return 0;
    // The handle is a strip from the panel's left edge, starting 30 pixels below its top, 87 wide
    // (the track offset) and as tall as the panel.
    return IsInAtRectEx(x, y, node->rect.x1, node->rect.y1 + 30, CUSTOMIZE_TRACK_OFFSET, node->rect.height);
}

int32_t SystemMenu_HandleCustomizeViewTouchEvent(int32_t event, int32_t x, int32_t y) {
    if (customizeList.pHead == nullptr) return 0;
    // While the panel is held a move scrolls every node by the finger's step; while a knob is held
    // only its x moves and the pad object follows at once.
    if (event == TOUCHUI_MOVE && gHeld != nullptr) {
        if (gHeld->id == kPanel) {
            ScrollList(&customizeList, x - gRefX, y - gRefY, &border);
            gRefX = x;
            gRefY = y;
            return 1;
        }
        if (gHeld->id == kAlphaKnob || gHeld->id == kScaleKnob) {
            isChanged = 1;
            ScrollNode(gHeld, x - gRefX, 0, &border);
            SetObjectProperty(gHeld);
            gRefX = x;
            gRefY = y;
            return 1;
        }
    }
    // A release drops whatever was held and still goes on through the hit test below.
    if (event == TOUCHUI_RELEASE && gHeld != nullptr) {
        if (gHeld->id == kAlphaKnob || gHeld->id == kScaleKnob) SetPart(gHeld, kKnobRest);
        gHeld = nullptr;
    }
    // The panel's rectangle also covers the buttons, so a touch on it outside the handle falls
    // through to the later nodes and the buttons are reached.
    for (MENUNODE* n = customizeList.pHead; n != nullptr; n = n->pNext) {
        if (!InNode(n, x, y)) continue;
        if (n->id == kPanel) {
            if (!IsInAtCustomizeView(n, x, y)) continue;
            if (event == TOUCHUI_PRESS) {
                gHeld = n;
                gRefX = x;
                gRefY = y;
                SetScrollBorder(1);
            }
            return 1;
        }
        if (n->id == kAlphaKnob || n->id == kScaleKnob) {
            if (event == TOUCHUI_PRESS) {
                gHeld = n;
                gRefX = x;
                gRefY = y;
                // Taking a knob records the panel's left and sets scroll border 2, where the panel
                // drag sets 1.
                customizePanelX = PanelLeft();
                SetScrollBorder(2);
                SetPart(n, kKnobHeld);
                // A long move spread over frames moves the node under the finger.
                cursor = n;
            } else if (event == TOUCHUI_RELEASE) {
                SetPart(n, kKnobRest);
            }
            return 1;
        }
        // While unchanged, the save button is passed over and the pad gets the touch.
        if (n->id == kSave && !isChanged) return 0;
        if (n->id >= kDefault && n->id <= kClose) {
            switch (event) {
            case TOUCHUI_PRESS:
                cursor = n;
                SetAnimationStart(MENU_ANI_TOUCHED, 2);
                break;
            case TOUCHUI_RELEASE:
                cursor = n;
                // Touch stays off after a button release; in this file only the page start turns
                // it on again.
                isValidTouchEvent = 0;
                SetAnimationFinish(MENU_ANI_TOUCHED);
                break;
            case TOUCHUI_MOVE:
                cursor = n;
                SetAnimationProgress(MENU_ANI_TOUCHED);
                break;
            default: break;
            }
            return 1;
        }
        return 1;
    }
    return 0;
}

// ---- Sliders ----

void SetObjectProperty(const MENUNODE* knob) {
    VPOBJECT* o = Selected();
    if (o == nullptr || knob == nullptr) return;
    // Example: a knob 63 along gives alpha 80 - 63 × 80 / 126 = 40 and scale 63 × 100 / 126 + 50 =
    // 100; the hit box follows the scale, so a 40 × 40 object keeps a 40 × 40 hit box.
    const int64_t p =
        std::clamp<int64_t>(int64_t{knob->rect.x1} - PanelLeft() - CUSTOMIZE_TRACK_OFFSET, 0, CUSTOMIZE_KNOB_TRAVEL);
    if (knob->id == kAlphaKnob) {
        o->alpha = static_cast<int32_t>(kAlphaMax - p * kAlphaMax / CUSTOMIZE_KNOB_TRAVEL);
    } else if (knob->id == kScaleKnob) {
        o->scale = static_cast<int32_t>(p * kScaleSpan / CUSTOMIZE_KNOB_TRAVEL + kScaleMin);
        o->hitW = o->scale * o->w / 100;
        o->hitH = o->scale * o->h / 100;
    }
}

void SetCustomizePropertyPosition(int32_t object) {
    if (object < 1 || object >= VP_OBJECT_SLOTS) return;
    const VPOBJECT& o = gVpControl[object];
    // The inverse of SetObjectProperty with integer division, so a round trip can shift by one: p
    // = 1 gives alpha 80 - 80 / 126 = 80, which places the knob back at 0.
    PlaceKnob(kAlphaKnob, (int64_t{kAlphaMax} - o.alpha) * CUSTOMIZE_KNOB_TRAVEL / kAlphaMax);
    PlaceKnob(kScaleKnob, (int64_t{o.scale} - kScaleMin) * CUSTOMIZE_KNOB_TRAVEL / kScaleSpan);
}

// ---- The save question ----

void Customize_ConfirmSaveYes(uint64_t parameter) {
    SaveEnvInfoVPad();
    isChanged = 0;
    // The save button passes 1 and stays on the page; the close button passes 0 and goes to state
    // 8.
    if (parameter == 0) TouchUIView_SetState(8);
}

void Customize_ConfirmSaveNo(uint64_t) {
    LoadEnvInfoVPad();
    TouchUIView_SetState(8);
}

void PadCustomize_Reset() {
    isChanged = 0;
    gHeld = nullptr;
    gRefX = gRefY = 0;
}
