#pragma once
// The one exception base of the program: every failure we raise carries a
// message meant for the user, and the error box shows exactly that text.
#include <stdexcept>
#include <string>

namespace base {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A text that cannot be read as the value it must stand for
// ("'x' is not a valid date", "'x' is not a valid integer value").
class ConvertError : public Error {
public:
    using Error::Error;
};

}  // namespace base
