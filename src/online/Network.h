// The shop-server connection.
#pragma once
#include <cstdint>

// Closes the shop-server connection; safe in any state.
void Network_Disonnect();
