// Least form until the push module lands.
#include "purchase/TokenSenderDelegate.h"

std::string TokenSenderDelegate::getVersion() { return "3.2.5"; }
