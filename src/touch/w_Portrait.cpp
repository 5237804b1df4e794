// Least form until this module lands: the standing pieces of the portrait files, drawn from their
// bottom corner.
#include "touch/w_Portrait.h"

#include <cstdio>

#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"

GRPIIMAGE gImgPortrait;
int32_t Portrait_nLoadedFileID = -1;

namespace {
// PORTRAITBASE: +5 the portrait file, +6 the dialogue body piece, +7 the menu body piece, +8 to
// +10 the pieces of expressions 1 to 3 (-1 none).
constexpr int32_t kPortraitRow = 11;

// Holds the portrait file in gImgPortrait; false when it cannot be loaded.
bool LoadFile(int32_t file) {
    if (Portrait_nLoadedFileID == file && gImgPortrait.pTexture != nullptr) return true;
    GRPI_UnloadImage(&gImgPortrait);
    Portrait_nLoadedFileID = -1;
    char name[32];
    std::snprintf(name, sizeof name, "portrait%d.png", static_cast<int>(file));
    if (GRPI_LoadImage(&gImgPortrait, name) != 1) return false;
    Portrait_nLoadedFileID = file;
    return true;
}

void DrawPiece(int32_t piece, int32_t x, int32_t y, int32_t mirrored, int32_t transparency) {
    if (piece < 0) return;
    if (mirrored != 0)
        GRPI_DrawFlip(&gImgPortrait, piece, x, y, 0, 1, transparency, 0);
    else
        GRPI_DrawEx(&gImgPortrait, piece, x, y, 0, 1, transparency);
}
}  // namespace

void Portrait_Draw(int32_t row, int32_t x, int32_t y, int32_t dialogue, int32_t expression, int32_t mirrored,
                   int32_t transparency) {
    const uint8_t* r = EXCELDATA_GetRowSized(EXCELDATA_PORTRAITBASE, row, kPortraitRow);
    if (r == nullptr || !LoadFile(MEM_ReadUint8(r + 5))) return;
    DrawPiece(MEM_ReadInt8(r + (dialogue != 0 ? 6 : 7)), x, y, mirrored, transparency);
    if (dialogue != 0 && expression >= 1 && expression <= 3)
        DrawPiece(MEM_ReadInt8(r + 7 + expression), x, y, mirrored, transparency);
}

void Portrait_DrawEvent(int32_t kind, int32_t id, int32_t x, int32_t y, int32_t expression, int32_t mirrored) {
    const int32_t row = CHARSYSTEM_FindPortrait(kind, id);
    if (row >= 0) Portrait_Draw(row, x, y, 1, expression, mirrored, 0);
}

void Portrait_Unload() {
    GRPI_UnloadImage(&gImgPortrait);
    Portrait_nLoadedFileID = -1;
}
