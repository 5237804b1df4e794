// The platform's settings store: a small table of texts kept in the enciphered XML file
// "app.conf" of the Documents folder, under a pass phrase derived from the device's address.
// The game reaches it through RZ_hlpGetAppProperty, RZ_hlpSetAppProperty and
// RZ_hlpRemoveAppProperty; every change is written to the file at once.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ApplicationSetting {
public:
    ApplicationSetting();
    virtual ~ApplicationSetting() = default;

    // Loads the file (its result is ignored); true.
    bool initialize();
    // Saves the file.
    void uninitialize();
    // The text whose digest replaces the device address as the source of the pass phrase; null clears it.
    void setKeyForKey(const char* key);

    // The value, or nothing for an absent or null key.
    std::optional<std::string> getAttribute(const char* key) const;
    // Sets the value and saves; false for a null argument, a key the document cannot carry
    // (not an XML name, a name with a colon, or the root's name), text that is not UTF-8, or a
    // failed save (the change then stays in memory).
    bool setAttribute(const char* key, const char* value);
    // Removes the key (absent keys too) and saves; false for null or a failed save.
    bool removeAttribute(const char* key);

    // Reads the file: true when there is none or it was read whole; false for an unreadable file,
    // one that does not decipher (another device's, damaged, foreign) or a document that is not
    // well-formed XML.
    bool load();
    // Deciphers an enciphered file image and reads its document: the table is emptied, then each
    // key is stored (and the file saved) as its end tag is read, so the keys read before a fault
    // stay. False when it does not decipher (the table then stays as it was) or the document is
    // not well-formed.
    bool parse(const std::vector<uint8_t>& data);
    // The current document, enciphered; nothing when no pass phrase can be made.
    std::optional<std::vector<uint8_t>> makeEncodedData() const;
    // Writes the file atomically; false when nothing could be written.
    bool save();

    // The plain document of the current table.
    std::string makeDocument() const;
    const std::string& fileName() const { return fileName_; }
    size_t size() const { return conf_.size(); }
    const std::map<std::string, std::string>& entries() const { return conf_; }

    // True for a key the document can carry.
    static bool isStorableKey(const char* key);

protected:
    friend class ApplicationSettingReader;
    std::optional<std::string> keyForKey_;
    std::string fileName_;
    std::map<std::string, std::string> conf_;  // written in key order

private:
    std::optional<std::string> makeKey() const;
    std::optional<std::vector<uint8_t>> encode(const std::vector<uint8_t>& data) const;
    std::optional<std::vector<uint8_t>> decode(const std::vector<uint8_t>& data) const;
    std::string fullPath() const;
};

// The same store over another file of the Documents folder.
class AdditionalInformation : public ApplicationSetting {
public:
    explicit AdditionalInformation(const char* fileName);
    // Empties the table and saves.
    bool removeAllAttribute();
};

// The value of key into dest (size bytes): 0; -9 null key or buffer or a size below 1; -18 a
// value that does not fit with its zero (dest then holds ""); -12 an absent key (dest holds the
// default text when it fits, else ""). "APPLICATIONID" answers the bundle identifier.
int32_t RZ_hlpGetAppProperty(const char* key, char* dest, int64_t size, const char* defaultValue);
// Stores the value and saves: 0, -9 null argument or "APPLICATIONID", -1 when anything failed.
int32_t RZ_hlpSetAppProperty(const char* key, const char* value);
// Removes the key and saves: 0, -9 null or "APPLICATIONID", -1 when the save failed.
int32_t RZ_hlpRemoveAppProperty(const char* key);
