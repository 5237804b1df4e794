// The sprite system around the sprite-pack targets: built as the staged loader builds it once
// the installed file pack is loaded, and taken down again with every pool block it held.
#pragma once
#include <string_view>
#include <vector>

namespace fuzzsupport {

// An installed file pack image (complete flag, count, offsets, entries) holding the packs as
// entries 0.. in order.
std::vector<char> FilePackOf(const std::vector<std::string_view>& packs);
// Creates the five pools and the group tables of every pack of the loaded file pack; false when
// the pools cannot be made.
bool CreateSpriteSystem();
// Unloads everything, frees the pools and the group tables and forgets them.
void DestroySpriteSystem();

}  // namespace fuzzsupport
