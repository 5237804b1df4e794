// Least form until this module lands.
#include "shell/velmargl2AppDelegate.h"

uint8_t isMp3Playing;
void Set_MP3Play(int32_t flag) { isMp3Playing = flag ? 1 : 0; }
int32_t Check_MP3Play() { return isMp3Playing ? 1 : 0; }
