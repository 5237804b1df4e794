// Least form until this module lands.
#include "engine/i_appinfo.h"

#include "engine/i_file.h"
#include "platform/RZ_kernel.h"

uint16_t APPINFO_nTimer = 0;
void APPINFO_Initialize() { APPINFO_nTimer = 66; }
int32_t APPINFO_GetKeyType() { return 0; }
int32_t GMAELOADER_DownLoadCheck() { return FILE_IsExist("agree.dat") ? 1 : 0; }

// Least form of the unique item ids: the user code stays 0.
uint32_t ITEMUID_nUserCode = 0;
uint32_t ITEMUID_nTime = 0;
int16_t ITEMUID_nIndex = 0;

uint64_t APPINFO_AllocateItemUID() {
    const uint64_t ms = static_cast<uint64_t>(RZ_knlCurrentTime());
    const uint32_t minute = static_cast<uint32_t>(ms / 60000 - 20750400);
    if (minute != ITEMUID_nTime) {
        ITEMUID_nTime = minute;
        ITEMUID_nIndex = static_cast<int16_t>(ms / 1000 % 60);
    } else if (++ITEMUID_nIndex > 1023) {
        ITEMUID_nIndex = 0;
    }
    return APPINFO_GetItemUID();
}

uint64_t APPINFO_GetItemUID() {
    return (static_cast<uint64_t>(ITEMUID_nUserCode) << 32) | (static_cast<uint64_t>(ITEMUID_nIndex & 0x3FF) << 22) |
           (ITEMUID_nTime & 0x3FFFFFu);
}
