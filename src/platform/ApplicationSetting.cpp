#include "platform/ApplicationSetting.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "host/host_bundle.h"
#include "host/host_file.h"
#include "host/host_text.h"
#include "platform/RZ_crypto.h"
#include "platform/RZ_helper.h"
#include "platform/RZ_kernel.h"
#include "platform/RZ_types.h"
#include "shell/ApplicationHelper.h"

namespace {

constexpr const char* kRoot = "malvikapp";
constexpr const char* kApplicationId = "APPLICATIONID";
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";

// ---- Characters ----

// Decodes the UTF-8 character at p (before end) into *cp; its length, or 0 for bytes that are not
// one (a stray or missing continuation byte, an overlong form, a surrogate, above U+10FFFF).
size_t utf8_decode(const char* p, const char* end, char32_t* cp) {
    if (p >= end) return 0;
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    size_t len;
    char32_t v, min;
    if ((c & 0xE0) == 0xC0) { len = 2; v = c & 0x1F; min = 0x80; }
    else if ((c & 0xF0) == 0xE0) { len = 3; v = c & 0x0F; min = 0x800; }
    else if ((c & 0xF8) == 0xF0) { len = 4; v = c & 0x07; min = 0x10000; }
    else return 0;
    if (static_cast<size_t>(end - p) < len) return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char b = static_cast<unsigned char>(p[k]);
        if ((b & 0xC0) != 0x80) return 0;
        v = (v << 6) | (b & 0x3F);
    }
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    *cp = v;
    return len;
}

void utf8_append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A character a document may hold as it stands.
bool xml_char(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// A character a reference may stand for: any but NUL. Control characters and U+FFFE/U+FFFF are
// taken here too, so that every value the store holds can be written and read back.
bool referable_char(char32_t c) { return c != 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool name_start_char(char32_t c) {
    return c == ':' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool name_char(char32_t c) {
    return name_start_char(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Element text. Markup is escaped; so is every character a reader would drop or change on the
// way back: control characters (the blanks among them: tab, line feed, CR, vertical tab, form
// feed), U+FFFE and U+FFFF, and the spaces of a value made of blanks alone.
std::string escape(const std::string& v) {
    const bool all_blank = !v.empty() && v.find_first_not_of(" \t\n\r\v\f") == std::string::npos;
    const char* p = v.data();
    const char* end = p + v.size();
    std::string out;
    while (p < end) {
        char32_t c = 0;
        size_t n = utf8_decode(p, end, &c);
        if (n == 0) {  // not reached: values are checked as UTF-8 when set
            out += *p++;
            continue;
        }
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c < 0x20 || (all_blank && c == ' ') || c == 0xFFFE || c == 0xFFFF) out += "&#" + std::to_string(c) + ";";
        else out.append(p, n);
        p += n;
    }
    return out;
}

// ---- Reading a document ----

// What the reader hands on, in document order, as it reads.
class XmlEvents {
public:
    virtual void startElement(const std::string& name) = 0;
    virtual void characters(const std::string& text) = 0;
    virtual void endElement(const std::string& name) = 0;

protected:
    ~XmlEvents() = default;
};

// Reads an XML document from start to end and hands each start tag, run of text and end tag to
// the events as soon as it has been read, so that what came before a fault has been taken when
// the fault is met. The document is UTF-8 and carries no document type; text in CDATA sections,
// comments and processing instructions are read over. run() is true for a well-formed document.
class XmlReader {
public:
    XmlReader(const char* data, size_t size, XmlEvents& events) : p_(data), end_(data + size), events_(events) {}

    bool run() {
        if (at("<?xml") && end_ - p_ > 5 && blank(p_[5]) && !declaration()) return false;
        // Before the document element: blanks, comments and processing instructions.
        for (;;) {
            skipBlanks();
            if (p_ == end_) return false;  // no document element
            if (at("<!--")) {
                if (!comment()) return false;
            } else if (at("<?")) {
                if (!instruction()) return false;
            } else if (at("<") && !at("<!") && !at("</")) {
                break;
            } else {
                return false;  // text, a document type or a stray end tag
            }
        }
        if (!startTag()) return false;
        while (!open_.empty()) {
            if (p_ == end_) return false;  // cut off inside an element
            bool ok;
            if (at("</")) ok = endTag();
            else if (at("<!--")) ok = comment();
            else if (at("<![CDATA[")) ok = cdata();
            else if (at("<?")) ok = instruction();
            else if (at("<!")) ok = false;
            else if (at("<")) ok = startTag();
            else ok = text();
            if (!ok) return false;
        }
        // After it: blanks, comments and processing instructions only (a second root is a fault).
        for (;;) {
            skipBlanks();
            if (p_ == end_) return true;
            bool ok;
            if (at("<!--")) ok = comment();
            else if (at("<?")) ok = instruction();
            else ok = false;
            if (!ok) return false;
        }
    }

private:
    bool at(const char* s) const {
        const size_t n = std::strlen(s);
        return static_cast<size_t>(end_ - p_) >= n && std::memcmp(p_, s, n) == 0;
    }
    bool skipBlanks() {
        const char* from = p_;
        while (p_ < end_ && blank(*p_)) ++p_;
        return p_ != from;
    }
    // One character that a document may hold; false at the end or for one it may not.
    bool skipChar() {
        char32_t c = 0;
        const size_t n = utf8_decode(p_, end_, &c);
        if (n == 0 || !xml_char(c)) return false;
        p_ += n;
        return true;
    }
    bool name(std::string* out) {
        const char* from = p_;
        char32_t c = 0;
        size_t n = utf8_decode(p_, end_, &c);
        if (n == 0 || !name_start_char(c)) return false;
        p_ += n;
        while ((n = utf8_decode(p_, end_, &c)) != 0 && name_char(c)) p_ += n;
        out->assign(from, p_);
        return true;
    }
    bool eq() {
        skipBlanks();
        if (!at("=")) return false;
        ++p_;
        skipBlanks();
        return true;
    }
    // A quoted value of the declaration: ASCII letters, digits and ._- only.
    bool declValue(std::string* out) {
        if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) return false;
        const char q = *p_++;
        const char* from = p_;
        while (p_ < end_ && *p_ != q) {
            const char c = *p_;
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
                return false;
            ++p_;
        }
        if (p_ == end_) return false;
        out->assign(from, p_++);
        return true;
    }
    bool declaration() {
        p_ += 5;
        std::string v;
        if (!skipBlanks() || !at("version")) return false;
        p_ += 7;
        if (!eq() || !declValue(&v) || v.size() < 3 || v.compare(0, 2, "1.") != 0 ||
            v.find_first_not_of("0123456789", 2) != std::string::npos)
            return false;
        bool spaced = skipBlanks();
        if (spaced && at("encoding")) {
            p_ += 8;
            // Only UTF-8 documents are read.
            if (!eq() || !declValue(&v) || v.size() != 5 || strncasecmp(v.c_str(), "UTF-8", 5) != 0) return false;
            spaced = skipBlanks();
        }
        if (spaced && at("standalone")) {
            p_ += 10;
            if (!eq() || !declValue(&v) || (v != "yes" && v != "no")) return false;
            skipBlanks();
        }
        if (!at("?>")) return false;
        p_ += 2;
        return true;
    }
    // Steps over characters up to the text end; false when a character is not allowed or the
    // document ends first.
    bool skipUntil(const char* end) {
        while (!at(end)) {
            if (!skipChar()) return false;
        }
        return true;
    }
    bool comment() {
        p_ += 4;
        if (!skipUntil("--") || !at("-->")) return false;  // "--" inside a comment
        p_ += 3;
        return true;
    }
    bool instruction() {
        p_ += 2;
        std::string target;
        if (!name(&target)) return false;
        if (strcasecmp(target.c_str(), "xml") == 0) return false;  // the declaration, out of place
        if (!at("?>") && !skipBlanks()) return false;
        if (!skipUntil("?>")) return false;
        p_ += 2;
        return true;
    }
    bool cdata() {
        p_ += 9;
        if (!skipUntil("]]>")) return false;
        p_ += 3;
        return true;
    }
    // A reference after its "&", appended to out; false for an undefined entity or a bad number.
    bool reference(std::string* out) {
        ++p_;
        if (at("#")) {
            ++p_;
            const bool hex = at("x");
            if (hex) ++p_;
            char32_t v = 0;
            size_t digits = 0;
            for (; p_ < end_ && *p_ != ';'; ++p_, ++digits) {
                const char c = *p_;
                int d;
                if (c >= '0' && c <= '9') d = c - '0';
                else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
                else return false;
                v = v * (hex ? 16 : 10) + static_cast<char32_t>(d);
                if (v > 0x10FFFF) return false;
            }
            if (p_ == end_ || digits == 0 || !referable_char(v)) return false;
            ++p_;
            utf8_append(*out, v);
            return true;
        }
        std::string entity;
        if (!name(&entity) || !at(";")) return false;
        ++p_;
        if (entity == "amp") *out += '&';
        else if (entity == "lt") *out += '<';
        else if (entity == "gt") *out += '>';
        else if (entity == "apos") *out += '\'';
        else if (entity == "quot") *out += '"';
        else return false;  // no document type, so no other entity is defined
        return true;
    }
    bool attributeValue() {
        if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) return false;
        const char q = *p_++;
        std::string ignored;
        while (p_ < end_ && *p_ != q) {
            if (*p_ == '<') return false;
            if (*p_ == '&' ? !reference(&ignored) : !skipChar()) return false;
        }
        if (p_ == end_) return false;
        ++p_;
        return true;
    }
    bool startTag() {
        ++p_;
        std::string element;
        if (!name(&element)) return false;
        std::set<std::string> attributes;
        for (;;) {
            const bool spaced = skipBlanks();
            if (at("/>")) {
                p_ += 2;
                events_.startElement(element);
                events_.endElement(element);
                return true;
            }
            if (at(">")) {
                ++p_;
                events_.startElement(element);
                open_.push_back(std::move(element));
                return true;
            }
            std::string attribute;
            if (!spaced || !name(&attribute) || !eq() || !attributeValue()) return false;
            if (!attributes.insert(std::move(attribute)).second) return false;  // named twice
        }
    }
    bool endTag() {
        p_ += 2;
        std::string element;
        if (!name(&element)) return false;
        skipBlanks();
        if (!at(">") || element != open_.back()) return false;
        ++p_;
        open_.pop_back();
        events_.endElement(element);
        return true;
    }
    // Text up to the next tag: characters and references; line ends come out as line feeds.
    bool text() {
        text_.clear();
        while (p_ < end_ && *p_ != '<') {
            if (*p_ == '&') {
                if (!reference(&text_)) return false;
            } else if (*p_ == '\r') {
                text_ += '\n';
                p_ += (end_ - p_ > 1 && p_[1] == '\n') ? 2 : 1;
            } else {
                if (at("]]>")) return false;
                const char* from = p_;
                if (!skipChar()) return false;
                text_.append(from, p_);
            }
        }
        events_.characters(text_);
        return true;
    }

    const char* p_;
    const char* end_;
    XmlEvents& events_;
    std::vector<std::string> open_;  // the elements open around the reading point, outermost first
    std::string text_;
};

ApplicationSetting* store() { return theApp ? theApp->applicationSetting() : nullptr; }

}  // namespace

// Takes the reader's events the way the store reads its file: an element's characters are
// collected from its start, and its end stores them under its name (saving the file at once);
// the root's start empties the table.
class ApplicationSettingReader final : public XmlEvents {
public:
    explicit ApplicationSettingReader(ApplicationSetting& store) : store_(store) {}
    void startElement(const std::string& name) override {
        if (name == kRoot) {
            store_.conf_.clear();
            return;
        }
        current_.clear();
        collecting_ = true;
    }
    void characters(const std::string& text) override {
        if (collecting_) current_ += text;
    }
    void endElement(const std::string& name) override {
        if (name == kRoot) return;
        store_.setAttribute(name.c_str(), current_.c_str());
        collecting_ = false;
    }

private:
    ApplicationSetting& store_;
    std::string current_;
    bool collecting_ = false;
};

// ---- ApplicationSetting ----

ApplicationSetting::ApplicationSetting() : fileName_("app.conf") {}

bool ApplicationSetting::initialize() {
    load();
    return true;
}

void ApplicationSetting::uninitialize() { save(); }

void ApplicationSetting::setKeyForKey(const char* key) {
    if (key) keyForKey_ = key;
    else keyForKey_.reset();
}

bool ApplicationSetting::isStorableKey(const char* key) {
    if (key == nullptr || *key == 0 || std::strcmp(key, kRoot) == 0) return false;
    const char* p = key;
    const char* end = key + std::strlen(key);
    while (p < end) {
        char32_t c = 0;
        const size_t n = utf8_decode(p, end, &c);
        if (n == 0 || c == ':' || !(p == key ? name_start_char(c) : name_char(c))) return false;
        p += n;
    }
    return true;
}

std::optional<std::string> ApplicationSetting::getAttribute(const char* key) const {
    if (key == nullptr) return std::nullopt;
    auto it = conf_.find(key);
    if (it == conf_.end()) return std::nullopt;
    return it->second;
}

bool ApplicationSetting::setAttribute(const char* key, const char* value) {
    if (key == nullptr || value == nullptr) return false;
    if (!isStorableKey(key) || !host::text_utf8_valid(value)) return false;
    conf_[key] = value;
    return save();
}

bool ApplicationSetting::removeAttribute(const char* key) {
    if (key == nullptr) return false;
    conf_.erase(key);
    return save();
}

std::string ApplicationSetting::fullPath() const { return GetFullPathName(fileName_.c_str(), RZ_AREA_DOCUMENTS); }

std::optional<std::string> ApplicationSetting::makeKey() const {
    if (keyForKey_) return getMD5(keyForKey_->c_str());
    char address[20];
    if (GetMacAddress(address, sizeof address) != 0) return std::nullopt;
    return getMD5(address);
}

std::optional<std::vector<uint8_t>> ApplicationSetting::encode(const std::vector<uint8_t>& data) const {
    const std::optional<std::string> key = makeKey();
    if (!key) return std::nullopt;
    return AESEncryptWithPassphrase(data, std::vector<uint8_t>(key->begin(), key->end()));
}

std::optional<std::vector<uint8_t>> ApplicationSetting::decode(const std::vector<uint8_t>& data) const {
    const std::optional<std::string> key = makeKey();
    if (!key) return std::nullopt;
    std::optional<std::vector<uint8_t>> plain = AESDecryptWithPassphrase(data, std::vector<uint8_t>(key->begin(), key->end()));
    if (!plain || plain->size() < 5 || std::memcmp(plain->data(), "<?xml", 5) != 0) return std::nullopt;
    return plain;
}

bool ApplicationSetting::load() {
    const std::string path = fullPath();
    if (path.empty()) return false;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return true;  // no file: the table stays
    std::ifstream in(path, std::ios::binary);
    if (!in || !S_ISREG(st.st_mode)) return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    return parse(bytes);
}

bool ApplicationSetting::parse(const std::vector<uint8_t>& data) {
    // The deciphered document stays alive here until its last key has been read, whatever the
    // saves in between do.
    const std::optional<std::vector<uint8_t>> document = decode(data);
    if (!document) return false;
    conf_.clear();
    ApplicationSettingReader events(*this);
    return XmlReader(reinterpret_cast<const char*>(document->data()), document->size(), events).run();
}

std::string ApplicationSetting::makeDocument() const {
    std::string doc = std::string(kDeclaration) + "\r\n<" + kRoot + ">\r\n";
    for (const auto& [key, value] : conf_) doc += "<" + key + ">" + escape(value) + "</" + key + ">\r\n";
    doc += std::string("</") + kRoot + ">";
    return doc;
}

std::optional<std::vector<uint8_t>> ApplicationSetting::makeEncodedData() const {
    const std::string doc = makeDocument();
    return encode(std::vector<uint8_t>(doc.begin(), doc.end()));
}

bool ApplicationSetting::save() {
    const std::optional<std::vector<uint8_t>> data = makeEncodedData();
    if (!data) return false;
    const std::string path = fullPath();
    return !path.empty() && host::file_replace(path, data->data(), data->size());
}

// ---- AdditionalInformation ----

AdditionalInformation::AdditionalInformation(const char* fileName) {
    if (fileName) fileName_ = fileName;
}

bool AdditionalInformation::removeAllAttribute() {
    conf_.clear();
    return save();
}

// ---- Flat functions ----

int32_t RZ_hlpGetAppProperty(const char* key, char* dest, int64_t size, const char* defaultValue) {
    if (key == nullptr || dest == nullptr || size < 1) return RZ_ERR_BAD_PARAM;
    if (std::strcmp(key, kApplicationId) == 0) {
        const std::optional<std::string> id = host::bundle_info("CFBundleIdentifier");
        if (!id) return RZ_ERR_NOT_FOUND;
        if (static_cast<int64_t>(id->size()) + 1 > size) return RZ_ERR_BUFFER_TOO_SMALL;
        std::memcpy(dest, id->c_str(), id->size() + 1);
        return 0;
    }
    dest[0] = 0;
    const ApplicationSetting* s = store();
    const std::optional<std::string> value = s ? s->getAttribute(key) : std::nullopt;
    if (!value) {
        if (defaultValue && static_cast<int64_t>(std::strlen(defaultValue)) < size)
            std::memcpy(dest, defaultValue, std::strlen(defaultValue) + 1);
        return RZ_ERR_NOT_FOUND;
    }
    if (static_cast<int64_t>(value->size()) >= size) return RZ_ERR_BUFFER_TOO_SMALL;
    std::memcpy(dest, value->data(), value->size());
    std::memset(dest + value->size(), 0, static_cast<size_t>(size - static_cast<int64_t>(value->size())));
    return 0;
}

int32_t RZ_hlpSetAppProperty(const char* key, const char* value) {
    if (key == nullptr || value == nullptr || std::strcmp(key, kApplicationId) == 0) return RZ_ERR_BAD_PARAM;
    ApplicationSetting* s = store();
    return s && s->setAttribute(key, value) ? 0 : RZ_ERR_GENERIC;
}

int32_t RZ_hlpRemoveAppProperty(const char* key) {
    if (key == nullptr || std::strcmp(key, kApplicationId) == 0) return RZ_ERR_BAD_PARAM;
    ApplicationSetting* s = store();
    return s && s->removeAttribute(key) ? 0 : RZ_ERR_GENERIC;
}
