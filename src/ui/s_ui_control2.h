// The control tree.
#pragma once
#include <cstdint>

// Offers a key to the root controls: the first non-zero result, or 0.
int32_t CONTROL2_navigateKeyProc(int32_t key, int32_t value1, int32_t value2);
