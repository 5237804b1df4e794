// Sockets of the platform layer.
#pragma once
#include <cstdint>

#include "platform/RZ_kernel.h"

// Connects a socket to an IPv4 address and port, both in network order.
int32_t RZ_netSocketConnect(RZ_NetSocket* socket, uint32_t address, uint16_t port,
                            RZ_NetSocketCallback callback, void* param);
