// Text tables: readable sources keyed by text id, and the text-table image the engine reads.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <jansson.h>

#include "bundle/bundle_bytes.h"
#include "bundle/bundle_container.h"

namespace bundle {

// One text source as written: its own texts and, optionally, the source it falls back to.
struct TextSource {
    std::string path;      // the source file, for messages
    std::string name;      // the source's name: its file name without ".json"
    std::string file;      // the bundle file it becomes, e.g. "memorytext_en.dat"
    Container container = Container::Lzma;
    std::string fallback;  // name of the source whose texts fill the ids this one leaves out
    std::map<std::uint32_t, std::string> texts;
};

// A resolved text table: texts[id] for ids 0 .. count - 1 (ids nobody gave are empty).
struct TextTable {
    std::string path;
    std::string file;
    Container container = Container::Lzma;
    std::vector<std::string> texts;
};

// Reads a parsed text source; throws BundleError naming the file and the text id.
TextSource text_source_from_json(json_t* root, const std::string& path);
// Loads every <name>.json of a folder and resolves the fallbacks; sorted by bundle file name.
std::vector<TextTable> load_text_folder(const std::string& dir);
// Resolves fallbacks of already loaded sources.
std::vector<TextTable> resolve_texts(const std::vector<TextSource>& sources);
// The image of a text table: u32 count, count u24 offsets from the image start, zero-terminated texts.
Bytes text_image(const std::vector<std::string>& texts, const std::string& where);

}  // namespace bundle
