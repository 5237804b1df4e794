// Map drawing: the current map drawn into the software frame buffer in three calls around the
// rest of the world drawing: the ground (base, shadow and layer tiles and the shadow features),
// painted once into the back buffer and then restored or scrolled each frame; the middle layer
// (ground items, then ripples, characters and standing features sorted by their foot line, quest
// markers and the side borders); and the top layer of tiles that cover the characters.
#pragma once
#include <cstdint>

// How the next MAP_DrawBase paints the ground.
enum {
    MAP_PAINT_ALL = 0,      // draw everything and save it
    MAP_PAINT_RESTORE = 1,  // restore the saved ground
    MAP_PAINT_SCROLL = 2,   // scroll the saved ground and draw the uncovered strips
    MAP_PAINT_NONE = 3,     // no map yet
};

extern int32_t MAP_nPaintType;   // MAP_PAINT_*
extern int32_t MAP_nBaseEffect;  // 1 while the scene is drawn in sepia

// The ground, by paint type.
void MAP_DrawBase();
// The strips a scroll of (dx, dy) uncovered.
void MAP_DrawScroll(int32_t dx, int32_t dy);
// The ground of cells c0..c1 x r0..r1 with the first cell's corner at screen (x, y).
void MAP_DrawPartial(int32_t x, int32_t y, int32_t c0, int32_t r0, int32_t c1, int32_t r1);
// The middle layer.
void MAP_DrawLayer();
// The top tiles of the visible cells.
void MAP_DrawTopLayer();
// The quest-link markers over the exits.
void MAPSYSTEM_DrawQuestLink();
// Sets the scene's sepia effect and asks for a full repaint.
void MAP_SetEffect(int32_t on);
