/*
 * Fills the global TOUCHINFO from the platform's system properties, keeping each raw answer in its
 * text field and deriving the numeric fields from that text. ReadProperty pairs
 * RZ_knlGetSystemProperty with CHECK_GetSystemPropertyValue, so a failed read leaves an error text
 * in the field and the derived number at the 0 set by the memset. The system-operation getter and
 * setter here always answer 0, so bExtKeypad and bDoubleClickDisable read 0. TOUCH_Create only
 * sets up the input queue, and TOUCHINFO_GetInfo ends by clearing bTouchSupport.
 */
#include "engine/i_touch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/i_inputqueue.h"
#include "platform/RZ_kernel.h"

TOUCHINFO g_sTouchInfo;

namespace {

// Reads a property into buffer (size bytes); true when the platform answered with a value.
bool ReadProperty(const char* name, char* buffer, int32_t size) {
    int32_t result = RZ_knlGetSystemProperty(name, buffer, size);
    // A property counts as read only when the platform returned 0. Any other result turns the
    // buffer's contents into an error text.
    return CHECK_GetSystemPropertyValue(result, buffer) == 1;
}

// The pieces of text between the separator.
template <typename F>
void ForEachPiece(const char* text, char separator, F f) {
    // Empty pieces are passed on too: "a,,b" gives "a", "" and "b", and an empty text gives one
    // empty piece.
    std::string all(text);
    size_t start = 0;
    for (;;) {
        size_t end = all.find(separator, start);
        f(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return;
        start = end + 1;
    }
}

}  // namespace

void TOUCH_Create() { INPUTQUEUE_Create(200, 5); }

void TOUCH_Destroy() {}

TOUCHINFO* TOUCHINFO_GetInstance() { return &g_sTouchInfo; }

int32_t TOUCHINFO_IsSupport() { return g_sTouchInfo.bTouchSupport & 1; }

int32_t CHECK_GetSystemPropertyValue(int32_t result, char* buffer) {
    if (result == 0) return 1;
    // Result -18 gets its own wording for a buffer that was too small.
    if (result == -18) std::sprintf(buffer, "Error short buffer %d", result);
    else std::sprintf(buffer, "Error %d", result);
    return 0;
}

int32_t OEMC_knlGetSystemOperation(const char*, uint8_t* value) {
    if (value != nullptr) *value = 0;
    return 0;
}

int32_t OEMC_knlSetSystemOperation(const char*, int32_t) { return 0; }

void TOUCHINFO_GetInfo(uint32_t timeWindow, uint32_t distance) {
    TOUCHINFO& info = g_sTouchInfo;
    std::memset(&info, 0, sizeof info);
    if (OEMC_knlGetPlatformVersion(info.szPlatformVersion, sizeof info.szPlatformVersion) == -1)
        std::strcpy(info.szPlatformVersion, "Error");

    if (ReadProperty("TERMSVCOPT", info.szTermSvcOpt, sizeof info.szTermSvcOpt)) {
        ForEachPiece(info.szTermSvcOpt, ',', [&](const std::string& piece) {
            // Any piece containing "To" sets the flag. Later pieces cannot clear it.
            if (piece.find("To") != std::string::npos) info.bTouchSupport = 1;
        });
    }
    if (ReadProperty("POINTERREPEAT", info.szPointerRepeat, sizeof info.szPointerRepeat)) {
        int piece = 0;
        ForEachPiece(info.szPointerRepeat, ':', [&](const std::string& text) {
            // Text that is not a number reads as 0, and the value is cut to 16 bits. For "400:100"
            // the first repeat is 400 and the second is 100, and any third piece is ignored.
            uint16_t value = static_cast<uint16_t>(std::strtol(text.c_str(), nullptr, 10));
            if (piece == 0) info.nPointerRepeat1 = value;
            else if (piece == 1) info.nPointerRepeat2 = value;
            ++piece;
        });
    }
    if (ReadProperty("TOUCHTYPE", info.szTouchType, sizeof info.szTouchType)) {
        // "_FULL" is tested before "_HYBRID", and a text with neither keeps type 0.
        if (std::strstr(info.szTouchType, "_FULL")) info.nTouchType = 1;
        else if (std::strstr(info.szTouchType, "_HYBRID")) info.nTouchType = 2;
    }
    if (ReadProperty("TOUCHMETHOD", info.szTouchMethod, sizeof info.szTouchMethod)) {
        if (std::strstr(info.szTouchMethod, "ELE")) info.nTouchMethod = 3;
        else if (std::strstr(info.szTouchMethod, "PRE")) info.nTouchMethod = 4;
    }
    if (ReadProperty("TOUCHSENSITIVITY", info.szTouchSensitivity, sizeof info.szTouchSensitivity) &&
        info.szTouchSensitivity[0] != 0) {
        // The character code minus 60, wrapped to 8 bits.
        info.nTouchSensitivity = static_cast<uint8_t>(static_cast<unsigned char>(info.szTouchSensitivity[0]) - 60);
    }
    if (ReadProperty("TOUCHUIMODE", info.szTouchUIMode, sizeof info.szTouchUIMode)) {
        // The keypad operation is set to 1, read back and appended as ", %d" to the mode text,
        // then set to 0 and read again, so bExtKeypad keeps the last reading. The snprintf is
        // bounded by the room left after the existing text.
        OEMC_knlSetSystemOperation("TOUCHEXTKEYPAD", 1);
        OEMC_knlGetSystemOperation("TOUCHEXTKEYPAD", &info.bExtKeypad);
        size_t used = std::strlen(info.szTouchUIMode);
        std::snprintf(info.szTouchUIMode + used, sizeof info.szTouchUIMode - used, ", %d", info.bExtKeypad);
        OEMC_knlSetSystemOperation("TOUCHEXTKEYPAD", 0);
        OEMC_knlGetSystemOperation("TOUCHEXTKEYPAD", &info.bExtKeypad);
    }
    if (OEMC_knlGetSystemOperation("DOUBLECLICK_DISABLE", &info.bDoubleClickDisable) == 0)
        std::snprintf(info.szDoubleClick, sizeof info.szDoubleClick, "%d", info.bDoubleClickDisable);
    else
        std::strcpy(info.szDoubleClick, "Error");
    info.nDoubleClickTime = timeWindow;
    // Stored squared; a distance of 5 becomes 25.
    info.nDoubleClickDistance = distance * distance;
    // This platform reports no touch support whatever the properties said.
    info.bTouchSupport = 0;
}
