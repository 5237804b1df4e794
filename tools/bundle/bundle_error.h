// The one error type of the bundle builder: a message naming the file, table, row and field.
#pragma once
#include <stdexcept>
#include <string>

namespace bundle {

class BundleError : public std::runtime_error {
public:
    explicit BundleError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace bundle
