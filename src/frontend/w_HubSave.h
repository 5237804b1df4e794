// Per-user save folders and the hub save glue.
#pragma once
#include <cstdint>

// Loads the user key, derives the per-user save folder and creates it.
int32_t HubSave_ProcessInitialize();
