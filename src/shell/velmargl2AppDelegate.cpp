// Least form until this module lands: the screen size, which the program's start sets from the
// device profile.
#include "shell/velmargl2AppDelegate.h"

float g_fDeviceWidth = 480.0f;
float g_fDeviceHeight = 320.0f;
