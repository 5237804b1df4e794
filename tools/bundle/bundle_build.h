// The whole sample bundle: game.dat, the text tables and the installed data files, from data/.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "bundle/bundle_bytes.h"
#include "bundle/bundle_container.h"
#include "bundle/bundle_map.h"
#include "bundle/bundle_sound.h"
#include "bundle/bundle_sprite_source.h"
#include "bundle/bundle_table.h"
#include "bundle/bundle_text.h"

namespace bundle {

inline constexpr int kImageFileTable = 36;  // IMAGEFILEBASE
inline constexpr int kInstallTable = 82;    // INSTALLBASE
inline constexpr int kMonsterTable = 44;    // MONDATABASE
inline constexpr int kNPCInfoTable = 47;    // NPCINFOBASE
inline constexpr int kMapInfoTable = 53;    // MAPINFOBASE
inline constexpr int kQuestInfoTable = 62;      // QUESTINFOBASE
inline constexpr int kQuestCompleteTable = 64;  // QUESTCOMPLETEBASE
inline constexpr int kSoundEffectTable = 76;  // SOUNDEFFECTBASE
inline constexpr int kSoundBgmTable = 77;     // SOUNDBGMBASE
inline constexpr const char* kGameFile = "game.dat";
inline constexpr const char* kIndependentTextFile = "memorytext_e.dat";
// The bundle's information: identifier and version, from the "info" object of bundle.json.
inline constexpr const char* kInfoFile = "Info.plist";
// The key of the first social service's application id in the information list.
inline constexpr const char* kSocialAppIdKey = "FacebookAppID";
// The second social service's configuration list.
inline constexpr const char* kSigninConfigFile = "GoogleService-Info.plist";
// The name the installer walks past without installing anything.
inline constexpr const char* kSkippedInstallName = "filetext.dat";

struct Bundle {
    std::vector<Table> tables;                    // the 88 tables in index order
    std::vector<TextTable> texts;                 // the text tables, by bundle file name
    std::map<std::string, Bytes> files;           // bundle file name -> stored bytes
    std::map<std::string, Container> containers;  // bundle file name -> how it is stored
    std::map<std::string, BuiltSpritePack> sprite_packs;  // bundle file name -> pack made from a source
    std::vector<MapSource> maps;                  // the maps of map.dat, in id order
    std::map<std::string, BuiltSoundProject> sound_projects;  // bundle file name -> project made from a source
};

// Reads data_dir (bundle.json, tables/, text/) and makes every bundle file in memory; throws
// BundleError naming the source file, table, row and field of the first fault.
Bundle build_bundle(const std::string& data_dir);
// Checks that the installer can walk INSTALLBASE and IMAGEFILEBASE over the bundle's files.
void check_install(const Bundle& b);
// Checks that every row of a sound table names an event of the project group made for it, and
// that the maps' music and ambient rows exist.
void check_sounds(const Bundle& b);
// Checks that every kill and NPC-task objective of a quest needs at most 255: the game counts
// them in one byte each.
void check_quests(const Bundle& b);
// An empty sprite pack: no entries, only the header and the end mark of the entry table.
Bytes empty_sprite_pack();
// Writes every file of the bundle into out_dir (made when missing, with the folders of files
// such as "sound/x.wav"), each replaced atomically.
void write_bundle(const Bundle& b, const std::string& out_dir);
// The kind ranges and named entries of every sprite pack made from a source, file by file.
std::string sprite_listing(const Bundle& b);
// build_bundle and write_bundle, and the sprite listing into listing_path unless it is empty; false
// with the message in error on a fault.
bool run_bundle_builder(const std::string& data_dir, const std::string& out_dir, std::string& error,
                        const std::string& listing_path = "");

}  // namespace bundle
