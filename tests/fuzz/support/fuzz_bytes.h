// A fuzz input handed out byte by byte, for targets that build tables and records from it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// Hands out the input's bytes in order, then zeros.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Next() { return pos_ < size_ ? data_[pos_++] : 0; }

private:
    const uint8_t* data_;
    size_t size_, pos_ = 0;
};

}  // namespace fuzzsupport
