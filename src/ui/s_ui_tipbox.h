// The tip box.
#pragma once
#include <cstdint>

// Least form of the tip-box record.
struct TIPBOX {
    int32_t nTip;  // the TIPBASE row shown
};

// Sets up the tip box (once, at loading).
void TIPBOX_Create(TIPBOX* box);
