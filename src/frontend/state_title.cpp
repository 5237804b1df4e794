// The title screen is a least form until it lands: the background every frame and the title
// music; the select key starts a new game, the back key continues the game of slot 0 when its
// file exists, touches do nothing.
#include "frontend/state_title.h"

#include "engine/i_file.h"
#include "engine/i_game.h"
#include "engine/i_key.h"
#include "engine/i_sound.h"
#include "engine/m_state.h"
#include "frontend/s_save.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"

namespace {
constexpr int32_t kBackgroundUnit = 8, kBackgroundPart = 0;
constexpr int32_t kTitleMusic = 0;
constexpr int32_t kSelectKey = 4;  // the key layout's select entry
constexpr int32_t kBackKey = 18;   // the key layout's back entry
constexpr int32_t kContinueSlot = 0;
}  // namespace

void DrawTitleBackground() {
    GRPX_DrawPart(IMGSYS_GetGroup(kBackgroundUnit), 0, 0, IMGSYS_GetLoc(kBackgroundUnit, kBackgroundPart), 0, 1, 0);
}

int32_t STATE_EnterTitle() {
    SOUNDSYSTEM_PlayBGM_IPHONE(kTitleMusic);
    return 0;
}

int32_t STATE_ExitTitle() { return 0; }

int32_t STATE_ProcessTitle() {
    GRPX_Start();
    DrawTitleBackground();
    GRPX_End();
    return 0;
}

int32_t STATE_PressKeyTitle(int32_t key) {
    if (key == KEYSET_nData[kBackKey]) {
        char name[96];
        SAVE_GetSaveFileName(kContinueSlot, name);
        if (!FILE_IsExist(name)) return 0;
        KEY_bPressed = 0;
        GAME_StartResumeGame(kContinueSlot);
        return 0;
    }
    if (key != KEYSET_nData[kSelectKey]) return 0;
    KEY_bPressed = 0;
    STATE_Set(STATE_CONFIRMCHAR);
    return 0;
}
