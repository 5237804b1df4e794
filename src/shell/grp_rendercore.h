// The presentation core of renderer types 0 and 1: on every flush the changed rectangle of the
// software frame buffer (RGB565) is copied into a back buffer whose sides are powers of two, the
// back buffer is uploaded as one GL texture, and a four-vertex strip draws it over the view,
// rotated for the view type.
#pragma once
#include <cstdint>

#include "host/host_gles.h"

extern int64_t g_fbWidth, g_fbHeight;      // the software frame buffer in pixels
extern int64_t g_fbGLWidth, g_fbGLHeight;  // the smallest powers of two not below them
extern void* g_frmBufID;                   // back buffer: g_fbGLWidth x g_fbGLHeight RGB565 pixels
extern GLuint g_glFrmBufName;              // the texture it is uploaded into
extern GLfloat g_vtx[8];                   // the strip's vertices (x, y)
extern GLfloat g_tex[8];                   // its texture coordinates (s, t)
extern int64_t viewPortBackup[2];          // the platform viewport at initialisation
extern int64_t viewPort[2];                // the display size at initialisation

// Starts the core for a frame buffer of width x height (1 to 32768 each; other sizes start
// nothing) and the rotate view type, on the current GL context: back buffer, texture, GL state
// and the projection.
void RenderCoreInitialize(int32_t width, int32_t height, int32_t rotateViewType);
// Presents the rectangle (x, y, width, height) of the frame buffer's pixels (g_fbWidth x
// g_fbHeight RGB565, or null: nothing copied): its rows are copied into the back buffer, the
// screen is cleared to black and the strip drawn over the rectangle's place on the view.
void RenderCoreFlush(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels);
// Deletes the texture and frees the back buffer; nothing when the core is not started.
void RendercoreFinalize();
