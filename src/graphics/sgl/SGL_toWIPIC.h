// The 2D library's flat interface: set-up on the GL view, the standing GL state, the logical
// screen and touch mapping, projections, the software frame buffer as the frame's background,
// presentation, textures, textured drawing of parts and shapes, fonts and text images.
// Logical coordinates are 480 x 320 pixels with the origin at the top-left corner; GL values
// are 16.16 fixed point.
#pragma once
#include <cstdint>

#include "graphics/sgl/SGL.h"
#include "platform/RZ_graphic.h"

struct VPOBJECT;

// A drawing context holding a 16.16 colour and alpha (all 1.0 when made).
class SGL_Context_GLfixed : public SGL_Context {
public:
    SGL_Context_GLfixed();
};

// ---- Process-wide state ----

// The GL view handed to SGL_grpInitialize.
extern void* g_pView;
// The library's factory object.
extern SGL* g_pSGL;
// The device on the GL view; null before set-up or when set-up failed.
extern SGL_Device* g_pSGLDevice;
// The device's screen surface.
extern SGL_Surface* g_pSGLScreen;
// The software frame buffer as an R5G6B5 image with its texture.
extern SGL_Image* g_pSGLFrameBufferImage;
// That image's pixel buffer: the screen frame buffer of the graphics function table.
extern SGL_ImageBuffer* g_pSGLFrameBuffer;
// Language index for text rendering (0 English, 1 Korean, 2 Japanese, 3 French, 4 and 5 Chinese).
extern int32_t g_pSGLLang;
// Screen orientation 0 to 3; 0 after set-up.
extern int32_t gSGL_orientation;
// Clip rectangle of textured drawing (x, y, w, h) in logical pixels; on while x and y are 0 or more.
extern int32_t SGL_CLIP[4];

// Shared 16.16 arrays that every draw fills (first four entries) and draws.
extern int32_t s_vertex[16 * 2];     // positions in logical pixels
extern int32_t s_texcoord[16 * 2];   // texture unit 0
extern int32_t s_texcoord2[16 * 2];  // texture unit 1 (masks)
extern int32_t s_color[16 * 4];      // the registered colour array (kept disabled)
// The 1 x 1 opaque white texture that stands on texture unit 1.
extern uint32_t s_identityTexture;

// Tint of alpha-only textures in part draws (white).
extern SGL_Context_GLfixed g_DefaultContext;
// Colour and alpha of text images.
extern SGL_Context_GLfixed g_FontContext;

// ---- Set-up and accessors ----

// Sets the library up on the view with a software frame buffer of width x height pixels and
// stores its twelve frame-buffer operations into the graphics function table. When the device
// or the frame-buffer image cannot be made, says so once and leaves the library without a
// device: every other call then does nothing or answers its failure value.
void SGL_grpInitialize(int32_t width, int32_t height, void* view);
// Puts the standing GL state in place.
void SGL_InitState();
// Gives up the library's objects and forgets the set-up (tests); the table is left as it is.
void SGL_Reset();
// The view handed to SGL_grpInitialize.
void* SGL_GetView();
// Stores the language index for text rendering in g_pSGLLang.
void SGL_SetLanguage(int32_t language);
// gSGL_orientation.
int32_t SGL_GetScreenOrientation();
// Logical screen width and height for the current orientation.
int32_t SGL_GetScreenWidth();
int32_t SGL_GetScreenHeight();
// Device width and height in pixels for the current orientation; without a device, twice the
// logical size (the library's scale factor).
int32_t SGL_GetDeviceWidth();
int32_t SGL_GetDeviceHeight();
// Converts a device touch point in place to the logical screen.
void SGL_ChangeOrientationPosition(int32_t* x, int32_t* y);

// ---- Textures ----

// A texture decoded from a bundle file; null when missing, undecodable or without a device.
SGL_Texture* SGL_CreateTexture(const char* name);
// An RGBA texture of width x height from 4-byte pixels; null on bad input or without a device.
SGL_Texture* SGL_CreateTextureFromMem(int32_t width, int32_t height, const void* pixels);
// Releases a texture (null is ignored).
void SGL_DeleteTexture(SGL_Texture* texture);

// ---- Projection and presentation ----

// Loads the projection of the logical screen for the current orientation.
void SGL_LoadProjectionView_Screen();
// Loads the projection of the software frame buffer for the current orientation.
void SGL_LoadProjectionView_FrameBuffer();
// Uploads the software frame buffer into its texture and draws it opaque over the whole screen.
void SGL_FrameBufferToScreen();
// Tells the library that the screen no longer holds what it drew (a clear, a draw of its own): the
// next SGL_FrameBufferToScreen draws the whole frame buffer.
void SGL_SpoilScreen();
// Draws now whatever the library holds for the frame's end: called before anything that changes
// what a held draw would show (a texture changed or deleted) or draws outside the library's
// reckoning (a clear, a draw under a context's matrix).
void SGL_SettleScreen();
// Whether draws over the frame buffer are held till the frame is shown, and those as they were the
// frame before not drawn again (on by default). Off, every draw goes to GL when it is made, and
// the frame buffer is drawn under each at the next SGL_FrameBufferToScreen.
void SGL_HoldDrawsTillShown(bool on);
// Presents the frame through the device.
void SGL_Flush();

// ---- The twelve operations of the graphics function table (handles are SGL_ImageBuffer) ----

void* SGL_GRP_GET_FRAME_BUFFER_POINTER(RZ_Handle fb);
RZ_Int SGL_GRP_GET_FRAME_BUFFER_WIDTH(RZ_Handle fb);
RZ_Int SGL_GRP_GET_FRAME_BUFFER_HEIGHT(RZ_Handle fb);
RZ_Int SGL_GRP_GET_FRAME_BUFFER_BPL(RZ_Handle fb);
RZ_Int SGL_GRP_GET_FRAME_BUFFER_BPP(RZ_Handle fb);
RZ_Int SGL_GRP_GET_FRAME_BUFFER_ID(RZ_Handle fb);
// g_pSGLFrameBuffer for display 0, 0 for any other display.
RZ_Handle SGL_grpGetScreenFrameBuffer(RZ_Int display);
// A new R5G6B5 pixel buffer; 0 on failure.
RZ_Handle SGL_grpCreateOffScreenFrameBuffer(RZ_Int width, RZ_Int height);
void SGL_grpDestroyOffScreenFrameBuffer(RZ_Handle fb);
// Clears, draws the software frame buffer and presents; the arguments are not used.
void SGL_grpFlushLcd(RZ_Int display, RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int width, RZ_Int height);
// Fills the RZ_GrpDisplayInfo record from the screen frame buffer: 0, or -1 without one.
RZ_Int SGL_grpGetDisplayInfo(RZ_Int display, void* info);
// Red, green and blue packed as a frame-buffer pixel.
RZ_Int SGL_grpGetPixelFromRGB(RZ_Int red, RZ_Int green, RZ_Int blue);

// ---- Textured drawing (logical pixels; mode 1 plain, 2 additive, 3 screen, 4 multiply;
// transparency in per cent; scale in per cent; rotation in clockwise degrees) ----

// The whole texture with its top-left corner at (x, y).
void SGL_DrawTexture(SGL_Texture* texture, int32_t x, int32_t y, int32_t mode);
// One part (sx, sy, w, h) with its corner at (x + ox, y + oy), clipped, scaled or rotated.
void SGL_DrawTexturePartEx(SGL_Texture* texture, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w,
                           int32_t h, int32_t ox, int32_t oy, int32_t mode, int32_t transparency, int32_t scale,
                           int32_t rotate);
// As SGL_DrawTexturePartEx with separate horizontal and vertical scales (-100 mirrors).
void SGL_DrawTexturePartFlip(SGL_Texture* texture, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w,
                             int32_t h, int32_t ox, int32_t oy, int32_t mode, int32_t transparency, int32_t scaleX,
                             int32_t scaleY, int32_t rotate);
// One part multiplied by the same-sized part of the mask at (maskSx, maskSy).
void SGL_DrawTexturePartWithMask(SGL_Texture* texture, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w,
                                 int32_t h, SGL_Texture* mask, int32_t maskSx, int32_t maskSy, int32_t ox,
                                 int32_t oy, int32_t mode, int32_t transparency, int32_t scale, int32_t rotate);
// A virtual-pad object's part with its own scale, transparency, rotation and mode; unclipped.
void SGL_DrawVPObject(const VPOBJECT* object);
// A one-pixel line in a packed 0xAABBGGRR colour; unclipped.
void SGL_grpDrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
// The outline of a rectangle; unclipped.
void SGL_grpDrawRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color);
// A filled rectangle, clipped.
void SGL_grpFillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color);

// ---- Fonts and text images (sizes in logical pixels; length -1 for the whole text or the
// first 1 or more bytes; anchor 0 left end at x, 1 right end at x, 2 centred) ----

// A font of the face at twice the point size; null without such a font or a device.
SGL_Font* SGL_grpCreateFont(const char* faceName, int32_t size);
// A text texture bound to the font, which it keeps a reference of.
SGL_Texture_Text* SGL_grpCreateFontTexture(SGL_Font* font);
// Releases the font.
void SGL_grpDestroyFont(SGL_Font* font);
// Gives back the texture's reference of its font, then releases the texture.
void SGL_grpDestroyFontTexture(SGL_Texture_Text* texture);
// Colour of text images, 16.16 values.
void SGL_grpFontColor(int32_t red, int32_t green, int32_t blue);
// Alpha of text images, a 16.16 value.
void SGL_grpFontAlpha(int32_t alpha);
// The text rendered wrapped to width with the line alignment (1 right, 4 centred, else left);
// null for a bad length, text or font.
SGL_Texture_Text* SGL_grpCreateStringImageInRect(int32_t width, const char* text, int32_t length, SGL_Font* font,
                                                 int32_t alignment);
// Width and height of a text image.
int32_t SGL_grpGetStringImageWidth(SGL_Texture_Text* image);
int32_t SGL_grpGetStringImageHeight(SGL_Texture_Text* image);
// Releases a text image.
void SGL_grpDestroyStringImageInRect(SGL_Texture_Text* image);
// Draws the whole image with its top at y, unclipped.
void SGL_grpDrawStringImage(int32_t x, int32_t y, SGL_Texture_Text* image, int32_t anchor);
// Draws the part (sx, sy, w, h) of the image, clipped.
void SGL_grpDrawStringImageEx(int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                              SGL_Texture_Text* image, int32_t anchor);
// Draws the text wrapped to 1024 pixels.
void SGL_grpDrawStringWithFont(int32_t x, int32_t y, const char* text, int32_t length, SGL_Font* font,
                               int32_t anchor);
// Draws the first line of the text wrapped to width.
void SGL_grpDrawStringInRectWithFontEx(int32_t x, int32_t y, int32_t width, const char* text, int32_t length,
                                       SGL_Font* font, int32_t anchor);
// Width of the text on one line, rounded up; -1 for a bad length.
int32_t SGL_grpGetStringWidthWithFont(SGL_Font* font, const char* text, int32_t length);
// Height of the text on one line; -1 for a bad length.
int32_t SGL_grpGetStringHeightWithFont(SGL_Font* font, const char* text, int32_t length);
// Width of the widest line of the text wrapped to width, rounded up; 0 for a bad length.
int32_t SGL_grpGetStringWidthInRectWithFont(SGL_Font* font, const char* text, int32_t length, int32_t width);
