// The first service's token cache: the session (token, permissions, application id, expiry) in a
// file of the Library folder, enciphered under the cache's pass phrase with the platform's AES
// envelope and replaced atomically, so a crash leaves the old cache or the new one. Nothing of it
// is ever logged.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/host_login_client.h"

class QuorSocialSessionCache : public host::LoginTokenCache {
public:
    // The cache file: Library/QuorSocialSession.dat.
    static std::string path();
    // The session of the file's bytes, or nothing for bytes that do not decipher to a session
    // (wrong pass phrase, damaged envelope, missing or mistyped entries, an empty token).
    static std::optional<host::LoginSession> read(const std::vector<uint8_t>& bytes);
    // The file's bytes for the session; empty when enciphering fails.
    static std::vector<uint8_t> write(const host::LoginSession& session);

    std::optional<host::LoginSession> load() override;
    void save(const host::LoginSession& session) override;
    void clear() override;
};
