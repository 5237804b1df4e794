// The application delegate: launch order and the globals it sets at start-up.
#pragma once

// The screen's longer and shorter side in points, landscape.
extern float g_fDeviceWidth;
extern float g_fDeviceHeight;
