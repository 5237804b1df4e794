// Least form until this module lands.
#include "online/Network.h"

#include "host/host_trace.h"

void Network_Disonnect() {}
// Least form: the request is recorded; nothing connects.
void Network_Connect(int32_t command) { host::trace("Network_Connect", command); }
// Least form: never connected.
int32_t Network_GetState() { return 0; }
// Least form: recorded only.
void Network_SetNextState(int32_t page) { host::trace("Network_SetNextState", page); }
// Least form: recorded only.
void Network_SendData(int32_t command, int32_t group) { host::trace("Network_SendData", command, group); }
