// Least form until this module lands: the screen size, which the program's start sets from the
// device profile, and the flag of the user's own music, which tests set.
#include "shell/velmargl2AppDelegate.h"

float g_fDeviceWidth = 480.0f;
float g_fDeviceHeight = 320.0f;

uint8_t isMp3Playing;
void Set_MP3Play(int32_t flag) { isMp3Playing = flag ? 1 : 0; }
int32_t Check_MP3Play() { return isMp3Playing ? 1 : 0; }
