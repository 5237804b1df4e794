// Least form until this module lands: one play frame runs the effects, the camera, the shake and the
// weather and counts play time; the play field is drawn with its effects, without the HUD.
#include "gamestate/gamestate_play.h"

#include "character/s_effect.h"
#include "engine/main.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/w_Graphic.h"
#include "host/host_trace.h"
#include "world/s_map.h"
#include "world/s_weather.h"

namespace {
constexpr uint8_t kSepia = 1;
}  // namespace

void GAMESTATE_EnterPlay() { host::trace("GAMESTATE_EnterPlay"); }

void GAMESTATE_ProcessPlay() {
    host::trace("GAMESTATE_ProcessPlay");
    EFFECTSYSTEM_Process();
    if (MAP_bFocusMove) MAP_MoveFocus();
    if (MAP_nShakeType != 0) MAP_ProcessShake();
    WEATHERSYSTEM_Process();
    ++g_nGlobalCoolTimeCount;
}

void GAMESTATE_DrawPlay() {
    host::trace("GAMESTATE_DrawPlay");
    const bool sepia = MAP_nBaseEffect == 1;
    if (sepia) GRP_AddColorTone(kSepia, 0);
    MAP_DrawBase();
    EFFECTSYSTEM_DrawGround();
    MAP_DrawLayer();
    EFFECTSYSTEM_DrawTop();
    MAP_DrawTopLayer();
    WEATHERSYSTEM_Draw();
    if (sepia) GRP_RemoveColorTone();
    GRPX_Start();
}

void GAMESTATE_PressKeyPlay(int32_t key) { host::trace("GAMESTATE_PressKeyPlay", key); }

void GAMEPLAY_DrawFocus() {}
