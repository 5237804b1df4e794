// The shop-server connection.
#pragma once
#include <cstdint>

// Closes the shop-server connection; safe in any state.
void Network_Disonnect();
// Opens the shop-server connection and sends the command once connected.
void Network_Connect(int32_t command);
// 0 closed, 1 connecting, 2 connected.
int32_t Network_GetState();
// The game-menu page to open when the exchange ends (10 the gem shop).
void Network_SetNextState(int32_t page);
// Sends a shop command; group -1 for none.
void Network_SendData(int32_t command, int32_t group);
