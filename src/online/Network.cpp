// Least form until this module lands.
#include "online/Network.h"

void Network_Disonnect() {}
