// Portraits: the piece images of the portrait files, one file held at a time.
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
constexpr int32_t kOwnPictureRow = 5, kOwnPictureExpression = 3, kOwnPictureFile = 7, kOwnPicturePiece = 2;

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

void DrawPiece(int32_t piece, int32_t x, int32_t y, int32_t mirrored, int32_t transparency, int32_t mode) {
    if (piece < 0) return;
    if (mirrored != 0)
        GRPI_DrawFlip(&gImgPortrait, piece, x, y, 0, mode, transparency, 0);
    else
        GRPI_DrawEx(&gImgPortrait, piece, x, y, 0, mode, transparency);
}
}  // namespace

void Portrait_Draw(int32_t row, int32_t x, int32_t y, int32_t dialogue, int32_t expression, int32_t mirrored,
                   int32_t transparency) {
    const uint8_t* r = EXCELDATA_GetRowSized(EXCELDATA_PORTRAITBASE, row, kPortraitRow);
    if (r == nullptr) return;
    // The lancer's third expression is a picture of its own: file 7, piece 2, nothing over it.
    const bool own = row == kOwnPictureRow && expression == kOwnPictureExpression;
    if (!LoadFile(own ? kOwnPictureFile : MEM_ReadUint8(r + 5))) return;
    const int32_t mode = dialogue != 0 ? 1 : 4;
    const int32_t body = own ? kOwnPicturePiece : MEM_ReadInt8(r + (dialogue != 0 ? 6 : 7));
    DrawPiece(body, x, y, mirrored, transparency, mode);
    if (dialogue != 0 && !own && expression >= 1 && expression <= 3)
        DrawPiece(MEM_ReadInt8(r + 7 + expression), x, y, mirrored, transparency, mirrored != 0 ? mode : 1);
}

void Portrait_DrawUI(int32_t kind, int32_t id, int32_t x, int32_t y) {
    const int32_t row = CHARSYSTEM_FindPortrait(kind, id);
    if (row >= 0) Portrait_Draw(row, x, y, 0, 0, 0, 0);
}

void Portrait_DrawEvent(int32_t kind, int32_t id, int32_t x, int32_t y, int32_t expression, int32_t mirrored) {
    const int32_t row = CHARSYSTEM_FindPortrait(kind, id);
    if (row >= 0) Portrait_Draw(row, x, y, 1, expression, mirrored, 0);
}

void Portrait_Unload() {
    GRPI_UnloadImage(&gImgPortrait);
    Portrait_nLoadedFileID = -1;
}
