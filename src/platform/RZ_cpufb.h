// A CPU RGB565 frame buffer that serves the twelve frame-buffer operations of the graphics
// function table until the engine's 2D library takes them over.
#pragma once
#include <cstdint>

#include "platform/RZ_graphic.h"

enum { RZ_CPUFB_DEFAULT_WIDTH = 384, RZ_CPUFB_DEFAULT_HEIGHT = 256 };

// The last presented frame: RGB565 pixels, rows of width pixels, top row first.
struct RZ_CpuFrame {
    const uint16_t* pixels;  // null until the first flush
    int32_t width;
    int32_t height;
    uint32_t serial;         // number of flushes so far
};

// Creates the screen frame buffer (width x height) and stores the twelve operations into the
// table; call after InitializeRendererFunctions. 1, or 0 for a size outside 1..4096.
int RZ_cpufbInstall(int32_t width, int32_t height);
// The pixels of the last flushed frame; valid until the next flush or reset.
RZ_CpuFrame RZ_cpufbGetLastFrame();
// Frees every buffer and forgets the last frame (tests); the table is left as it is.
void RZ_cpufbReset();

// The twelve operations stored by RZ_cpufbInstall.
void* RZ_cpufb_GET_FRAME_BUFFER_POINTER(RZ_Handle fb);
RZ_Int RZ_cpufb_GET_FRAME_BUFFER_WIDTH(RZ_Handle fb);
RZ_Int RZ_cpufb_GET_FRAME_BUFFER_HEIGHT(RZ_Handle fb);
RZ_Int RZ_cpufb_GET_FRAME_BUFFER_BPL(RZ_Handle fb);
RZ_Int RZ_cpufb_GET_FRAME_BUFFER_BPP(RZ_Handle fb);
RZ_Int RZ_cpufb_GET_FRAME_BUFFER_ID(RZ_Handle fb);
RZ_Handle RZ_cpufb_grpGetScreenFrameBuffer(RZ_Int display);
RZ_Handle RZ_cpufb_grpCreateOffScreenFrameBuffer(RZ_Int w, RZ_Int h);
void RZ_cpufb_grpDestroyOffScreenFrameBuffer(RZ_Handle fb);
void RZ_cpufb_grpFlushLcd(RZ_Int display, RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h);
RZ_Int RZ_cpufb_grpGetDisplayInfo(RZ_Int display, void* info);
RZ_Int RZ_cpufb_grpGetPixelFromRGB(RZ_Int r, RZ_Int g, RZ_Int b);
