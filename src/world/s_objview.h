// The draw-order list.
#pragma once
#include <cstdint>

// Makes the 512 draw-order nodes (once, at loading).
void OBJVIEWPOOL_Create();
