// The software frame-buffer renderer.
#pragma once
#include <cstdint>

int GRP_Initialize();
