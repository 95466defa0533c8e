// Where a piece of a resource script came from, for messages that name the
// file and line at fault.
#pragma once

#include <memory>
#include <string>

#include "win16/result.h"

namespace rc16 {

struct SourceLocation {
    std::shared_ptr<const std::string> file;  // as the user sees it
    int line = 0;

    std::string to_string() const { return (file ? *file : std::string("<command line>")) + ":" + std::to_string(line); }
};

inline win16::Error error_at(const SourceLocation& where, const std::string& message) {
    return win16::make_error(where.to_string() + ": " + message);
}

}  // namespace rc16
