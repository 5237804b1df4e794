// The scroll object of the crafting screen's recipe book.
#pragma once
#include <cstdint>

// Sets up the recipe book's scroll object.
void ScrollObject_Initialize();
