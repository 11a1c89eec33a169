#pragma once
// The one exception type for failures of the platform layer: a file that
// cannot be opened, read, written, closed or removed, a bad pattern, a
// conversion that cannot be done. Its message is meant for the user.
#include <stdexcept>
#include <string>

class RuntimeException : public std::runtime_error {
public:
    explicit RuntimeException(const std::string& message) : std::runtime_error(message) {}
};

// Builds a RuntimeException from an errno value: "<action> <path>: <reason>".
[[noreturn]] void ThrowSystemError(const std::string& action, const std::string& path, int err);
