/*
 * Builds the output bundle from a data folder and writes it out. build_bundle reads bundle.json,
 * packs the tables into the game file, adds the text tables, the listed files, the optional
 * property lists and the string tables, and then runs the cross-checks on the finished Bundle.
 * Every file goes through add_file, which rejects a second file of the same name and records its
 * container, so the checks can look files up by name. run_bundle_builder turns any failure into an
 * error string, and writes nothing if building fails.
 */
#include "bundle/bundle_build.h"

#include <algorithm>
#include <filesystem>

#include "bundle/bundle_error.h"
#include "bundle/bundle_folder.h"
#include "bundle/bundle_json.h"
#include "bundle/bundle_map.h"

namespace bundle {

namespace {

// Gives the error prefix for a table, e.g. "x.json: table 3 NAME".
std::string table_where(const Table& t) { return t.path + ": table " + std::to_string(t.index) + " " + t.name; }

// Stores data wrapped in container c under name, preceded by unread zero bytes. The container is
// recorded separately so check_install can compare it with what the installer rows ask for.
void add_file(Bundle& b, const std::string& name, const Bytes& data, Container c, const std::string& where,
              std::size_t unread = 0) {
    if (b.files.count(name) != 0) throw BundleError(where + ": bundle file " + name + " is made twice");
    // The zero bytes come before the wrapped data, so a reader must skip them before unwrapping.
    Bytes stored(unread, 0);
    const Bytes wrapped = wrap(data, c);
    stored.insert(stored.end(), wrapped.begin(), wrapped.end());
    b.files[name] = std::move(stored);
    b.containers[name] = c;
}

// A source path inside the data folder.
std::string data_source(json_t* item, const std::string& where, const std::string& data_dir) {
    // Rejects empty and absolute paths and any path containing "..", even inside a name such as
    // "a..b", so the joined path cannot climb out of data_dir.
    const std::string source = required_string(item, "source", where);
    if (source.empty() || source[0] == '/' || source.find("..") != std::string::npos) {
        throw BundleError(where + ": 'source' must be a path inside the data folder");
    }
    return data_dir + "/" + source;
}

// Handles each object of the optional "files" array. "make" picks how the bytes are produced, and
// "container" how they are wrapped.
void add_listed_files(Bundle& b, json_t* root, const std::string& path, const std::string& data_dir) {
    json_t* files = json_object_get(root, "files");
    if (files == nullptr) return;
    if (!json_is_array(files)) throw BundleError(path + ": 'files' must be an array");
    std::size_t i;
    json_t* item;
    json_array_foreach(files, i, item) {
        const std::string where = path + ": files[" + std::to_string(i) + "]";
        if (!json_is_object(item)) throw BundleError(where + ": must be an object");
        check_keys(item, {"file", "make", "container", "source"}, where);
        const std::string file = required_string(item, "file", where);
        // The name must not be empty, contain a slash or start with a dot, so it stays one entry
        // at the bundle's top level.
        if (file.empty() || file.find('/') != std::string::npos || file[0] == '.') {
            throw BundleError(where + ": 'file' must be a plain file name");
        }
        const std::string make = required_string(item, "make", where);
        const Container c = container_from_name(required_string(item, "container", where), where);
        // "folder": the folder "source" of data/ lands in the bundle as the folder "file", each
        // file as it is.
        if (make == "folder") {
            if (c != Container::Raw) throw BundleError(where + ": a folder is copied in the raw container");
            // Each copied file is named "file/relative path", so write_bundle later has to create
            // the subfolders.
            for (const auto& [path, bytes] : load_folder_copy(data_source(item, where, data_dir), where))
                add_file(b, file + "/" + path, bytes, Container::Raw, where);
            continue;
        }
        Bytes data;
        std::size_t unread = 0;
        const bool has_source = json_object_get(item, "source") != nullptr;
        // A sprite pack with a source is built and also kept in sprite_packs for the listing.
        // Without a source an empty pack is stored instead.
        if (make == "sprite_pack" && has_source) {
            BuiltSpritePack built = load_sprite_pack_source(data_source(item, where, data_dir));
            data = built.pack;
            b.sprite_packs[file] = std::move(built);
        } else if (make == "sprite_pack") {
            data = empty_sprite_pack();
        } else if (make == "maps") {
            // The map file is read only behind its unread header and only as an LZMA container.
            if (c != Container::Lzma) throw BundleError(where + ": maps are stored in the lzma container");
            // The loaded maps stay in b.maps, because check_maps later validates their ids against
            // the tables.
            b.maps = load_map_folder(data_source(item, where, data_dir));
            data = map_directory(b.maps);
            // The directory is stored behind kMapHeaderBytes zero bytes (see add_file).
            unread = kMapHeaderBytes;
        } else if (make == "sound_project") {
            // The project's waves are added as raw files under their own paths before the project
            // text itself. A wave path that clashes with another file stops the build.
            BuiltSoundProject built = load_sound_project_source(data_source(item, where, data_dir));
            data.assign(built.text.begin(), built.text.end());
            for (const auto& [path, wave] : built.waves) add_file(b, path, wave, Container::Raw, where);
            b.sound_projects[file] = std::move(built);
        } else {
            throw BundleError(where + ": unknown 'make' value '" + make + "' (sprite_pack, maps, sound_project)");
        }
        add_file(b, file, data, c, where, unread);
    }
}

// Every map has its MAPINFOBASE row, and every NPC and monster it places has its row.
void check_maps(const Bundle& b) {
    // at() throws if any of the three tables is missing. The bounds below compare ids with row
    // counts, e.g. with 10 map rows, map ids 0 to 9 pass.
    const std::uint32_t map_rows = b.tables.at(kMapInfoTable).count;
    const std::uint32_t npc_rows = b.tables.at(kNPCInfoTable).count;
    const std::uint32_t monster_rows = b.tables.at(kMonsterTable).count;
    for (const MapSource& m : b.maps) {
        const std::string where = m.path + ": map " + std::to_string(m.id) + " " + m.name;
        if (static_cast<std::uint32_t>(m.id) >= map_rows) {
            throw BundleError(where + ": MAPINFOBASE has no row " + std::to_string(m.id));
        }
        for (const MapEntry& e : m.entries) {
            // Only NPC and monster entries refer to rows. Entries of other kinds are not checked.
            const bool npc = e.kind == MapEntryKind::NPC, monster = e.kind == MapEntryKind::Monster;
            if ((npc && static_cast<std::uint32_t>(e.value) >= npc_rows) ||
                (monster && static_cast<std::uint32_t>(e.value) >= monster_rows)) {
                throw BundleError(where + ": " + (npc ? "NPCINFOBASE" : "MONDATABASE") + " has no row " +
                                  std::to_string(e.value) + " for the entry at (" + std::to_string(e.x) + ", " +
                                  std::to_string(e.y) + ")");
            }
        }
    }
}

// Escapes text for an XML element body. "a&b<c" becomes "a&amp;b&lt;c". Any byte below 0x20,
// including tab and newline, is rejected rather than escaped. Bytes of 0x80 and above pass
// unchanged.
std::string xml_text(const std::string& s, const std::string& where) {
    std::string out;
    for (char c : s) {
        if (static_cast<unsigned char>(c) < 0x20) throw BundleError(where + ": control characters are not allowed");
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

// The bundle's information (identifier and version) as the property list the platform reads.
void add_info(Bundle& b, json_t* root, const std::string& path) {
    // "info" is optional. Without it no property list is written.
    json_t* info = json_object_get(root, "info");
    if (info == nullptr) return;
    const std::string where = path + ": info";
    if (!json_is_object(info)) throw BundleError(where + ": must be an object");
    check_keys(info, {"identifier", "version", "social_app_id"}, where);
    const std::string identifier = required_string(info, "identifier", where);
    const std::string version = required_string(info, "version", where);
    if (identifier.empty() || version.empty()) throw BundleError(where + ": identifier and version must not be empty");
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                       "\t<key>CFBundleIdentifier</key>\n\t<string>" + xml_text(identifier, where) + "</string>\n"
                       "\t<key>CFBundleVersion</key>\n\t<string>" + xml_text(version, where) + "</string>\n";
    // The first social service's application id: the service counts as configured.
    if (json_object_get(info, "social_app_id")) {
        const std::string app_id = required_string(info, "social_app_id", where);
        text += "\t<key>" + std::string(kSocialAppIdKey) + "</key>\n\t<string>" + xml_text(app_id, where) + "</string>\n";
    }
    text += "</dict>\n</plist>\n";
    add_file(b, kInfoFile, Bytes(text.begin(), text.end()), Container::Raw, where);
}

// The second social service's configuration list, from the "signin_config" object of
// bundle.json: {"client_id": "..."} becomes a property list with its CLIENT_ID.
void add_signin_config(Bundle& b, json_t* root, const std::string& path) {
    // "signin_config" is optional, like "info", and must hold only a non-empty client_id.
    json_t* config = json_object_get(root, "signin_config");
    if (config == nullptr) return;
    const std::string where = path + ": signin_config";
    if (!json_is_object(config)) throw BundleError(where + ": must be an object");
    check_keys(config, {"client_id"}, where);
    const std::string client_id = required_string(config, "client_id", where);
    if (client_id.empty()) throw BundleError(where + ": client_id must not be empty");
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                             "\t<key>CLIENT_ID</key>\n\t<string>" + xml_text(client_id, where) + "</string>\n"
                             "</dict>\n</plist>\n";
    add_file(b, kSigninConfigFile, Bytes(text.begin(), text.end()), Container::Raw, where);
}

// The string tables of strings/: each NAME.json becomes NAME.plist, a dictionary whose keys hold
// arrays of six texts (one per language) or, for a plain text, the text itself.
void add_string_tables(Bundle& b, const std::string& data_dir) {
    const std::filesystem::path folder = std::filesystem::path(data_dir) / "strings";
    // A missing strings folder simply adds no tables.
    if (!std::filesystem::is_directory(folder)) return;
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".json") sources.push_back(entry.path());
    }
    // Sorting makes the order of the files, and so the order of any duplicate-name error,
    // independent of directory listing order.
    std::sort(sources.begin(), sources.end());
    for (const std::filesystem::path& source : sources) {
        const std::string path = source.string();
        JsonPtr root = load_json(path);
        if (!json_is_object(root.get())) throw BundleError(path + ": the source must be a JSON object");
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        const char* key;
        json_t* value;
        json_object_foreach(root.get(), key, value) {
            // A "//" key is skipped and never reaches the output.
            if (std::string(key) == "//") continue;
            const std::string where = path + ": " + key;
            text += "\t<key>" + xml_text(key, where) + "</key>\n";
            if (json_is_string(value)) {
                text += "\t<string>" + xml_text(json_string_value(value), where) + "</string>\n";
                continue;
            }
            // Anything other than a text must be an array of exactly six texts, e.g.
            // ["a","b","c","d","e","f"]. Five or seven entries throw.
            if (!json_is_array(value) || json_array_size(value) != 6)
                throw BundleError(where + ": must be a text or an array of six texts (one per language)");
            text += "\t<array>\n";
            for (size_t i = 0; i < 6; ++i) {
                json_t* item = json_array_get(value, i);
                if (!json_is_string(item)) throw BundleError(where + ": entry " + std::to_string(i) + " is not a text");
                text += "\t\t<string>" + xml_text(json_string_value(item), where) + "</string>\n";
            }
            text += "\t</array>\n";
        }
        text += "</dict>\n</plist>\n";
        // NAME.json becomes NAME.plist. It goes through add_file, so it must not collide with a
        // listed file.
        add_file(b, source.stem().string() + ".plist", Bytes(text.begin(), text.end()), Container::Raw, path);
    }
}

}  // namespace

// Builds a pack with no entries: a 4-byte count of zero, six 2-byte per-kind counts of zero, and a
// 3-byte end mark. The mark's value, 4 + 12 + 3 = 19, equals the pack's total length.
Bytes empty_sprite_pack() {
    Bytes pack;
    put_le(pack, 0, 4);                           // number of entries
    for (int kind = 0; kind < 6; ++kind) put_le(pack, 0, 2);  // entries of each kind
    put_le(pack, 4 + 2 * 6 + 3, 3);              // end mark of the entry table
    return pack;
}

// Order matters. The tables must be loaded before game.dat is made, and all files must be added
// before the checks, because check_install looks files up by name and check_maps and check_sounds
// read the tables, texts, maps and sound projects gathered along the way.
Bundle build_bundle(const std::string& data_dir) {
    Bundle b;
    const std::string config_path = data_dir + "/bundle.json";
    JsonPtr config = load_json(config_path);
    if (!json_is_object(config.get())) throw BundleError(config_path + ": the source must be a JSON object");
    check_keys(config.get(), {"game_container", "files", "info", "signin_config"}, config_path);
    const Container game_container =
        container_from_name(required_string(config.get(), "game_container", config_path), config_path);
    // The game file must be stored plain or lzma; raw is refused.
    if (game_container == Container::Raw) throw BundleError(config_path + ": game.dat needs a plain or lzma container");

    b.tables = load_table_folder(data_dir + "/tables");
    add_file(b, kGameFile, game_image(b.tables), game_container, config_path);

    b.texts = load_text_folder(data_dir + "/text");
    for (const TextTable& t : b.texts) add_file(b, t.file, text_image(t.texts, t.path), t.container, t.path);

    add_listed_files(b, config.get(), config_path, data_dir);
    add_info(b, config.get(), config_path);
    add_signin_config(b, config.get(), config_path);
    add_string_tables(b, data_dir);
    check_install(b);
    check_maps(b);
    check_sounds(b);
    check_quests(b);
    return b;
}

// Checks the install list against the bundle. Each INSTALLBASE row names a file through a 2-byte
// text id into the independent text file. Bit 0 of byte 6 says the file is decompressed, and bit 1
// says it belongs to the pack described by IMAGEFILEBASE.
void check_install(const Bundle& b) {
    const Table& install = b.tables.at(kInstallTable);
    const Table& imagefile = b.tables.at(kImageFileTable);
    // With both tables empty there is nothing to check, even if no text file exists.
    if (install.count == 0 && imagefile.count == 0) return;
    if (install.count > 0 && install.record_size < 7) {
        throw BundleError(table_where(install) + ": the installer reads 7 bytes of each row, the record has " +
                          std::to_string(install.record_size));
    }
    if (imagefile.count > 0 && imagefile.record_size < 3) {
        throw BundleError(table_where(imagefile) + ": the installer reads 3 bytes of each row, the record has " +
                          std::to_string(imagefile.record_size));
    }
    const TextTable* names = nullptr;
    for (const TextTable& t : b.texts) {
        if (t.file == kIndependentTextFile) names = &t;
    }

    std::vector<std::uint32_t> pack_rows;  // INSTALLBASE rows of pack entries 0, 1, ... in walk order
    for (std::uint32_t r = 0; r < install.count; ++r) {
        const std::string where = table_where(install) + ": row " + std::to_string(r);
        const Bytes row = table_row(install, r);
        const std::uint32_t id = static_cast<std::uint32_t>(get_le(row, 0, 2));
        // The id must be a non-empty text. A row naming kSkippedInstallName is then passed over
        // entirely.
        if (names == nullptr || id >= names->texts.size() || names->texts[id].empty()) {
            throw BundleError(where + ": file name text " + std::to_string(id) + " is not in " + kIndependentTextFile);
        }
        const std::string& name = names->texts[id];
        if (name == kSkippedInstallName) continue;
        const bool decompress = (row[6] & 1) != 0;
        const bool in_pack = (row[6] & 2) != 0;
        auto it = b.containers.find(name);
        if (it == b.containers.end()) throw BundleError(where + ": file '" + name + "' is not in the bundle");
        // A row must ask for decompression exactly when the file is stored plain or lzma, not raw.
        if (decompress != (it->second != Container::Raw)) {
            throw BundleError(where + ": file '" + name + "' is stored " + container_name(it->second) +
                              (decompress ? " but the row asks for decompression"
                                          : " but the row does not ask for decompression"));
        }
        if (in_pack) pack_rows.push_back(r);
    }

    // IMAGEFILEBASE needs one row per pack file plus one more. E.g. INSTALLBASE rows 2, 5 and 9
    // marked as packed means 3 pack entries and 4 IMAGEFILEBASE rows.
    if (imagefile.count != pack_rows.size() + 1) {
        throw BundleError(table_where(imagefile) + ": " + std::to_string(imagefile.count) +
                          " rows; the pack takes one entry per row but the last, and INSTALLBASE marks " +
                          std::to_string(pack_rows.size()) + " pack files, so it needs " +
                          std::to_string(pack_rows.size() + 1) + " rows");
    }
    // Byte 2 of IMAGEFILEBASE row k must name the INSTALLBASE row of the k-th packed file, in row
    // order. In the example above, rows 0, 1 and 2 must hold 2, 5 and 9. The last row is not
    // compared.
    for (std::uint32_t k = 0; k < pack_rows.size(); ++k) {
        const std::uint32_t r = table_row(imagefile, k)[2];
        if (r != pack_rows[k]) {
            throw BundleError(table_where(imagefile) + ": row " + std::to_string(k) + ": INSTALLBASE row " +
                              std::to_string(r) + ", but pack entry " + std::to_string(k) +
                              " is INSTALLBASE row " + std::to_string(pack_rows[k]));
        }
    }
}

// Checks that quests of type 3 (NPC tasks) or 4 (defeat) need no more than 255 of anything. Other
// quest types are skipped.
void check_quests(const Bundle& b) {
    const Table& info = b.tables.at(kQuestInfoTable);
    const Table& complete = b.tables.at(kQuestCompleteTable);
    constexpr int kType = 12, kFirstObjective = 23, kObjectiveCount = 25;  // QUESTINFOBASE fields
    constexpr int kNpcTasks = 3, kDefeat = 4, kCounterMax = 255;
    // The check is skipped when the tables are too short to hold the fields read below.
    if (info.count == 0 || info.record_size < kObjectiveCount + 1 || complete.record_size < 4) return;
    for (std::uint32_t q = 0; q < info.count; ++q) {
        const Bytes row = table_row(info, q);
        const int type = row[kType];
        if (type != kNpcTasks && type != kDefeat) continue;
        const std::uint32_t first = static_cast<std::uint32_t>(get_le(row, kFirstObjective, 2));
        const std::uint32_t count = row[kObjectiveCount];
        // Objective rows run from first to first + count - 1, cut off at the table's end. E.g.
        // first 10 with count 3 checks rows 10, 11 and 12, and the 2-byte amount at offset 2 of
        // each row must be at most 255.
        for (std::uint32_t r = first; r < first + count && r < complete.count; ++r) {
            const std::uint64_t need = get_le(table_row(complete, r), 2, 2);
            if (need > kCounterMax) {
                throw BundleError(table_where(complete) + ": row " + std::to_string(r) + ": quest " + std::to_string(q) +
                                  (type == kDefeat ? " needs " + std::to_string(need) + " kills"
                                                   : " needs " + std::to_string(need) + " NPC tasks") +
                                  ", more than the 255 its progress counter holds");
            }
        }
    }
}

// Two checks. First, every row of a table tied to a sound group must name, by text id, an event of
// that group. Second, every map's ambient and music must be a row of the effect and music tables,
// or -1 for none.
void check_sounds(const Bundle& b) {
    const TextTable* names = nullptr;
    for (const TextTable& t : b.texts) {
        if (t.file == kIndependentTextFile) names = &t;
    }
    for (const auto& [file, project] : b.sound_projects) {
        for (const BuiltSoundGroup& g : project.groups) {
            // A negative table index means the group has no table to check.
            if (g.table < 0) continue;
            const Table& table = b.tables.at(static_cast<std::size_t>(g.table));
            if (table.count > 0 && table.record_size < 2) {
                throw BundleError(table_where(table) + ": the sound front end reads a 2-byte name text per row");
            }
            for (std::uint32_t r = 0; r < table.count; ++r) {
                const std::uint32_t id = static_cast<std::uint32_t>(get_le(table_row(table, r), 0, 2));
                const std::string where = table_where(table) + ": row " + std::to_string(r);
                if (names == nullptr || id >= names->texts.size() || names->texts[id].empty()) {
                    throw BundleError(where + ": event name text " + std::to_string(id) + " is not in " +
                                      kIndependentTextFile);
                }
                if (std::find(g.events.begin(), g.events.end(), names->texts[id]) == g.events.end()) {
                    throw BundleError(where + ": event '" + names->texts[id] + "' is not in group " + g.name + " of " +
                                      file);
                }
            }
        }
    }
    const Table& maps = b.tables.at(kMapInfoTable);
    // The map fields read below span bytes 6 to 8, so shorter records skip the check.
    if (maps.record_size < 9) return;
    const std::uint32_t effects = b.tables.at(kSoundEffectTable).count;
    const std::uint32_t musics = b.tables.at(kSoundBgmTable).count;
    for (std::uint32_t r = 0; r < maps.count; ++r) {
        const Bytes row = table_row(maps, r);
        // The fields are read as signed values, so 0xFFFF and 0xFF both become -1, meaning "none".
        // Any other negative value is rejected.
        const int ambient = static_cast<std::int16_t>(get_le(row, 6, 2));
        const int music = static_cast<std::int8_t>(get_le(row, 8, 1));
        const std::string where = table_where(maps) + ": row " + std::to_string(r);
        if (ambient != -1 && (ambient < 0 || static_cast<std::uint32_t>(ambient) >= effects)) {
            throw BundleError(where + ": ambient " + std::to_string(ambient) + " is not a SOUNDEFFECTBASE row");
        }
        if (music != -1 && (music < 0 || static_cast<std::uint32_t>(music) >= musics)) {
            throw BundleError(where + ": music " + std::to_string(music) + " is not a SOUNDBGMBASE row");
        }
    }
}

// Bundle names may contain slashes from folder copies, so each file's parent folder is created
// first. A failure shows up either in ec or as a parent path that is still not a folder.
void write_bundle(const Bundle& b, const std::string& out_dir) {
    for (const auto& [name, bytes] : b.files) {
        const std::filesystem::path target = std::filesystem::path(out_dir) / name;
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec || !std::filesystem::is_directory(target.parent_path())) {
            throw BundleError(target.parent_path().string() + ": cannot make the folder");
        }
        write_file_atomic(target.string(), bytes);
    }
}

std::string sprite_listing(const Bundle& b) {
    std::string out;
    for (const auto& [file, pack] : b.sprite_packs) out += sprite_pack_listing(file, pack) + "\n";
    return out;
}

// Returns true on success. On failure, error holds the message and the function returns false. The
// listing is written only after the bundle has been written, and only when listing_path is not
// empty.
bool run_bundle_builder(const std::string& data_dir, const std::string& out_dir, std::string& error,
                        const std::string& listing_path) {
    try {
        Bundle b = build_bundle(data_dir);
        write_bundle(b, out_dir);
        if (!listing_path.empty()) {
            const std::string text = sprite_listing(b);
            write_file_atomic(listing_path, Bytes(text.begin(), text.end()));
        }
        return true;
    } catch (const BundleError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        // Other standard exceptions, e.g. from the filesystem library, are reported with a prefix
        // so they can be told apart from data errors.
        error = std::string("unexpected failure: ") + e.what();
    }
    return false;
}

}  // namespace bundle
