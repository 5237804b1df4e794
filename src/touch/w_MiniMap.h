// The mini map.
#pragma once
#include <cstdint>

// Allocates and clears the mini map's pixel buffer.
void MiniMap_CreateFirst();
void MiniMap_Destroy();
// Rebuilds the mini map of the current map from its blocked cells.
void MiniMap_Create();
