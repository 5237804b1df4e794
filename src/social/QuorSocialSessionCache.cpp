/*
 * Turns a login session into an enciphered file and back. write builds a compact JSON object of
 * token, appid, expires and permissions and seals it with AESEncryptWithPassphrase under a pass
 * phrase taken from a host setting; read reverses this and accepts the result only when every
 * entry has the expected type and stays within the size bounds. load and save wrap these two
 * around the file in the Library folder. All three file methods do nothing when that folder's path
 * is empty.
 */
#include "social/QuorSocialSessionCache.h"

#include <jansson.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "host/host_file.h"
#include "host/host_paths.h"
#include "host/host_settings.h"
#include "platform/RZ_crypto.h"

namespace {

// Bounds of what a cache may hold.
constexpr size_t kMaxFileBytes = 64 * 1024;
// A token longer than this many bytes makes read reject the whole session.
constexpr size_t kMaxTokenBytes = 4096;
// More permission entries than this reject the session; an empty list is accepted.
constexpr size_t kMaxPermissions = 64;

// The pass phrase is the setting's bytes as they stand, with no terminator, fetched anew on every
// read and write.
std::vector<uint8_t> passphrase() {
    const std::string& key = host::setting(host::kSettingSocial1CacheKey);
    return std::vector<uint8_t>(key.begin(), key.end());
}

}  // namespace

std::string QuorSocialSessionCache::path() { return host::app_paths().library + "/QuorSocialSession.dat"; }

std::optional<host::LoginSession> QuorSocialSessionCache::read(const std::vector<uint8_t>& bytes) {
    // Oversized input is refused before deciphering; load relies on this, since it stops reading
    // only once it is past the bound.
    if (bytes.empty() || bytes.size() > kMaxFileBytes) return std::nullopt;
    std::optional<std::vector<uint8_t>> plain = AESDecryptWithPassphrase(bytes, passphrase());
    if (!plain) return std::nullopt;
    // On a parse failure root is null; jansson's getters then return null, the type checks below
    // fail, out stays empty and json_decref ignores the null.
    json_t* root = json_loadb(reinterpret_cast<const char*>(plain->data()), plain->size(), 0, nullptr);
    std::optional<host::LoginSession> out;
    const json_t* token = json_object_get(root, "token");
    const json_t* app = json_object_get(root, "appid");
    const json_t* expires = json_object_get(root, "expires");
    const json_t* permissions = json_object_get(root, "permissions");
    // Empty tokens and negative expiry times are rejected, while appid may be empty.
    if (json_is_string(token) && json_string_length(token) > 0 && json_string_length(token) <= kMaxTokenBytes &&
        json_is_string(app) && json_is_integer(expires) && json_integer_value(expires) >= 0 &&
        json_is_array(permissions) && json_array_size(permissions) <= kMaxPermissions) {
        host::LoginSession s;
        // Lengths come from jansson, so a string holding zero bytes is kept whole.
        s.token.assign(json_string_value(token), json_string_length(token));
        s.app_id.assign(json_string_value(app), json_string_length(app));
        s.expires = json_integer_value(expires);
        // A single non-string permission discards the whole session rather than keeping a partial
        // list.
        bool ok = true;
        size_t i;
        const json_t* item;
        json_array_foreach(permissions, i, item) {
            if (!json_is_string(item)) {
                ok = false;
                break;
            }
            s.permissions.emplace_back(json_string_value(item), json_string_length(item));
        }
        if (ok) out = std::move(s);
    }
    json_decref(root);
    return out;
}

std::vector<uint8_t> QuorSocialSessionCache::write(const host::LoginSession& session) {
    json_t* permissions = json_array();
    for (const std::string& p : session.permissions) json_array_append_new(permissions, json_stringn(p.data(), p.size()));
    json_t* root = json_object();
    json_object_set_new(root, "token", json_stringn(session.token.data(), session.token.size()));
    json_object_set_new(root, "appid", json_stringn(session.app_id.data(), session.app_id.size()));
    json_object_set_new(root, "expires", json_integer(session.expires));
    json_object_set_new(root, "permissions", permissions);
    char* text = json_dumps(root, JSON_COMPACT);
    json_decref(root);
    std::vector<uint8_t> plain;
    // If json_dumps fails, an empty plaintext is passed to the cipher.
    if (text) plain.assign(text, text + std::char_traits<char>::length(text));
    free(text);
    std::optional<std::vector<uint8_t>> sealed = AESEncryptWithPassphrase(plain, passphrase());
    // A failure comes back as an empty vector, which save treats as nothing to write.
    return sealed ? *sealed : std::vector<uint8_t>();
}

std::optional<host::LoginSession> QuorSocialSessionCache::load() {
    if (host::app_paths().library.empty()) return std::nullopt;
    std::ifstream in(path(), std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes;
    char buffer[4096];
    // Chunks are appended until end of file or until the buffer passes the bound, so a larger file
    // is rejected by read without being read in full.
    while (in && bytes.size() <= kMaxFileBytes) {
        in.read(buffer, sizeof buffer);
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    }
    return read(bytes);
}

void QuorSocialSessionCache::save(const host::LoginSession& session) {
    if (host::app_paths().library.empty()) return;
    const std::vector<uint8_t> bytes = write(session);
    // Skipping an empty result keeps the previous file instead of replacing it with nothing.
    if (bytes.empty()) return;
    host::file_replace_private(path(), bytes.data(), bytes.size());
}

// The result of unlink is ignored, so clearing when no file exists stays silent.
void QuorSocialSessionCache::clear() {
    if (host::app_paths().library.empty()) return;
    ::unlink(path().c_str());
}
