// The item popup menu.
#pragma once
#include <cstdint>

// No entries, focus 0, no item, no OK callback.
void PMENU_Init();
