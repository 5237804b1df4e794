// The formula calculator over arbitrary formula texts, as table formulas reach it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/i_calculator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const int32_t values[4] = {7, -3, 1000, 0};
    CAL_Initialize();
    CAL_Calculate(text.c_str(), values, 4);
    return 0;
}
