// Least form until the promotion module lands.
#include "purchase/Tindral.h"

std::string Tindral::getVersion() { return "2.10.6"; }
