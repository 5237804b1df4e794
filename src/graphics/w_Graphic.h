// Extended graphics: the textured layer that screens draw between frame start and end. Parts
// of images drawn with an anchor, a blend mode and a transparency under a global scale and
// rotation, the virtual pad's objects, the clip rectangle, the game's five fonts, text and text
// images, rectangles and lines, and colour conversions from the software renderer's RGB565.
// Coordinates are logical pixels (480 x 320); packed colours are 0xAABBGGRR; modes are 1 plain,
// 2 additive, 3 screen, 4 multiply (0 draws nothing); transparency is in per cent (0 opaque).
#pragma once
#include <cstdint>

#include "graphics/w_Graphic_Info.h"

class SGL_Font;
class SGL_Texture;
class SGL_Texture_Text;
struct VPOBJECT;

// 1 between GRPX_Start and GRPX_End (inside a textured frame), else 0.
extern uint8_t GRPX_Use_Flag;
// Size in per cent of part draws; 100 unless a caller changes it for its draws and sets it back.
extern int32_t GRPX_Scale;
// Clockwise rotation in degrees of part draws; 0 unless a caller changes it and sets it back.
extern int32_t GRPX_Rotate;
// The game's five fonts by index; null until created or when creation failed.
extern SGL_Font* GRPX_Font[5];
// Line height in logical pixels of each font index (12, 14, 22, 16, 0 once created).
extern int32_t GRPX_FontHeight[5];

// ---- Frame and clip ----

// Switches clipping off and creates the fonts.
void GRPX_Init();
// Releases the fonts.
void GRPX_Destroy();
// Opens a textured frame: the flag goes to 1 and the software frame buffer is drawn as the
// frame's opaque background.
void GRPX_Start();
// Closes the textured frame: presents it, then the flag goes to 0.
void GRPX_End();
// Writes and reads GRPX_Use_Flag.
void GRPX_SetFlag(uint8_t flag);
uint8_t GRPX_GetFlag();
// Uploads and draws the software frame buffer over everything drawn so far; no present.
void GRPX_Flush();
// Clears the screen, uploads and draws the software frame buffer and presents.
void GRPX_FlushAll();
// Sets the clip rectangle; clipping is on while x and y are 0 or more.
void GRPX_SetClip(int32_t x, int32_t y, int32_t w, int32_t h);
// Switches clipping off.
void GRPX_ReSetClip();
// Logical screen width and height (480 and 320).
int32_t GRPX_GetScreenWidth();
int32_t GRPX_GetScreenHeight();
// A place in the software frame buffer's pixels as the same place on this layer's screen: the
// frame buffer is stretched over the whole screen.
int32_t GRPX_FromFrameX(int32_t x);
int32_t GRPX_FromFrameY(int32_t y);

// ---- Images and parts ----

// An image decoded from a bundle file; null when missing or undecodable.
SGL_Texture* GRPX_LoadImage(const char* name);
// Releases an image; null is ignored.
void GRPX_UnLoadImage(SGL_Texture* image);
// The whole image with its top-left corner at (x, y).
void GRPX_Draw(SGL_Texture* image, int32_t x, int32_t y, int32_t mode);
// The part of the location record, anchored at x (0 left edge, 1 right edge, 2 centred), its
// corner at the anchor point plus the record's offset, under GRPX_Scale and GRPX_Rotate.
void GRPX_DrawPart(SGL_Texture* image, int32_t x, int32_t y, const IMGLOC* loc, int32_t anchor, int32_t mode,
                   int32_t transparency);
// The same with the part given as six values.
void GRPX_DrawPartEx(SGL_Texture* image, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                     int32_t ox, int32_t oy, int32_t anchor, int32_t mode, int32_t transparency);
// The part mirrored (axis 0 left to right, any other top to bottom), rotated by GRPX_Rotate.
void GRPX_DrawPartFlipEx(SGL_Texture* image, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                         int32_t ox, int32_t oy, int32_t anchor, int32_t mode, int32_t transparency, int32_t axis);
// The part multiplied by the same-sized part of the mask, with the caller's scale and rotation.
void GRPX_DrawPartExWithMask(SGL_Texture* image, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                             SGL_Texture* mask, int32_t maskSx, int32_t maskSy, int32_t ox, int32_t oy, int32_t mode,
                             int32_t transparency, int32_t scale, int32_t rotate);

// ---- Virtual-pad objects ----

// Draws the object with its own part, scale, rotation, transparency and mode.
void GRPX_DrawObject(const VPOBJECT* object);
// Sets the object's rotation in clockwise degrees.
void GRPX_SetObjectRotate(VPOBJECT* object, int32_t degrees);
// Writes and reads the object's transparency in per cent.
void GRPX_SetObjectAlpha(VPOBJECT* object, int32_t transparency);
int32_t GRPX_GetObjectAlpha(const VPOBJECT* object);
// Draws a copy of the object with the image, position and part of the record put in.
void GRPX_DrawObjectEx(const VPOBJECT* object, SGL_Texture* image, int32_t x, int32_t y, const IMGLOC* loc);
// The same with the part given as six values.
void GRPX_DrawObjectEx2(const VPOBJECT* object, SGL_Texture* image, int32_t x, int32_t y, int32_t sx, int32_t sy,
                        int32_t w, int32_t h, int32_t ox, int32_t oy);
// The same, also putting in the transparency.
void GRPX_DrawObjectEx3(const VPOBJECT* object, SGL_Texture* image, int32_t x, int32_t y, int32_t sx, int32_t sy,
                        int32_t w, int32_t h, int32_t ox, int32_t oy, int32_t transparency);

// ---- Text (font index 0 to 4; anchor 0 left end at x, 1 right end, 2 centred; top at y) ----

// Creates the five fonts and sets their line heights.
void GRPX_CreateFont();
// Releases each font that exists and clears its entry.
void GRPX_DestroyFont();
// The first line of the text wrapped to 256 pixels, in font 1.
void GRPX_DrawString(const char* text, int32_t x, int32_t y, int32_t anchor);
// The first line of the text's first length bytes wrapped to 256 pixels.
void GRPX_DrawSubStringWithFont(const char* text, int32_t length, int32_t x, int32_t y, int32_t anchor,
                                int32_t font);
// The text's first length bytes wrapped to 1024 pixels.
void GRPX_DrawSubStringWithFont2(const char* text, int32_t length, int32_t x, int32_t y, int32_t anchor,
                                 int32_t font);
// The whole text wrapped to 1024 pixels.
void GRPX_DrawStringWithFont(const char* text, int32_t x, int32_t y, int32_t anchor, int32_t font);
// A text image of the whole text wrapped to width (alignment 1 right, 4 centred, else left); null
// on failure.
SGL_Texture_Text* GRPX_CreateStringImage(const char* text, int32_t width, int32_t alignment, int32_t font);
// Width and height of a text image in logical pixels.
int32_t GRPX_GetStringImageWidth(SGL_Texture_Text* image);
int32_t GRPX_GetStringImageHeight(SGL_Texture_Text* image);
// Draws the whole text image, unclipped.
void GRPX_DrawStringImage(SGL_Texture_Text* image, int32_t x, int32_t y, int32_t anchor);
// Draws the part (sx, sy, w, h) of the text image, clipped.
void GRPX_DrawStringImageEx(SGL_Texture_Text* image, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w,
                            int32_t h, int32_t anchor);
// Releases a text image.
void GRPX_DestroyStringImage(SGL_Texture_Text* image);
// Width in logical pixels of one line of text (its first length bytes, -1 for the whole text)
// in one of the game's five fonts; -1 for lengths of 0 and below other than -1.
int32_t GRPX_GetTextWidthWithFont(const char* text, int32_t length, int32_t font);
// Width of the widest line of the text wrapped to width.
int32_t GRPX_GetTextWidthInRectWithFont(const char* text, int32_t length, int32_t width, int32_t font);
// Line height of the font index.
int32_t GRPX_GetFontHeight(int32_t font);
// Point size of fonts 0 to 3 (10, 12, 20, 14); 0 for any other index.
int32_t GRPX_GetFontSize(int32_t font);
// Text colour from a packed 0x00BBGGRR colour; the alpha is kept.
void GRPX_SetFontColor(uint32_t color);
// Text colour from red, green and blue 0 to 255.
void GRPX_SetFontColorFromRGB(int32_t red, int32_t green, int32_t blue);
// Text opacity in per cent.
void GRPX_SetFontAlpha(int32_t opacity);

// ---- Shapes and colours ----

// A filled rectangle, clipped.
void GRPX_FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color);
// The outline of a rectangle.
void GRPX_DrawRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color);
// A one-pixel line.
void GRPX_DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
// A horizontal line from (x1, y) to (x2, y).
void GRPX_DrawHLine(int32_t x1, int32_t y, int32_t x2, uint32_t color);
// The opaque packed colour of an RGB565 colour (the low bits of each channel 0).
uint32_t GRPX_GetColorFromGRP(int32_t color);
// The same with the alpha of an opacity in per cent.
uint32_t GRPX_GetColorFromGRPWithAlpha(int32_t color, int32_t opacity);

// Gives up the fonts and puts the flag, scale and rotation back to their start values (tests).
void GRPX_Reset();
