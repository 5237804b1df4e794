// The pictures the hub carries in the program: standard Base64 of RGBA PNG files, made by
// tools/make_hub_resources.py.
#pragma once

extern const char* const kCloseImagePadRetina;    // 176 x 108
extern const char* const kCloseImagePad;          // 88 x 54
extern const char* const kCloseImagePhoneRetina;  // 88 x 54, a picture of its own
extern const char* const kCloseImagePhone;        // 44 x 27
extern const char* const kQuorLogoImage;          // 125 x 24
extern const char* const kArrowImage;             // 16 x 26
