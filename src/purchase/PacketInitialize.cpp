#include "purchase/PacketInitialize.h"
