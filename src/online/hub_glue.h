// The game's glue to the hub platform.
#pragma once
#include <cstdint>

// At shutdown: unpacks a pending cloud restore and uninitialises the hub platform.
void NRV_HubUninitialize();
