// Least form until the purchase module lands.
#include "purchase/InAppData.h"

std::string InAppData::getVersion() { return "2.12.3"; }
