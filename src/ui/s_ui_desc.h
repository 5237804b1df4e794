// The item and skill description panel.
#pragma once
#include <cstdint>

// Clears the description panel.
void DESC_Initialize();
