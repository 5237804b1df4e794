// Portraits of the party.
#pragma once
#include <cstdint>

#include "graphics/w_ImageSystem.h"

extern GRPIIMAGE gImgPortrait;  // the portrait image
