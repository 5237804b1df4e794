// The game menu's pad customisation page (page 9): the virtual pad in its customise mode, whose
// objects the player drags and selects, under a movable panel with the default-layout, save and
// close buttons and two sliders for the selected object's transparency and scale.
#pragma once
#include <cstdint>

struct MENUNODE;

enum {
    CUSTOMIZE_TRACK_OFFSET = 87,  // the slider track's left from the panel's left
    CUSTOMIZE_KNOB_WIDTH = 26,
    CUSTOMIZE_KNOB_TRAVEL = 126,  // the knob's positions along the track: 0 to 126
};

// The layout differs from the one last saved into the settings block.
extern uint8_t isChanged;

void TouchUIView_InitSystemSettingCustomize();
void TouchUIView_DrawSystemSettingCustomize();
void TouchUIView_TouchSystemSettingCustomize(int32_t x, int32_t y, int32_t event);
void TouchUIView_TerminateSystemSettingCustomize();
// The panel's six nodes: panel, default, save, close, transparency knob, scale knob.
void CreateCustomizeList();
void AddCustomizeNode(int32_t id);
void InitCustomizeNode(MENUNODE* node);
void DestroyCustomizeList();
// The strip along the top edge.
void SystemMenuSetting_DrawCustomizeFrame();
void SystemMenuSetting_DrawCustomizeView();
void SystemMenuSetting_DrawCostomizeFocus(const MENUNODE* node);
// The panel's touch logic: 0 when the touch is not for the panel (the pad then gets it).
int32_t SystemMenu_HandleCustomizeViewTouchEvent(int32_t event, int32_t x, int32_t y);
// The panel's drag handle.
int32_t IsInAtCustomizeView(const MENUNODE* node, int32_t x, int32_t y);
// Applies a knob's place on its track to the selected pad object; nothing without one.
void SetObjectProperty(const MENUNODE* knob);
// Places both knobs for a pad object's transparency and scale (kept on their tracks).
void SetCustomizePropertyPosition(int32_t object);
// The save question's answers: Yes saves the layout (parameter 0 then returns to the settings
// page), No restores the saved layout and returns.
void Customize_ConfirmSaveYes(uint64_t parameter);
void Customize_ConfirmSaveNo(uint64_t parameter);

// The page's state back to the start (tests).
void PadCustomize_Reset();
