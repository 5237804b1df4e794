/*
 * Creates every sound effect once from the event names in the effect table, then plays effects by
 * row. Background music is a single handle that is destroyed and recreated whenever the music row
 * changes. The ambient sound is an effect row that is remembered so it can be stopped later. Each
 * play call first checks the sound bit of the settings, and the music and ambient calls also check
 * Check_MP3Play, so nothing starts while sound is off or the user's own music plays.
 * SOUNDSYSTEM_Play_BGM_AMBIENT_CURRENT feeds both from the current map's record, and
 * SOUNDSYSTEM_Reset forgets every handle without destroying any.
 */
#include "engine/i_sound.h"

#include <cstdio>
#include <string>

#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "platform/RZ_kernel.h"
#include "platform/RZ_media.h"
#include "platform/SoundManager.h"
#include "shell/velmargl2AppDelegate.h"
#include "world/s_map.h"

uint64_t g_sndFx[SOUNDSYSTEM_EFFECT_COUNT];
uint64_t g_sndBGM;
int64_t g_curBGMIndex = -1;
int64_t g_sndBGMAmbient = -1;
uint8_t SOUNDSYSTEM_bBGM;
uint8_t SOUNDSYSTEM_nBGMID;
uint8_t SOUNDSYSTEM_nWaitFrame;

namespace {

// Sound counts as on only while bit 1 of the first settings byte is set.
bool SoundOn() { return (envInfoData[0] & 0x02) != 0; }

bool EffectRow(int32_t row) { return row >= 0 && row < SOUNDSYSTEM_EFFECT_COUNT; }

// The event name of a row of a sound table (its text id at offset 0), or null when the table has
// no such row.
const char* EventName(int32_t table, int32_t row) {
    // A row must give at least the 2 bytes of its text id; a shorter or missing row yields null.
    const uint8_t* record = EXCELDATA_GetRowSized(table, row, 2);
    return record != nullptr ? MEMORYTEXT_GetText_E(static_cast<int32_t>(MEM_ReadUint16(record))) : nullptr;
}

}  // namespace

void SOUNDSYSTEM_Create() {
    // Each effect that cannot be made goes to the engine's log; the player hears of them once,
    // counted, with the first one's file and reason.
    int32_t named = 0, failed = 0;
    std::string first;
    for (int32_t row = 0; row < SOUNDSYSTEM_EFFECT_COUNT; ++row) {
        const char* name = EventName(EXCELDATA_SOUNDEFFECTBASE, row);
        if (name != nullptr) ++named;
        // The create call is made for every row, named or not, and any nonzero result leaves that
        // row unprepared.
        int32_t result = RZ_mdaSoundCreate(&g_sndFx[row], name, nullptr, nullptr, 0);
        if (result != 0) {
            RZ_knlPrintk("Fmod Load error!! %d / %s\n", row, name != nullptr ? name : "");
            // Because && stops before failed++, failures of rows without a name are logged but not
            // counted. The reason shown is taken from the first counted failure.
            if (name != nullptr && failed++ == 0) {
                const SoundManager* manager = RZ_mdaSoundManager();
                // The manager's own load-failure text is preferred, and the event name is used
                // when it has none.
                first = manager != nullptr && !manager->loadFailure().empty() ? manager->loadFailure() : name;
            }
            continue;
        }
        RZ_mdaSoundPrepare(g_sndFx[row]);
    }
    if (failed > 0) {
        // Flushing stdout first keeps the summary on stderr behind any output that was already
        // printed.
        std::fflush(stdout);
        std::fprintf(stderr, "velmar: %d of %d sound effects could not be loaded and stay silent; the first: %s\n",
                     static_cast<int>(failed), static_cast<int>(named), first.c_str());
    }
}

void SOUNDSYSTEM_Destroy() {
    if (g_sndBGM == 0) return;
    RZ_mdaSoundStop(g_sndBGM);
    RZ_mdaSoundDestroy(g_sndBGM);
}

void SOUNDSYSTEM_PlayWithVolume(int32_t row, int32_t percent) {
    if (!SoundOn() || !EffectRow(row)) return;
    // The flag 0 plays the effect once, where music passes 1.
    RZ_mdaSoundPlay(g_sndFx[row], 0);
    RZ_mdaSoundSetVolume(g_sndFx[row], percent);
}

void SOUNDSYSTEM_Play(int32_t row) { SOUNDSYSTEM_PlayWithVolume(row, 100); }

void SOUNDSYSTEM_PlayBGM_IPHONE(int32_t row) {
    // Asking for the row that already plays returns early, so calling this every time a map is
    // entered does not restart the music.
    if (!SoundOn() || Check_MP3Play() || row == g_curBGMIndex || row == -1) return;
    // The old handle is stopped and destroyed only while a row is recorded as playing.
    if (g_curBGMIndex != -1) {
        RZ_mdaSoundStop(g_sndBGM);
        RZ_mdaSoundDestroy(g_sndBGM);
    }
    RZ_mdaSoundCreate(&g_sndBGM, EventName(EXCELDATA_SOUNDBGMBASE, row), nullptr, nullptr, 1);
    RZ_mdaSoundPrepare(g_sndBGM);
    RZ_mdaSoundPlay(g_sndBGM, 1);
    RZ_mdaSoundSetVolume(g_sndBGM, 100);
    g_curBGMIndex = row;
}

void SOUNDSYSTEM_PlayBGM_Ambient(int32_t row) {
    if (!SoundOn() || Check_MP3Play() || row == -1) return;
    SOUNDSYSTEM_StopAmbient();
    g_sndBGMAmbient = row;
    SOUNDSYSTEM_Play(row);
}

void SOUNDSYSTEM_Play_BGM_AMBIENT_CURRENT() {
    if (!SoundOn()) {
        SOUNDSYSTEM_StopBGM();
        SOUNDSYSTEM_StopAmbient();
        return;
    }
    const uint8_t* map = MAPINFOBASE_GetRow(MAP_nID);
    // The record must hold at least 9 bytes: the music row is a signed byte at offset 8 and the
    // ambient effect row is a 16-bit value at offset 6.
    if (map == nullptr || MAPINFOBASE_nRecordSize < 9) return;
    SOUNDSYSTEM_PlayBGM_IPHONE(MEM_ReadInt8(map + 8));
    SOUNDSYSTEM_PlayBGM_Ambient(MEM_ReadInt16(map + 6));
}

void SOUNDSYSTEM_StopBGM() {
    if (g_sndBGM == 0) return;
    RZ_mdaSoundStop(g_sndBGM);
    RZ_mdaSoundDestroy(g_sndBGM);
    g_curBGMIndex = -1;
}

void SOUNDSYSTEM_StopAmbient() {
    if (g_sndBGMAmbient == -1) return;
    // A recorded row outside the effect table is simply forgotten, with nothing to stop.
    if (EffectRow(static_cast<int32_t>(g_sndBGMAmbient))) RZ_mdaSoundStop(g_sndFx[g_sndBGMAmbient]);
    g_sndBGMAmbient = -1;
}

void SOUNDSYSTEM_StopAll() {
    SOUNDSYSTEM_StopBGM();
    SOUNDSYSTEM_StopAmbient();
}

void SOUNDSYSTEM_SetBGM(int32_t row, int32_t frames) {
    SOUNDSYSTEM_bBGM = 1;
    // Both casts keep only the low 8 bits, so row 300 is recorded as 44.
    SOUNDSYSTEM_nBGMID = static_cast<uint8_t>(row);
    SOUNDSYSTEM_nWaitFrame = static_cast<uint8_t>(frames);
}

void SOUNDSYSTEM_Process() {}
void SOUNDSYSTEM_PlayReserved() {}
void SOUNDSYSTEM_RestoreKeyTone() {}

void VIBRATION_Play(int32_t strength) {
    int32_t level = APPINFO_GetVibration();
    // The second value is level × strength × 5; for example, level 2 and strength 3 give 30. A
    // level of 0 means no vibration.
    if (level != 0) RZ_mdaVibrator(60, level * strength * 5);
}

void SOUNDSYSTEM_Reset() {
    // The handles are zeroed without being stopped or destroyed.
    for (uint64_t& handle : g_sndFx) handle = 0;
    g_sndBGM = 0;
    g_curBGMIndex = -1;
    g_sndBGMAmbient = -1;
    SOUNDSYSTEM_bBGM = 0;
    SOUNDSYSTEM_nBGMID = 0;
    SOUNDSYSTEM_nWaitFrame = 0;
}
