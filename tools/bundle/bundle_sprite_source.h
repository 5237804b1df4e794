// Readable sources of sprite packs (data/sprites/*.json): palettes, drawn sprites, generated
// characters and effects, costumes, frames, animations, palette groups and palette entries, laid
// out at dense ids and written as a pack.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <jansson.h>

#include "bundle/bundle_bytes.h"
#include "bundle/bundle_sprite.h"

namespace bundle {

// A named entry of a built pack.
struct ListedEntry {
    EntryKind kind = EntryKind::Sprite;
    std::uint32_t id = 0;
    std::string name;
};

struct BuiltSpritePack {
    std::string path;                                  // the source, for messages
    Bytes pack;                                        // the pack file's bytes
    std::array<std::uint32_t, kEntryKindCount> counts{};
    std::vector<ListedEntry> entries;                  // named entries in id order (fillers left out)
    // The id of a named entry; throws BundleError when the pack has no entry of that name and kind.
    std::uint32_t id_of(EntryKind kind, const std::string& name) const;
};

// Builds a pack from a parsed source; throws BundleError naming the file, the entry and the field.
BuiltSpritePack sprite_pack_from_json(json_t* root, const std::string& path);
// Loads and builds one source file.
BuiltSpritePack load_sprite_pack_source(const std::string& path);
// A readable list of a pack's kind ranges and named entries, headed by the bundle file's name.
std::string sprite_pack_listing(const std::string& file, const BuiltSpritePack& p);

}  // namespace bundle
