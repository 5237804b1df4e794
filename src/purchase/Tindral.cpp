#include "purchase/Tindral.h"

#include "purchase/EVURLCache.h"

void Tindral::load() { EVURLCache::activate(); }

std::string Tindral::getVersion() { return "2.10.6"; }
