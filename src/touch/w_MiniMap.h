// The mini map: a picture of the current map's walkable ground, walls and frame, built when a map
// is loaded and shown enlarged from the pad's map button with marks for NPCs, the active player,
// the map's exits and quest places.
#pragma once
#include <cstdint>

class SGL_Texture;

enum {
    MINIMAP_TEXTURE_SIZE = 256,                                                 // pixels a side
    MINIMAP_BUFFER_SIZE = MINIMAP_TEXTURE_SIZE * MINIMAP_TEXTURE_SIZE * 4 * 8,  // 0x200000 bytes
    MINIMAP_LIMIT = 92,  // pictures wider or higher than this are scaled down to it
};

struct MINIMAP {
    SGL_Texture* texture;   // the map picture; null before the first map
    uint8_t* pBuffer;       // MINIMAP_BUFFER_SIZE bytes from the pool: rows of 256 RGBA pixels
    int32_t nMapW, nMapH;   // tiles
    int32_t nPicW, nPicH;   // pixels: tiles x cell + 2 x border
    int32_t x, y;           // screen corner of the enlarged map
    int32_t nDispW, nDispH; // picture size x scale / 100
    int32_t nScale;         // per cent
    int32_t nCell;          // pixels per tile
    int32_t nBorder;        // pixels of frame
};
extern MINIMAP gMinimap;

// Allocates and clears the pixel buffer (at boot).
void MiniMap_CreateFirst();
// Deletes the picture's texture (the buffer stays for the next map).
void MiniMap_Destroy();
// Deletes the old picture, sizes the new one from the map and clears the buffer.
void MiniMap_Initialize();
// Fills a rectangle of the picture with one colour; the part outside the picture is left out.
void MiniMap_set(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// Rebuilds the picture of the current map from its blocked cells and places it by the map button.
void MiniMap_Create();
// Makes the picture's texture from the buffer.
void MiniMap_Generation();
// Places the enlarged map's corner 3 pixels from (x, y), kept 5 pixels from the left and right
// screen edges and 10 from the top and bottom.
void MiniMap_SetPosition(int32_t x, int32_t y);
// Draws the enlarged map and its marks at its own place (the arguments are not read).
void MiniMap_Draw(int32_t x, int32_t y);
// Releases the picture's texture and forgets the buffer (the pool goes with a reset of the
// engine; tests).
void MiniMap_Reset();
// The map mark (image unit 3 part) of an NPC marker state; -1 none.
int32_t MiniMap_GetNpcState(int32_t state);
