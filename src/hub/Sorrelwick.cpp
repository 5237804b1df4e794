/*
 * Forwards the version probe to QuorSocial's SDK version text.
 */
#include "hub/Sorrelwick.h"

#include "hub/QuorSocial.h"

std::string Sorrelwick::getVersion() { return QuorSocial::getSDKVersion(); }
