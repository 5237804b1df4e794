/*
 * Converts XML property lists to and from jansson values. Reading parses the whole text with
 * tinyxml2, requires a plist root holding exactly one element, and walks it recursively with
 * value_of. value_of builds one new JSON value per element and gives up with null on the first bad
 * element, releasing whatever it had built so far. Writing walks a JSON value with write_value
 * into one string, indented by one tab per nesting level, with texts escaped through escape_into.
 * Any value the writer cannot express makes the whole result nothing. The file functions only add
 * reading the bytes, or the replace through file_replace.
 */
#include "host/host_plist.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/host_file.h"

namespace host {
namespace {

using tinyxml2::XMLElement;

// An element with no text, such as <string/> or <integer/>, reads as the empty text, so callers
// never get null.
const char* text_of(const XMLElement* e) {
    const char* t = e->GetText();
    return t ? t : "";
}

bool parse_integer(const char* t, json_int_t* out) {
    const char* p = t;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    // strtoll alone would read an empty text, a lone sign or "x" as 0 with no error. Requiring a
    // digit right after the optional sign refuses them.
    const char* digits = (*p == '-' || *p == '+') ? p + 1 : p;
    if (*digits < '0' || *digits > '9') return false;
    // strtoll sets errno only on overflow, so clearing it first keeps a leftover ERANGE from
    // rejecting a good number. Example: "9223372036854775808" sets ERANGE and is refused.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(p, &end, 10);
    if (errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    // Only trailing white space may follow the digits, so "12abc" and "1.5" are refused.
    if (*end != '\0') return false;
    *out = static_cast<json_int_t>(v);
    return true;
}

bool parse_real(const char* t, double* out) {
    if (*t == '\0') return false;
    char* end = nullptr;
    const double v = std::strtod(t, &end);
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    // strtod accepts "nan", "inf" and "1e999" (which gives infinity), and isfinite turns each of
    // them away.
    if (*end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

json_t* value_of(const XMLElement* e, int depth) {
    // The body of the plist has depth 1, so the 65th nested level is the first one refused;
    // unknown element names fall through to null at the end.
    if (depth > kPlistMaxDepth) return nullptr;
    const char* name = e->Name();
    if (std::strcmp(name, "string") == 0) {
        const char* t = text_of(e);
        return json_stringn(t, std::strlen(t));  // null for text that is not UTF-8
    }
    if (std::strcmp(name, "integer") == 0) {
        json_int_t v = 0;
        return parse_integer(text_of(e), &v) ? json_integer(v) : nullptr;
    }
    if (std::strcmp(name, "real") == 0) {
        double v = 0;
        return parse_real(text_of(e), &v) ? json_real(v) : nullptr;
    }
    if (std::strcmp(name, "true") == 0) return json_true();
    if (std::strcmp(name, "false") == 0) return json_false();
    if (std::strcmp(name, "array") == 0) {
        json_t* array = json_array();
        for (const XMLElement* c = e->FirstChildElement(); c != nullptr; c = c->NextSiblingElement()) {
            json_t* item = value_of(c, depth + 1);
            // A failing child drops the whole array; the decref also frees the items already
            // appended.
            if (item == nullptr || json_array_append_new(array, item) != 0) {
                json_decref(array);
                return nullptr;
            }
        }
        return array;
    }
    if (std::strcmp(name, "dict") == 0) {
        json_t* dict = json_object();
        // Children are read in pairs, a key and then its value. Setting k = v moves the loop past
        // the value, so the next step lands on the following key. An odd count, or a first element
        // that is not <key>, fails the whole dictionary.
        for (const XMLElement* k = e->FirstChildElement(); k != nullptr; k = k->NextSiblingElement()) {
            const XMLElement* v = k->NextSiblingElement();
            if (std::strcmp(k->Name(), "key") != 0 || v == nullptr) {
                json_decref(dict);
                return nullptr;
            }
            const char* key = text_of(k);
            json_t* item = value_of(v, depth + 1);
            // A repeated key replaces the earlier entry, so the later value wins.
            if (item == nullptr || json_object_set_new(dict, key, item) != 0) {  // set refuses a key that is not UTF-8
                json_decref(dict);
                return nullptr;
            }
            k = v;
        }
        return dict;
    }
    return nullptr;
}

// Text as element content: markup characters and every control character as references, and a
// text of white space only written wholly as references (the reader drops white-space-only
// content). False for a zero byte, which XML cannot hold.
bool escape_into(std::string& out, const char* text, size_t length) {
    // Whether a space is written as a reference depends on the whole text, so blankness is found
    // before anything is written. Example: " " becomes "&#32;", while " a " keeps its spaces.
    bool blank = true;
    for (size_t i = 0; i < length; ++i)
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\n' && text[i] != '\r') blank = false;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // On a zero byte, out holds a partial write; plist_serialize then discards the whole text.
        if (c == 0) return false;
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c < 0x20 || (blank && c == ' ')) out += "&#" + std::to_string(c) + ";";
        else out += static_cast<char>(c);
    }
    return true;
}

bool write_value(std::string& out, const json_t* v, int depth) {
    if (depth > kPlistMaxDepth) return false;
    // The top value has depth 1 and no indent; each deeper level adds one tab.
    const std::string indent(static_cast<size_t>(depth - 1), '\t');
    switch (json_typeof(v)) {
    case JSON_OBJECT: {
        out += indent + "<dict>\n";
        const char* key;
        json_t* item;
        // The foreach macro needs a non-const pointer; the loop only reads.
        json_object_foreach(const_cast<json_t*>(v), key, item) {
            out += indent + "\t<key>";
            if (!escape_into(out, key, std::strlen(key))) return false;
            out += "</key>\n";
            if (!write_value(out, item, depth + 1)) return false;
        }
        out += indent + "</dict>\n";
        return true;
    }
    case JSON_ARRAY: {
        out += indent + "<array>\n";
        for (size_t i = 0; i < json_array_size(v); ++i)
            if (!write_value(out, json_array_get(v, i), depth + 1)) return false;
        out += indent + "</array>\n";
        return true;
    }
    case JSON_STRING:
        out += indent + "<string>";
        if (!escape_into(out, json_string_value(v), json_string_length(v))) return false;
        out += "</string>\n";
        return true;
    case JSON_INTEGER:
        out += indent + "<integer>" + std::to_string(static_cast<long long>(json_integer_value(v))) + "</integer>\n";
        return true;
    case JSON_REAL: {
        const double d = json_real_value(v);
        if (!std::isfinite(d)) return false;
        char buf[40];
        // Seventeen significant digits are enough for strtod to give back the same double, so 0.1
        // is written as 0.10000000000000001.
        std::snprintf(buf, sizeof buf, "%.17g", d);
        out += indent + "<real>" + buf + "</real>\n";
        return true;
    }
    case JSON_TRUE: out += indent + "<true/>\n"; return true;
    case JSON_FALSE: out += indent + "<false/>\n"; return true;
    // JSON null has no property-list form, so the whole document fails.
    case JSON_NULL: return false;
    }
    return false;
}

}  // namespace

json_t* plist_parse(const char* xml, size_t size) {
    if (xml == nullptr || size == 0) return nullptr;
    tinyxml2::XMLDocument doc;
    // The size is passed on, so the text need not end in a zero byte.
    if (doc.Parse(xml, size) != tinyxml2::XML_SUCCESS) return nullptr;
    const XMLElement* root = doc.RootElement();
    if (root == nullptr || std::strcmp(root->Name(), "plist") != 0) return nullptr;
    const XMLElement* body = root->FirstChildElement();
    // Exactly one value is allowed: an empty <plist> or two top-level elements is refused.
    if (body == nullptr || body->NextSiblingElement() != nullptr) return nullptr;
    return value_of(body, 1);
}

std::optional<std::string> plist_serialize(const json_t* value) {
    if (value == nullptr) return std::nullopt;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    // Only the body comes from write_value; on failure the text built so far is thrown away.
    if (!write_value(out, value, 1)) return std::nullopt;
    out += "</plist>\n";
    return out;
}

json_t* plist_load_file(const std::string& path) {
    if (path.empty()) return nullptr;
    // Binary mode hands the bytes to the parser unchanged; an empty file gives size 0, which
    // plist_parse refuses.
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    return plist_parse(text.data(), text.size());
}

bool plist_save_file(const std::string& path, const json_t* value) {
    const std::optional<std::string> text = plist_serialize(value);
    // Neither a value that cannot be written nor an empty path reaches file_replace, so the
    // existing file is left untouched.
    if (!text || path.empty()) return false;
    return file_replace(path, text->data(), text->size());
}

}  // namespace host
