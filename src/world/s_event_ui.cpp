// Least form until the event presentation lands.
#include "world/s_event.h"

int8_t EVTUI_nFrameSize, EVTUI_nFrameSizeLimit = 40, EVTUI_nFrameUnitSize = 10;
EventObject EventObject_List[EVENTOBJECT_MAX];
int32_t EventObject_nCount;

void EVTUI_Initialize() {}
int32_t EVTUI_ProcessFrame(uint32_t) { return 0; }
void EVTSYSTEM_Draw() {}
void EVTSYSTEM_DrawDialog() {}
void EVTSYSTEM_DrawTellCenter() {}
int32_t EventObjectSystem_Add(const EventObject*) { return 0; }
int32_t EventObject_Copy(EventObject*, const EventObject*) { return 0; }
void EventObjectSystem_Compact() {}
void EventObjectSystem_Process() {}
void EventObjectSystem_ProcessEx(uint32_t) {}
void EventObjectSystem_Clear() {}
int32_t EventObject_GetAlpha(int32_t, int32_t) { return 100; }
void PortraitInfo_Process(EventObject*) {}
void PortraitInfo_Destroy(EventObject*) {}
void TextInfo_Process(EventObject*) {}
void TextInfo_Destroy(EventObject*) {}
void TextInfo_GetCoord(int32_t, int32_t, int32_t, int32_t, int32_t*, int32_t*) {}
