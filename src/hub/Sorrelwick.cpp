// Least form until the hub platform lands.
#include "hub/Sorrelwick.h"

std::string Sorrelwick::getVersion() { return "2.5.0"; }
