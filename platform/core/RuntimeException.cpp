/*
 * Builds a message from the action, the quoted path when one is given, and strerror's reason, then
 * throws it.
 */
#include "platform/core/RuntimeException.h"

#include <cstring>

void ThrowSystemError(const std::string& action, const std::string& path, int err) {
    std::string message = action;
    if (!path.empty()) message += " \"" + path + "\"";
    message += ": ";
    message += std::strerror(err);
    throw RuntimeException(message);
}
