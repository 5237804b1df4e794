// Where the 2D back ends read an image file from: a file of the Documents area or a resource of
// the bundle, whole, into one block of the platform's allocator.
#pragma once
#include <cstdint>

enum { GRP_IMAGE_SOURCE_RESOURCE = 1, GRP_IMAGE_SOURCE_FILE = 4 };

// Reads the named file (source 4) or bundle resource (source 1) into a new block of
// RZ_knlAlloc, which the caller then owns: 1 with *block and *size set; otherwise *block is
// null and nothing is left open or allocated: -6 for another source, -3 when the file or
// resource is missing, 0 for an empty file, and the file system's own negative codes from
// opening, reading the attributes or reading (-13 for a file too large for one block).
int32_t GRP_ReadImageSource(const char* name, int64_t source, uint8_t** block, int64_t* size);
