// The stored forms of a data file: raw bytes, or a flag byte followed by the plain image or an
// LZMA container (one unread byte, the 13-byte LZMA header with the real size, the stream).
#pragma once
#include <string>

#include "bundle/bundle_bytes.h"

namespace bundle {

enum class Container {
    Raw,    // the bytes as they are, no flag byte
    Plain,  // flag byte 0, then the bytes
    Lzma,   // flag byte 1, then the LZMA container of the bytes
};

// The container named by a source ("raw", "plain", "lzma"); throws BundleError naming `where`.
Container container_from_name(const std::string& name, const std::string& where);
// The name of a container as sources spell it.
const char* container_name(Container c);
// The LZMA container of data: unread byte 0, properties, 64-bit size, stream.
Bytes lzma_container(const Bytes& data);
// The data of an LZMA container made by lzma_container (the size taken from its header); throws
// BundleError naming `where` when the container is short or does not decode to that size.
Bytes decode_lzma_container(const Bytes& container, const std::string& where);
// data in the stored form c.
Bytes wrap(const Bytes& data, Container c);

}  // namespace bundle
