#include "platform/ApplicationSetting.h"

#include <sys/stat.h>
#include <tinyxml2.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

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

bool name_start(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool name_char(unsigned char c) { return name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Element text with markup escaped; characters an XML reader would change on the way back (a
// CR, or a value of blanks alone) are written as character references.
std::string escape(const std::string& v) {
    const bool all_blank = !v.empty() && v.find_first_not_of(" \t\n") == std::string::npos;
    std::string out;
    for (char c : v) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;
        default:
            if (all_blank) out += "&#" + std::to_string(static_cast<int>(c)) + ";";
            else out += c;
        }
    }
    return out;
}

ApplicationSetting* store() { return theApp ? theApp->applicationSetting() : nullptr; }

}  // namespace

// Walks the parsed document the way the store reads it: an element's characters are collected
// from its start, and its end stores them under its name; the root's start empties the table.
class ApplicationSettingReader : public tinyxml2::XMLVisitor {
public:
    explicit ApplicationSettingReader(ApplicationSetting& store) : store_(store) {}
    bool VisitEnter(const tinyxml2::XMLElement& e, const tinyxml2::XMLAttribute*) override {
        if (std::strcmp(e.Name(), kRoot) == 0) {
            store_.conf_.clear();
            return true;
        }
        current_.clear();
        collecting_ = true;
        return true;
    }
    bool VisitExit(const tinyxml2::XMLElement& e) override {
        if (std::strcmp(e.Name(), kRoot) != 0) {
            // Each key read is stored (and so saved) at once.
            store_.setAttribute(e.Name(), current_.c_str());
            collecting_ = false;
        }
        return true;
    }
    bool Visit(const tinyxml2::XMLText& t) override {
        if (collecting_ && !t.CData() && t.Value()) current_ += t.Value();
        return true;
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
    if (key == nullptr || !name_start(static_cast<unsigned char>(key[0]))) return false;
    for (const char* p = key; *p; ++p)
        if (!name_char(static_cast<unsigned char>(*p))) return false;
    return std::strcmp(key, kRoot) != 0 && host::text_utf8_valid(key);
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
    tinyxml2::XMLDocument xml;
    if (xml.Parse(reinterpret_cast<const char*>(document->data()), document->size()) != tinyxml2::XML_SUCCESS)
        return false;
    ApplicationSettingReader reader(*this);
    xml.Accept(&reader);
    return true;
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
