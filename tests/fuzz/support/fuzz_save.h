// The save targets' world: the game's systems over the sample bundle in a home folder of the
// process's own, opened once; the user's key and folder; a fresh game before every input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport {

// Opens the world on first use (aborting when it cannot), then resets the game as a resume does.
void FreshSaveWorld();
// Writes an image to the slot's file scrambled with the user's key, with a valid trailer.
void PutSlotImage(int slot, const uint8_t* data, size_t size);
// Used records of the character and item pools.
int UsedCharacters();
int UsedItems();

}  // namespace fuzzsupport
