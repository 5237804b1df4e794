// Least form until the sockets land.
#include "platform/RZ_net.h"

int32_t RZ_netSocketConnect(RZ_NetSocket*, uint32_t, uint16_t, RZ_NetSocketCallback, void*) {
    return RZ_ERR_NOT_SUPPORTED;
}
