// The generated C++ source of the image units' location tables and atlas file names, and the
// writing of every atlas file into the bundle folder.
#pragma once
#include <string>

#include "bundle/bundle_atlas.h"

namespace bundle {

// The name of the generated source and of the header it implements.
inline constexpr const char* kGraphicInfoSource = "w_Graphic_Info_tables.cpp";
inline constexpr const char* kGraphicInfoHeader = "graphics/w_Graphic_Info.h";

// The source text: gImgUIFileName and one IMGLOC array per unit with a table, rows in part order.
std::string graphic_info_source(const AtlasSet& set);
// Every file of the atlases, by bundle name: unit PNGs, piece-table PNGs, piece files, pictures.
std::map<std::string, Bytes> atlas_files(const AtlasSet& set);
// Builds the set from data_dir, writes its files into bundle_dir and the source into
// generated_dir (rewritten only when its text changes); false with the message on a fault.
bool run_atlas_builder(const std::string& data_dir, const std::string& bundle_dir, const std::string& generated_dir,
                       std::string& error);

}  // namespace bundle
