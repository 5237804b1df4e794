// Least form until this module lands.
#include "touch/w_Portrait.h"

GRPIIMAGE gImgPortrait;
