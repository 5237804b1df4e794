#include "host/host_log.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace host {
namespace {

struct Log {
    std::mutex lock;
    std::FILE* file = nullptr;
    bool echo = false;
    std::string* capture = nullptr;
};

// Never destroyed: lines may come from threads still running while the program ends.
Log& the_log() {
    static Log* log = new Log();
    return *log;
}

// Code points that print nothing, so that a line showing them raw reads as if they were not
// there: the format characters (Unicode's category Cf: zero-width spaces and joiners, direction
// marks and overrides, the byte order mark, the soft hyphen...) and the line and paragraph
// separators, which end a line where none is seen.
bool prints_nothing(uint32_t code) {
    static const struct {
        uint32_t first, last;
    } kRanges[] = {
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
        {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
        {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F},
    };
    for (const auto& r : kRanges)
        if (code >= r.first && code <= r.last) return true;
    return false;
}

}  // namespace

bool log_open(const std::string& path, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) {
        if (error != nullptr) *error = "cannot make the folder '" + parent.string() + "': " + ec.message();
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        if (error != nullptr) *error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    Log& log = the_log();
    std::lock_guard<std::mutex> hold(log.lock);
    if (log.file != nullptr) std::fclose(log.file);
    log.file = file;
    return true;
}

void log_close() {
    Log& log = the_log();
    std::lock_guard<std::mutex> hold(log.lock);
    if (log.file != nullptr) std::fclose(log.file);
    log.file = nullptr;
}

void log_set_echo(bool to_stderr) {
    Log& log = the_log();
    std::lock_guard<std::mutex> hold(log.lock);
    log.echo = to_stderr;
}

void log_write(const char* text, size_t length) {
    if (text == nullptr || length == 0) return;
    Log& log = the_log();
    std::lock_guard<std::mutex> hold(log.lock);
    // Each write is flushed, so the log holds everything up to a crash.
    // Every record ends its line, so that one without its line end cannot run into the next.
    const bool ended = text[length - 1] == '\n';
    if (log.file != nullptr) {
        std::fwrite(text, 1, length, log.file);
        if (!ended) std::fputc('\n', log.file);
        std::fflush(log.file);
    }
    if (log.echo) {
        std::fwrite(text, 1, length, stderr);
        if (!ended) std::fputc('\n', stderr);
        std::fflush(stderr);
    }
    if (log.capture != nullptr) {
        log.capture->append(text, length);
        if (!ended) log.capture->push_back('\n');
    }
}

std::string log_printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto escape = [&out](unsigned char c) {
        static const char kHex[] = "0123456789abcdef";
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    };
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // A multi-byte UTF-8 sequence: its length from the lead byte, its continuation bytes, and
        // no overlong form, surrogate or code point above U+10FFFF.
        size_t n = 0;
        uint32_t code = 0;
        if (c >= 0xC2 && c <= 0xDF) n = 2, code = c & 0x1Fu;
        else if (c >= 0xE0 && c <= 0xEF) n = 3, code = c & 0x0Fu;
        else if (c >= 0xF0 && c <= 0xF4) n = 4, code = c & 0x07u;
        bool valid = n > 0 && i + n <= text.size();
        for (size_t k = 1; valid && k < n; ++k) {
            const unsigned char t = static_cast<unsigned char>(text[i + k]);
            valid = (t & 0xC0) == 0x80;
            code = (code << 6) | (t & 0x3Fu);
        }
        if (valid) {
            valid = !(n == 3 && code < 0x800) && !(n == 4 && code < 0x10000) && !(code >= 0xD800 && code <= 0xDFFF) &&
                    code <= 0x10FFFF && code >= 0xA0 &&  // C1 controls are not printable either
                    !prints_nothing(code);
        }
        if (valid) {
            out.append(text, i, n);
            i += n;
        } else {
            escape(c);
            ++i;
        }
    }
    return out;
}

void log_capture(std::string* sink) {
    Log& log = the_log();
    std::lock_guard<std::mutex> hold(log.lock);
    log.capture = sink;
}

}  // namespace host
