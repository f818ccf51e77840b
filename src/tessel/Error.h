#pragma once
// Errors are thrown as their message text; what() is exactly that text.

#include <stdexcept>
#include <string>

namespace tessel {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tessel
