// Least form until the kernel services land: only what the file layer calls.
#include "platform/RZ_kernel.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/RZ_helper.h"
#include "platform/RZ_types.h"

int32_t RZ_knlPrintk(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    int n = std::vprintf(format, ap);
    va_end(ap);
    return n;
}

void* RZ_knlAlloc(uint32_t size) { return std::malloc(size); }
void* RZ_knlCalloc(uint32_t size) { return std::calloc(1, size); }
void RZ_knlFree(void* block) { std::free(block); }

namespace {
bool is_ascii(const char* s) {
    for (; *s; ++s)
        if (static_cast<unsigned char>(*s) > 0x7F) return false;
    return true;
}

bool read_whole(const std::string& path, std::vector<unsigned char>& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}
}  // namespace

intptr_t RZ_knlGetResourceID(const char* name, uint32_t* size) {
    if (name == nullptr || !is_ascii(name)) return RZ_ERR_NOT_FOUND;
    std::string path = GetExistFullPathName(name, RZ_AREA_BUNDLE);
    if (path.empty()) return RZ_ERR_NOT_FOUND;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return RZ_ERR_NOT_FOUND;
    long len = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) len = std::ftell(f);
    std::fclose(f);
    if (len < 0) return RZ_ERR_NOT_FOUND;
    if (size != nullptr) *size = static_cast<uint32_t>(len);
    return reinterpret_cast<intptr_t>(new std::string(path));
}

int32_t RZ_knlGetResource(intptr_t id, void* buffer, int32_t length) {
    if (id == 0 || id == RZ_ERR_NOT_FOUND) return RZ_ERR_BUFFER_TOO_SMALL;
    std::string* path = reinterpret_cast<std::string*>(id);
    if (buffer == nullptr || length < 1) {
        delete path;
        return RZ_ERR_BUFFER_TOO_SMALL;
    }
    std::vector<unsigned char> data;
    bool ok = read_whole(*path, data);
    delete path;
    if (!ok) return RZ_ERR_BUFFER_TOO_SMALL;
    size_t n = data.size() < static_cast<size_t>(length) ? data.size() : static_cast<size_t>(length);
    if (n > 0) std::memcpy(buffer, data.data(), n);
    return 0;
}
