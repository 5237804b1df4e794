/*
 * Reads text sources, each a JSON object with a bundle file name, a container, an optional
 * fallback source and texts keyed by decimal id, and resolves them into dense TextTables.
 * load_text_folder parses the sorted .json files of a folder and hands them to resolve_texts,
 * which follows each fallback chain. text_image then turns one table's texts into the
 * offset-indexed image.
 */
#include "bundle/bundle_text.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "bundle/bundle_error.h"
#include "bundle/bundle_json.h"

namespace bundle {

namespace {

constexpr std::uint32_t kMaxTextId = 0xFFFF;  // table rows carry 16-bit text ids
constexpr std::size_t kMaxU24 = 0xFFFFFF;

// Accepts only plain decimal without leading zeros ("0" passes, "07" fails), so two keys never
// name one id. The limit is checked before each digit is added, which keeps v small; "65536" fails
// after the loop.
bool parse_id(const char* key, std::uint32_t& id) {
    if (key[0] == '\0' || (key[0] == '0' && key[1] != '\0')) return false;
    std::uint64_t v = 0;
    for (const char* p = key; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9' || v > kMaxTextId) return false;
        v = v * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (v > kMaxTextId) return false;
    id = static_cast<std::uint32_t>(v);
    return true;
}

}  // namespace

TextSource text_source_from_json(json_t* root, const std::string& path) {
    if (!json_is_object(root)) throw BundleError(path + ": the source must be a JSON object");
    check_keys(root, {"file", "container", "fallback", "texts"}, path);
    TextSource s;
    s.path = path;
    // The stem is the name other sources give as their fallback.
    s.name = std::filesystem::path(path).stem().string();
    s.file = required_string(root, "file", path);
    if (s.file.empty() || s.file.find('/') != std::string::npos || s.file[0] == '.') {
        throw BundleError(path + ": 'file' must be a plain file name");
    }
    s.container = container_from_name(required_string(root, "container", path), path);
    if (s.container == Container::Raw) throw BundleError(path + ": a text table needs a plain or lzma container");
    if (json_object_get(root, "fallback") != nullptr) s.fallback = required_string(root, "fallback", path);

    json_t* texts = json_object_get(root, "texts");
    if (texts == nullptr || !json_is_object(texts)) throw BundleError(path + ": 'texts' must be an object");
    const char* key;
    json_t* value;
    json_object_foreach(texts, key, value) {
        if (std::string(key) == kCommentKey) continue;
        std::uint32_t id = 0;
        if (!parse_id(key, id)) {
            throw BundleError(path + ": text id '" + key + "' is not a number 0.." + std::to_string(kMaxTextId));
        }
        if (!json_is_string(value)) throw BundleError(path + ": text " + key + ": not a string");
        s.texts[id] = json_string_value(value);
    }
    return s;
}

std::vector<TextTable> resolve_texts(const std::vector<TextSource>& sources) {
    std::vector<TextTable> tables;
    std::set<std::string> files;
    for (const TextSource& s : sources) {
        if (!files.insert(s.file).second) throw BundleError(s.path + ": bundle file " + s.file + " is made twice");
        // Own texts first, then each fallback in turn fills what is still missing.
        std::map<std::uint32_t, std::string> merged = s.texts;
        std::set<std::string> visited{s.name};
        std::string next = s.fallback;
        while (!next.empty()) {
            // The visited set starts with the source itself, so a chain that comes back to it
            // counts as a loop.
            if (!visited.insert(next).second) throw BundleError(s.path + ": fallback loop through '" + next + "'");
            auto it = std::find_if(sources.begin(), sources.end(), [&](const TextSource& o) { return o.name == next; });
            if (it == sources.end()) throw BundleError(s.path + ": fallback '" + next + "' has no source");
            // map insert leaves ids already present alone: if de has ids 1 and 3 and falls back to
            // en with 1 and 2, the result keeps de's 1 and 3 and takes en's 2.
            merged.insert(it->texts.begin(), it->texts.end());
            next = it->fallback;
        }
        TextTable t;
        t.path = s.path;
        t.file = s.file;
        t.container = s.container;
        // The vector runs to the highest id, so ids 0 and 5 give six entries with 1..4 empty; no
        // texts at all give an empty table.
        if (!merged.empty()) t.texts.resize(merged.rbegin()->first + 1);
        for (auto& [id, text] : merged) t.texts[id] = text;
        tables.push_back(std::move(t));
    }
    // Output is ordered by bundle file name, whatever the order of the sources.
    std::sort(tables.begin(), tables.end(), [](const TextTable& a, const TextTable& b) { return a.file < b.file; });
    return tables;
}

std::vector<TextTable> load_text_folder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path().string());
    }
    if (ec) throw BundleError(dir + ": cannot list the text sources: " + ec.message());
    std::sort(files.begin(), files.end());
    std::vector<TextSource> sources;
    for (const std::string& f : files) {
        JsonPtr root = load_json(f);
        sources.push_back(text_source_from_json(root.get(), f));
    }
    return resolve_texts(sources);
}

// Offsets count from the image start: texts {"ab", ""} give offsets 10 and 13 and a 14-byte image.
// Each text's start offset is checked before it is written.
Bytes text_image(const std::vector<std::string>& texts, const std::string& where) {
    Bytes image;
    put_le(image, texts.size(), 4);
    std::size_t offset = 4 + 3 * texts.size();
    for (const std::string& t : texts) {
        if (offset > kMaxU24) throw BundleError(where + ": the texts grow past the 24-bit offset range");
        put_le(image, offset, 3);
        // The +1 is the zero byte appended after each text below.
        offset += t.size() + 1;
    }
    for (const std::string& t : texts) {
        image.insert(image.end(), t.begin(), t.end());
        image.push_back(0);
    }
    return image;
}

}  // namespace bundle
