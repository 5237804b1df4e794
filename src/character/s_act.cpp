// Least form until this module lands.
#include "character/s_act.h"

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "host/host_trace.h"

void ACTPOOL_FreeList(ACT* head) { host::trace("ACTPOOL_FreeList", head != nullptr); }
void ACTSYSTEM_Create() {}
void ACTPOOL_Initialize() {}
void ACTTRANSSYSTEM_Initialize() {}

// Least form until this module lands.
const uint8_t* ACTDATA_GetActUnit(const uint8_t* act, int32_t i) {
    if (act == nullptr || i < 0 || i >= static_cast<int32_t>(MEM_ReadUint8(act + 18))) return nullptr;
    return EXCELDATA_GetRowSized(EXCELDATA_ACTUNITBASE, static_cast<int32_t>(MEM_ReadUint16(act + 16)) + i, 10);
}

// Least form until this module lands.
int32_t CHAR_GetDefaultMagicDamage(CHARACTER* ch) {
    const int64_t mean =
        (static_cast<int64_t>(CHAR_GetAttr(ch, CHAR_ATTR_MIN_DAMAGE)) + CHAR_GetAttr(ch, CHAR_ATTR_MAX_DAMAGE)) / 2;
    return static_cast<int32_t>(static_cast<uint32_t>(CHAR_GetAttr(ch, 13)) + static_cast<uint32_t>(mean));
}
// Least form until this module lands.
void ACTTRANSSYSTEM_Process() { host::trace("ACTTRANSSYSTEM_Process"); }
void ACTTRANSSYSTEM_Draw() { host::trace("ACTTRANSSYSTEM_Draw"); }
void CHAR_ProcessAction(CHARACTER* ch) { host::trace("CHAR_ProcessAction", ch != nullptr ? ch->nDataID : -1); }
