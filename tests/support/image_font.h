// The sample bundle's image font in the software-layer tests, and what that layer holds when it is
// handed to the screen.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/RZ_graphic.h"

namespace testsupport {

// Copies the sample bundle's image font into the test's bundle folder and loads it. The glyphs
// find their key colour in the colour table as they load; the fixture's own sprites keep the table
// they were made for. 1 when loaded.
int32_t LoadSampleImageFont();

// The software layer's pixels as they were last handed to the screen: set
// __RZ_grpFlushLcd = testsupport::CaptureFlush and read g_flushed.
extern std::vector<uint16_t> g_flushed;
void CaptureFlush(RZ_Int, RZ_Handle, RZ_Int, RZ_Int, RZ_Int, RZ_Int);

}  // namespace testsupport
