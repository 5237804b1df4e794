// The sample bundle the build made from data/, loaded the way the init state loads it.
#pragma once
#include <string>

#include "support/bundle_images.h"

namespace testsupport {

// Creates the sprite pools and every pack's groups, as the staged loader does once the file
// pack is loaded; 1 on success.
int CreateSpriteSystem();

// With the pool created and the paths on the sample bundle: the game data tables and the texts of
// the device language; true on success.
bool LoadSampleData();
// LoadSampleData unless the tables are loaded, then the install of the packs into Documents, the file pack and the sprite
// pools; true on success, else false with the loader's message in *error.
bool InstallSamplePacks(std::string* error);
// InstallSamplePacks, then the game's text font from the installed packs; true on success.
bool InstallSamplePacksAndFont(std::string* error);

}  // namespace testsupport
