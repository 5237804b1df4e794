/*
 * Loads a named image source whole into one block from RZ_knlAlloc, either a file through the
 * platform file system or a bundle resource looked up by id. GRP_ReadImageSource clears the
 * outputs, checks the source kind and passes the work to one of the two readers. On each failure a
 * reader frees its block and closes or releases what it opened. The caller gets the block only
 * when the result is 1.
 */
#include "shell/grp_image_source.h"

#include "platform/RZ_fs.h"
#include "platform/RZ_kernel.h"
#include "platform/RZ_types.h"

namespace {

// The largest file read into one block.
constexpr uint64_t kLargestFile = 0x7FFFFFFF;

// Existence is checked before opening, so a missing file gives RZ_ERR_MISSING rather than the open
// call's own code; the attribute size then bounds both the allocation and the read.
int32_t ReadFile(const char* name, uint8_t** block, int64_t* size) {
    if (RZ_fsIsExist(name, 1) != 0) return RZ_ERR_MISSING;
    const intptr_t file = RZ_fsOpen(name, RZ_FS_READ, 1);
    if (file < 0) return static_cast<int32_t>(file);
    RZ_FsFileInfo info{};
    const int32_t attr = RZ_fsFileAttribute(name, &info, 1);
    if (attr < 0) {
        RZ_fsClose(file);
        return attr;
    }
    if (info.size > kLargestFile) {
        RZ_fsClose(file);
        return RZ_ERR_TOO_LONG;
    }
    const int32_t length = static_cast<int32_t>(info.size);
    // A zero size still asks for one byte, so a null result here can only mean the allocation
    // failed.
    uint8_t* data = static_cast<uint8_t*>(RZ_knlAlloc(static_cast<uint32_t>(length > 0 ? length : 1)));
    if (data == nullptr) {
        RZ_fsClose(file);
        return RZ_ERR_NO_MEMORY;
    }
    // *size becomes the count actually read, not the attribute size; a read of 0 or fewer bytes
    // frees the block and returns that count.
    const int32_t read = RZ_fsRead(file, data, length);
    RZ_fsClose(file);
    if (read <= 0) {
        RZ_knlFree(data);
        return read;
    }
    *block = data;
    *size = read;
    return 1;
}

// The id lookup also reports the length, and an id of zero or less counts as missing. Once an id
// is held, every path ends in a RZ_knlGetResource call on it, with a null buffer on the failure
// paths.
int32_t ReadResource(const char* name, uint8_t** block, int64_t* size) {
    uint32_t length = 0;
    const intptr_t id = RZ_knlGetResourceID(name, &length);
    if (id <= 0) return RZ_ERR_MISSING;
    if (length > kLargestFile) {
        RZ_knlGetResource(id, nullptr, 0);  // releases the id
        return RZ_ERR_TOO_LONG;
    }
    uint8_t* data = static_cast<uint8_t*>(RZ_knlAlloc(length > 0 ? length : 1));
    if (data == nullptr) {
        RZ_knlGetResource(id, nullptr, 0);
        return RZ_ERR_NO_MEMORY;
    }
    const int32_t r = RZ_knlGetResource(id, data, static_cast<int32_t>(length));
    if (r < 0) {
        RZ_knlFree(data);
        return r;
    }
    *block = data;
    *size = length;
    return 1;
}

}  // namespace

// Outputs are cleared before the other checks, so every result other than 1 that passes the null
// check leaves *block null and *size 0.
int32_t GRP_ReadImageSource(const char* name, int64_t source, uint8_t** block, int64_t* size) {
    if (block == nullptr || size == nullptr) return RZ_ERR_BAD_PARAM;
    *block = nullptr;
    *size = 0;
    if (source != GRP_IMAGE_SOURCE_FILE && source != GRP_IMAGE_SOURCE_RESOURCE) return -6;  // not a source
    if (name == nullptr) return RZ_ERR_MISSING;
    return source == GRP_IMAGE_SOURCE_FILE ? ReadFile(name, block, size) : ReadResource(name, block, size);
}
