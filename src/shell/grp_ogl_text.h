// Text of the GL 2D back end: strings are set with the system font into a 512 x 128 grey bitmap,
// copied into an alpha texture and drawn as textured quads with the drawing context's colour,
// alpha, blend mode, clip, rotation and scale. Encoding 1 is UTF-8, 2 EUC-KR.
#pragma once
#include <cstdint>
#include <string>

#include "host/host_gles.h"
#include "host/host_text.h"
#include "platform/RZ_graphic.h"

enum { GRP_TEXT_UTF8 = 1, GRP_TEXT_EUCKR = 2 };

extern void* g_letterDataID;         // 65,536 bytes: the alpha image of the text being drawn
extern void* g_contextBuffer;        // 65,536 bytes: the grey bitmap's pixels
extern host::TextBitmap g_cgContext; // 512 x 128, 8 bits, 512 bytes a row, over g_contextBuffer
extern int64_t g_fontSize;           // the drawing size: 12 after __fontCreate, then the context's font
extern int64_t TEXT_MAX_WIDTH_CANVAS;  // the widest string width reported (the origin width)
extern void* __imgFont;              // the font __fontCreate made (the bitmap context)

// Makes (or clears again) the two buffers and the bitmap context; g_fontSize = 12.
void __fontCreate(void* unused);
// Draws the text's length bytes (-1: up to its terminating zero) at (x, y) moved by the
// context's offset; nothing for a null text, a length of 0 or below -1, a text shorter than
// the length, or bytes that are not text of the encoding.
void __utilDrawString(RZ_Handle fb, RZ_Int x, RZ_Int y, const char* text, RZ_Int length, RZ_Handle ctx,
                      int32_t encoding);
// The width in pixels at the font's size (1: 18, 2: 12, 3: 24, bits 8 to 15 set: the value
// without them, else 18), at most TEXT_MAX_WIDTH_CANVAS; 0 where __utilDrawString draws nothing.
RZ_Int __utilGetStringWidth(RZ_Handle font, const char* text, RZ_Int length, int32_t encoding);
// Sets the longest part of the UTF-8 string from *cursor that is narrower than 512 pixels into
// the bitmap at (0, 0); moves the cursor to its end (-1 when the string is finished) and answers
// its width, or sets the cursor to -1 and answers 0 when nothing is left.
int32_t drawText(const std::string& utf8, int64_t fontSize, void* unused, int64_t* cursor);
// Draws count vertices (4 a chunk, 16.16 positions and texture coordinates) of the letter image
// (texture width x height) with the context.
void drawTexture(const GLfixed* texCoords, const GLfixed* vertices, int32_t count, int32_t width, int32_t height,
                 RZ_Handle ctx);
// Releases the font and buffers (tests).
void RZ_grpOglTextReset();
