// A resource script as the parser understands it: the statements in order,
// each with the place it was written.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "ne/dialog_template.h"
#include "ne/resource_id.h"
#include "source_location.h"

namespace rc16 {

struct StringEntry {
    uint16_t id = 0;
    std::string text;  // ANSI
    SourceLocation where;
};

struct StringTableStatement {
    uint16_t flags = 0;
    std::vector<StringEntry> strings;
    SourceLocation where;
};

struct DialogStatement {
    win16::ne::ResourceId name;
    uint16_t flags = 0;
    win16::ne::DialogTemplate dialog;
    SourceLocation where;
};

// BITMAP, ICON, or a resource of a type of the script's own, taken from a file.
struct FileResourceStatement {
    enum class Kind { bitmap, icon, user };
    Kind kind = Kind::user;
    win16::ne::ResourceId type;  // for user resources
    win16::ne::ResourceId name;
    uint16_t flags = 0;
    std::string file_name;
    SourceLocation where;
};

// A resource whose bytes the script lists between BEGIN and END.
struct InlineResourceStatement {
    win16::ne::ResourceId type;
    win16::ne::ResourceId name;
    uint16_t flags = 0;
    std::vector<uint8_t> data;
    SourceLocation where;
};

using Statement = std::variant<StringTableStatement, DialogStatement, FileResourceStatement, InlineResourceStatement>;

struct Script {
    std::vector<Statement> statements;
};

}  // namespace rc16
