#include "graphics/w_ImageSystem.h"

#include <cstring>

#include "engine/i_exceldata.h"
#include "engine/i_gameloader.h"
#include "engine/i_mem.h"
#include "graphics/sgl/SGL_toWIPIC.h"
#include "graphics/w_Graphic.h"
#include "platform/RZ_imagedecoder.h"
#include "platform/RZ_kernel.h"

SGL_Texture* gImgUI[IMGSYS_UNIT_COUNT] = {};

namespace {

// Location table of each unit and its row count; units 4 and 5 have none.
struct UnitTable {
    const IMGLOC* rows;
    int32_t count;
};

template <size_t N>
constexpr UnitTable TableOf(const IMGLOC (&rows)[N]) {
    return UnitTable{rows, static_cast<int32_t>(N)};
}

const UnitTable kTables[IMGSYS_UNIT_COUNT] = {
    TableOf(UI_Img_Loc),      TableOf(UI2_Img_Loc),     TableOf(Menu_Img_Loc),   TableOf(Skill_Img_Loc),
    UnitTable{nullptr, 0},    UnitTable{nullptr, 0},    TableOf(Quest_Img_Loc),  TableOf(Title_Img_Loc),
    TableOf(MainMenu_Img_Loc), TableOf(Help_Img_Loc),   TableOf(Option_Img_Loc), TableOf(Hub_Img_Loc),
    TableOf(ADShop_Img_Loc),  TableOf(AdMoney_Img_Loc), TableOf(Mainmenu_Add_Img_Loc), TableOf(RIGHT_Img_Loc),
    TableOf(PROBABILITY_Img_Loc),
};

const int32_t kExternalSet[] = {7, 8, 2, 1, 6};
const int32_t kInternalSet[] = {8, 0, 1, 2, 3, 4, 5, 6, 15, 16};

bool IsUnit(int32_t unit) { return unit >= 0 && unit < IMGSYS_UNIT_COUNT; }

// Piece files: the u32 count, 2 bytes not read, then 12 bytes a piece.
const uint32_t kPieceHeader = 6;
const uint32_t kPieceSize = 12;
// Longest image name whose piece-file name (the name and "i") fits the 32-byte name buffer.
const size_t kPieceNameMax = 30;

// The six values of a piece.
struct Piece {
    int32_t sx, sy, w, h, ox, oy;
};

Piece ReadPiece(const uint8_t* p) {
    return Piece{static_cast<int32_t>(MEM_ReadUint16(p)),     static_cast<int32_t>(MEM_ReadUint16(p + 2)),
                 static_cast<int32_t>(MEM_ReadUint16(p + 4)), static_cast<int32_t>(MEM_ReadUint16(p + 6)),
                 MEM_ReadInt16(p + 8),                        MEM_ReadInt16(p + 10)};
}

}  // namespace

// ---- Image units ----

void IMGSYS_UnitLoad(int32_t unit) {
    if (!IsUnit(unit) || gImgUI[unit] != nullptr) return;
    gImgUI[unit] = GRPX_LoadImage(gImgUIFileName[unit]);
    // A unit that cannot be made while there is a device to make it on is a damaged or missing
    // file: the game stops on the error screen rather than draw without it.
    if (gImgUI[unit] == nullptr && g_pSGLDevice != nullptr)
        GAMELOADER_StopOnFile(gImgUIFileName[unit], GAMELOADER_FileProblem(gImgUIFileName[unit]));
}

bool IMGSYS_UnitFileWhole(int32_t unit) {
    if (!IsUnit(unit)) return false;
    SGL_Resource* resource = SGL_Resource::FromBundle(gImgUIFileName[unit]);
    if (resource == nullptr) return false;
    GLTextureData decoded{};
    const bool whole = DecodeImage4GL(&decoded, resource->GetData(), static_cast<int32_t>(resource->GetSize()), 0,
                                      IMAGE_FORMAT_RGBA8888) == 1;
    if (whole && decoded.pixels != nullptr) RZ_knlFree(decoded.pixels);
    delete resource;
    return whole;
}

void IMGSYS_UnitUnload(int32_t unit) {
    if (!IsUnit(unit) || gImgUI[unit] == nullptr) return;
    GRPX_UnLoadImage(gImgUI[unit]);
    gImgUI[unit] = nullptr;
}

void IMGSYS_UnLoad() {
    for (int32_t unit = 0; unit < IMGSYS_UNIT_COUNT; ++unit) IMGSYS_UnitUnload(unit);
}

void IMGSYS_ExternalLoad() {
    for (int32_t unit : kExternalSet) IMGSYS_UnitLoad(unit);
}

void IMGSYS_ExternalUnload() {
    for (int32_t unit : kExternalSet) IMGSYS_UnitUnload(unit);
}

void IMGSYS_InternalLoad() {
    for (int32_t unit : kInternalSet) IMGSYS_UnitLoad(unit);
}

void IMGSYS_InternalUnload() {
    for (int32_t unit : kInternalSet) IMGSYS_UnitUnload(unit);
}

SGL_Texture* IMGSYS_GetGroup(int32_t unit) { return IsUnit(unit) ? gImgUI[unit] : nullptr; }

const IMGLOC* IMGSYS_GetLoc(int32_t unit, int32_t index) {
    if (!IsUnit(unit) || gImgUI[unit] == nullptr) return nullptr;
    const UnitTable& table = kTables[unit];
    if (table.rows == nullptr || index < 0 || index >= table.count) return nullptr;
    return &table.rows[index];
}

// ---- Piece-table images ----

void GRPI_InitImage(GRPIIMAGE* image) {
    if (image == nullptr) return;
    image->pTexture = nullptr;
    image->nCount = 0;
    image->pPieces = nullptr;
}

int32_t GRPI_LoadImage(GRPIIMAGE* image, const char* name) {
    if (image == nullptr) return 0;
    GRPI_InitImage(image);
    // The piece file's name is built in a 32-byte buffer: a longer name would not fit.
    if (name == nullptr) return 0;
    const size_t length = strnlen(name, kPieceNameMax + 1);
    if (length > kPieceNameMax) return 0;
    char info[32];
    std::memcpy(info, name, length);
    info[length] = 'i';
    info[length + 1] = 0;

    uint32_t count = 0;
    uint8_t* pieces = nullptr;
    // The screens that draw these images read them when they open: a damaged or missing file
    // is named then (with a device to make the texture on).
    if (!GRPI_LoadInfo(info, &count, &pieces)) {
        if (g_pSGLDevice != nullptr) GAMELOADER_ReportFile(info, false);
        return 0;
    }
    SGL_Texture* texture = SGL_CreateTexture(name);
    if (texture == nullptr) {
        if (g_pSGLDevice != nullptr) GAMELOADER_ReportFile(name, false);
        MEM_Free(pieces - kPieceHeader);
        return 0;
    }
    image->pTexture = texture;
    image->nCount = count;
    image->pPieces = pieces;
    return 1;
}

int32_t GRPI_LoadInfo(const char* name, uint32_t* count, uint8_t** pieces) {
    if (name == nullptr || count == nullptr || pieces == nullptr) return 0;
    void* block = nullptr;
    const int32_t length = EXCELDATA_LoadFullResource(name, &block);
    if (length < 0) return 0;
    const uint8_t* data = static_cast<const uint8_t*>(block);
    const uint32_t n = length >= static_cast<int32_t>(kPieceHeader) ? MEM_ReadUint32(data) : 0;
    // The pieces the count promises must all lie inside the file.
    if (length < static_cast<int32_t>(kPieceHeader) ||
        static_cast<uint64_t>(n) * kPieceSize > static_cast<uint64_t>(length) - kPieceHeader) {
        MEM_Free(block);
        return 0;
    }
    *count = n;
    *pieces = static_cast<uint8_t*>(block) + kPieceHeader;
    return 1;
}

void GRPI_UnloadImage(GRPIIMAGE* image) {
    if (image == nullptr) return;
    if (image->pTexture != nullptr) SGL_DeleteTexture(image->pTexture);
    if (image->pPieces != nullptr) MEM_Free(image->pPieces - kPieceHeader);
    GRPI_InitImage(image);
}

const uint8_t* GRPI_GetPieceInfo(const GRPIIMAGE* image, int32_t index) {
    if (image == nullptr || image->pPieces == nullptr || index < 0 || static_cast<uint32_t>(index) >= image->nCount)
        return nullptr;
    return image->pPieces + static_cast<size_t>(index) * kPieceSize;
}

void GRPI_Draw(const GRPIIMAGE* image, int32_t index, int32_t x, int32_t y) { GRPI_DrawEx(image, index, x, y, 0, 1, 0); }

void GRPI_DrawEx(const GRPIIMAGE* image, int32_t index, int32_t x, int32_t y, int32_t anchor, int32_t mode,
                 int32_t transparency) {
    const uint8_t* p = GRPI_GetPieceInfo(image, index);
    if (p == nullptr) return;
    const Piece q = ReadPiece(p);
    GRPX_DrawPartEx(image->pTexture, x, y, q.sx, q.sy, q.w, q.h, q.ox, q.oy, anchor, mode, transparency);
}

void GRPI_DrawFlip(const GRPIIMAGE* image, int32_t index, int32_t x, int32_t y, int32_t anchor, int32_t mode,
                   int32_t transparency, int32_t axis) {
    const uint8_t* p = GRPI_GetPieceInfo(image, index);
    if (p == nullptr) return;
    const Piece q = ReadPiece(p);
    GRPX_DrawPartFlipEx(image->pTexture, x, y, q.sx, q.sy, q.w, q.h, q.ox, q.oy, anchor, mode, transparency, axis);
}
