#include "engine/i_gameloader.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character_location.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "character/s_hate.h"
#include "character/s_monster.h"
#include "character/s_path.h"
#include "engine/i_exceldata.h"
#include "engine/i_file.h"
#include "engine/i_filepack.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_sound.h"
#include "engine/i_util.h"
#include "engine/main.h"
#include "frontend/state_init.h"
#include "frontend/state_title.h"
#include "gamestate/gamestate_menu.h"
#include "graphics/i_sgrp.h"
#include "graphics/i_snasys.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "host/host_bundle.h"
#include "platform/RZ_fs.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_imgfont.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_npcbox.h"
#include "ui/s_ui_textctrl2.h"
#include "ui/s_ui_tipbox.h"
#include "world/s_event.h"
#include "world/s_gen.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_maptrash.h"
#include "world/s_npc.h"
#include "world/s_objview.h"
#include "world/s_quest.h"

char* GAMELOADER_pText = nullptr;
uint8_t GAMELOADER_bInstalled = 0;

namespace {

constexpr const char* kSkippedName = "filetext.dat";
constexpr int32_t kFailureFormatRow = 107;  // SYMBOLBASE row of the install failure message
constexpr uint32_t kTrailerMark = 0xFF00FF00u;
constexpr const char* kTempSuffix = ".tmp";  // a copy being written
constexpr const char* kPackFile = "i_pack.dat";
constexpr const char* kMapFile = "map.dat";
constexpr const char* kTilePack = "i_tile.dat";
constexpr const char* kFeaturePack = "i_mapfeature.dat";

// The loading screen, in logical pixels: the spinner (unit 7 part 7, centred, one turn in 40
// frames), the label image (part 4) and three dots (part 10), of which 1 to 3 are lit.
constexpr int32_t kLoadingUnit = 7;
constexpr int32_t kSpinnerPart = 7, kSpinnerX = 283, kSpinnerY = 202;
constexpr uint32_t kSpinnerFrames = 40;
constexpr int32_t kLabelPart = 4, kLabelX = 176, kLabelY = 245;
constexpr int32_t kDotPart = 10, kDotX = 312, kDotStep = 5, kDotY = 245, kDotCount = 3, kDotDimmed = 50;
// SYMBOLBASE row of the loader's label.
constexpr int32_t kLabelRow = 129;
// The last staged-loader step that does anything.
constexpr int32_t kLastLoadStep = 32;
// The step that checks the first image unit's file; the last step checks the last one.
constexpr int32_t kFirstUnitCheckStep = kLastLoadStep + 1 - IMGSYS_UNIT_COUNT;
static_assert(kFirstUnitCheckStep > 6, "the units are checked after the packs and the maps");
constexpr const char* kInfoFile = "Info.plist";

void set_text(const char* text) {
    if (GAMELOADER_pText == nullptr) return;
    std::snprintf(GAMELOADER_pText, GAMELOADER_TEXT_SIZE, "%s", text);
}

// The text of a SYMBOLBASE row in the current language, or null.
const char* symbol_text(int32_t row) {
    const uint8_t* symbol = EXCELDATA_GetRow(EXCELDATA_SYMBOLBASE, row);
    if (symbol == nullptr || SYMBOLBASE_nRecordSize < 2) return nullptr;
    return MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(symbol)));
}

// True when the file is in Documents or in the bundle.
bool file_exists(const char* name) { return FILE_IsExist(name) || RZ_fsIsExistEx(name, 1, 1) == 0; }

// The files already named on standard error: each is named once a run, however many of the
// loader's checks (or, after the loading, of the screens and map changes that read it) find it.
std::set<std::string>& reported() {
    static auto* names = new std::set<std::string>();
    return *names;
}

// Writes "velmar: NAME: PROBLEM", once per file.
void say_file(const char* name, const char* problem) {
    if (!reported().insert(name).second) return;
    std::fprintf(stderr, "velmar: %s: %s\n", name, problem);
}

const char* file_problem(const char* name) { return file_exists(name) ? "the file is damaged" : "the file is missing"; }

// The bundle name of entry index of the file pack: its IMAGEFILEBASE row's INSTALLBASE row.
const char* pack_name(int32_t index) {
    const uint8_t* entry = EXCELDATA_GetRow(EXCELDATA_IMAGEFILEBASE, index);
    if (entry == nullptr || IMAGEFILEBASE_nRecordSize < 3) return nullptr;
    const uint8_t* install = EXCELDATA_GetRow(EXCELDATA_INSTALLBASE, MEM_ReadUint8(entry + 2));
    if (install == nullptr || INSTALLBASE_nRecordSize < 7) return nullptr;
    return MEMORYTEXT_GetText_E(static_cast<int32_t>(MEM_ReadUint16(install)));
}

// The sprite packs of the file pack: the first that is not whole, or null.
const char* damaged_sprite_pack() {
    for (int32_t p = 0; p < FILEPACK_nCount && p < SNASYS_PACK_COUNT; ++p) {
        if (FILEPACK_pOffset == nullptr || FILEPACK_pOffset[p] == 0) continue;  // not installed
        if (!SNASYS_CheckInstalledPack(p)) {
            const char* name = pack_name(p);
            return name != nullptr ? name : kPackFile;
        }
    }
    return nullptr;
}

// Whether the installed copy of a pack in Documents is a whole pack.
bool installed_pack_whole(const char* name) {
    const intptr_t h = FILE_Open(name, RZ_FS_READ, 1);
    if (FILE_IsError(h)) return false;
    const uint32_t size = FILE_GetSizeFromHandle(h);
    uint8_t* bytes = size > 0 ? static_cast<uint8_t*>(MEM_Malloc(size)) : nullptr;
    const bool read = bytes != nullptr && FILE_ReadFully(h, bytes, size);
    FILE_Close(h);
    const bool whole = read && SNASYS_CheckPack(bytes, size);
    if (bytes != nullptr) MEM_Free(bytes);
    return whole;
}

// The loader message for a failing INSTALLBASE row, and the row's file on standard error.
void report_failure(int32_t row, const char* name) {
    if (name != nullptr) {
        std::fprintf(stderr, "velmar: %s: could not be installed (%s)\n", name,
                     file_exists(name) ? "damaged, or Documents cannot be written" : "missing from the bundle");
    } else {
        std::fprintf(stderr, "velmar: installation failed at row %d: the row names no file\n", static_cast<int>(row));
    }
    if (GAMELOADER_pText == nullptr) return;
    const char* format = symbol_text(kFailureFormatRow);
    if (format == nullptr) {
        set_text("ERROR");
        return;
    }
    UTIL_FormatInts(GAMELOADER_pText, GAMELOADER_TEXT_SIZE, format, &row, 1);
}

// An install that fails part-way leaves no half-written file behind: the pack being written is
// closed and removed (a copy that failed has removed its own temporary file). What the last
// complete install left stands until a new one replaces it: on a full or read-only Documents
// the old files are all the game has.
void discard_install() { FILEPACK_Destroy(); }

}  // namespace

bool GAMELOADER_ProcessPreLoad() {
    GAMELOADER_pText = static_cast<char*>(MEM_Malloc(GAMELOADER_TEXT_SIZE));
    if (GAMELOADER_pText == nullptr) return false;
    GAMELOADER_pText[0] = '\0';
    return true;
}

void GAMELOADER_ReportFile(const char* name, bool show) {
    if (name == nullptr) return;
    const char* problem = file_problem(name);
    say_file(name, problem);
    if (!show) return;
    if (GAMELOADER_pText == nullptr && !GAMELOADER_ProcessPreLoad()) return;
    std::snprintf(GAMELOADER_pText, GAMELOADER_TEXT_SIZE, "%s: %s", name, problem);
}

const char* GAMELOADER_FileProblem(const char* name) { return name != nullptr ? file_problem(name) : "the file is missing"; }

void GAMELOADER_FlushProgress(const char*, int32_t mode) {
    GRPX_Start();
    DrawTitleBackground();
    if (mode != -1) {
        SGL_Texture* unit = IMGSYS_GetGroup(kLoadingUnit);
        const int32_t rotate = GRPX_Rotate;
        GRPX_Rotate = static_cast<int32_t>(g_nGlobalFrame % kSpinnerFrames) * (360 / kSpinnerFrames);
        GRPX_DrawPart(unit, kSpinnerX, kSpinnerY, IMGSYS_GetLoc(kLoadingUnit, kSpinnerPart), 2, 1, 0);
        GRPX_Rotate = rotate;
        GRPX_DrawPart(unit, kLabelX, kLabelY, IMGSYS_GetLoc(kLoadingUnit, kLabelPart), 0, 1, 0);
        const IMGLOC* dot = IMGSYS_GetLoc(kLoadingUnit, kDotPart);
        for (int32_t i = 0; i < kDotCount; ++i) GRPX_DrawPart(unit, kDotX + kDotStep * i, kDotY, dot, 0, 1, kDotDimmed);
        const int32_t lit = (INITSTATE_FrameCnt % kDotCount + kDotCount) % kDotCount + 1;
        for (int32_t i = 0; i < lit; ++i) GRPX_DrawPart(unit, kDotX + kDotStep * i, kDotY, dot, 0, 1, 0);
    }
    GRPX_End();
}

int32_t GAMELOADER_CreateSprites() {
    const int32_t created = SNASYS_Create();
    for (int32_t i = 0; i < SNASYS_PACK_COUNT; ++i) {
        SGRP_Initialize(&SNASYS_groupSprite[i]);
        SGRP_Initialize(&SNASYS_groupFrame[i]);
        SGRP_Initialize(&SNASYS_groupAnimation[i]);
        SGRP_Initialize(&SNASYS_groupCostume[i]);
        SNASYS_CreateGroup(i);
    }
    return created;
}

int32_t GAMELOADER_ProcessLoad() {
    const int32_t step = INITSTATE_LoadFrameCnt;
    if (step < 0 || step > kLastLoadStep) return 1;
    int32_t mode = 0;
    int32_t unit = -1;  // the image unit the step loads
    const char* failed = nullptr;  // the bundle file the step could not use
    switch (step) {
    case 1:
        // The application's information (the version line, the identifier the modules use).
        if (host::bundle_info_damaged()) failed = kInfoFile;
        break;
    case 2:
        GAMELOADER_CreateSprites();
        // Sprites are read from the packs when first drawn: a damaged pack is found here.
        failed = damaged_sprite_pack();
        break;
    case 3:
        if (!IMGFONT_Create()) failed = "i_imgfont.dat";
        mode = 1;
        break;
    case 4: DESC_Initialize(); OBJVIEWPOOL_Create(); break;
    case 5: CHARSYSTEM_Create(); break;
    case 6:
        MAPSYSTEM_Create();
        ACTSYSTEM_Create();
        // map.dat is decoded and checked whole here, as game.dat is at its step, so that a bad
        // file stops the start rather than the first map change.
        if (MAP_CheckHeap() == 0) failed = kMapFile;
        // So are the tile and feature packs that every map draws from.
        else if (!installed_pack_whole(kTilePack)) failed = kTilePack;
        else if (!installed_pack_whole(kFeaturePack)) failed = kFeaturePack;
        break;
    case 7: ITEMSYSTEM_Create(); break;
    case 8: BUFFSYSTEM_Create(); break;
    case 9: HATESYSTEM_Create(); PATHPOOL_Create(); break;
    case 10: LISTBOXPOOL_Create(); CHARSTATEPOOL_Create(); break;
    case 11: EFFECTSYSTEM_Create(); break;
    case 12: MONSYSTEM_Create(); GOBJSYSTEM_Create(); mode = 1; break;
    case 13: ASSYSTEM_Create(); EVTSYSTEM_Create(); break;
    case 14: QUESTSYSTEM_Create(); break;
    case 15: NPCSYSTEM_Create(); INSTANTMSGSYSTEM_Create(); break;
    case 17: TIPBOX_Create(&GAMEMENU_TipBox); break;
    case 18: SOUNDSYSTEM_Create(); break;
    case 19: GENSYSTEM_Create(); break;
    case 20: CHARLOCSYSTEM_Create(); break;
    case 21: MAPTRASHSYSTEM_Create(); break;
    case 22: NAMEHIDESYSTEM_Create(); break;
    case 24: DROPSYSTEM_Create(); break;
    case 26: PLAYUI_Create(); break;
    case 27: TEXTCTRLSYSTEM2_Create(); break;
    case 30: unit = 2; break;
    case 31: unit = 1; break;
    case 32: unit = 6; break;
    default: break;  // 0, 16, 23, 25, 28 and 29 only draw
    }
    // The other units are loaded by the screens that draw them: each file is checked whole on one
    // of the last steps, one a step, so that a damaged one stops the start rather than a screen
    // later and no step holds the loading screen still for long.
    if (failed == nullptr && step >= kFirstUnitCheckStep) {
        const int32_t checked = step - kFirstUnitCheckStep;
        if (!IMGSYS_UnitFileWhole(checked)) failed = gImgUIFileName[checked];
    }
    if (unit >= 0) IMGSYS_UnitLoad(unit);
    if (step == kLastLoadStep) POS_Initialize();
    GAMELOADER_FlushProgress(mode == 1 ? symbol_text(kLabelRow) : nullptr, mode);
    if (unit >= 0 && IMGSYS_GetGroup(unit) == nullptr) failed = gImgUIFileName[unit];
    if (failed == nullptr) return 1;
    GAMELOADER_ReportFile(failed, true);
    return 0;
}

void GAMELOADER_StopOnFile(const char* name, const char* problem) {
    if (name == nullptr || problem == nullptr) return;
    INITSTATE_ShowError();
    say_file(name, problem);
    if (GAMELOADER_pText == nullptr && !GAMELOADER_ProcessPreLoad()) return;
    std::snprintf(GAMELOADER_pText, GAMELOADER_TEXT_SIZE, "%s: %s", name, problem);
}

bool GAMELOADER_Install(const char* name, int32_t decompress) {
    if (name == nullptr) return false;
    // The copy is written whole under a temporary name and then renamed over the file: an
    // install stopped half-way leaves the copy of the last start, never half a file.
    const std::string temp = std::string(name) + kTempSuffix;
    bool done = false;
    if (RES_MoveToFileAs(temp.c_str(), name, decompress)) {
        intptr_t h = FILE_Open(temp.c_str(), RZ_FS_UPDATE, 1);
        if (!FILE_IsError(h)) {
            const uint32_t size = FILE_GetSizeFromHandle(h);
            uint8_t trailer[8];
            MEM_WriteUint32(trailer, size);
            MEM_WriteUint32(trailer + 4, kTrailerMark);
            const bool written = FILE_Seek(h, 0, 2) == static_cast<int32_t>(size) && FILE_WriteAll(h, trailer, 8) == 1;
            const bool closed = FILE_Close(h) == 0;
            done = written && closed && FILE_Rename(temp.c_str(), name);
        }
    }
    if (!done) FILE_Remove(temp.c_str());
    return done;
}

bool GAMELOADER_ProcessInstall() {
    GAMELOADER_FlushProgress(nullptr, 0);
    if (GAMELOADER_bInstalled != 0) return true;
    if (!FILEPACK_Create()) {
        std::fprintf(stderr, "velmar: %s: could not be written in Documents\n", kPackFile);
        discard_install();
        set_text("ERROR");
        return false;
    }
    int32_t entry = 0;
    for (int32_t r = 0; r < INSTALLBASE_nRecordCount; ++r) {
        const uint8_t* row = EXCELDATA_GetRow(EXCELDATA_INSTALLBASE, r);
        const char* name = nullptr;
        if (row != nullptr && INSTALLBASE_nRecordSize >= 7) name = MEMORYTEXT_GetText_E(static_cast<int32_t>(MEM_ReadUint16(row)));
        bool ok = name != nullptr;
        if (ok) {
            if (std::strcmp(name, kSkippedName) == 0) continue;
            const uint32_t flags = MEM_ReadUint8(row + 6);
            const bool copied = (flags & 2) == 0;
            ok = copied ? GAMELOADER_Install(name, static_cast<int32_t>(flags & 1)) : FILEPACK_Install(entry++);
        }
        if (!ok) {
            report_failure(r, name);
            discard_install();
            return false;
        }
    }
    FILEPACK_CreateComplete();
    if (FILEPACK_LoadMemory()) return true;
    GAMELOADER_ReportFile(kPackFile, false);
    set_text("ERROR");
    return false;
}

void GAMELOADER_ForgetReportedFiles() { reported().clear(); }

void GAMELOADER_Reset() {
    reported().clear();
    GAMELOADER_pText = nullptr;
    GAMELOADER_bInstalled = 0;
}
