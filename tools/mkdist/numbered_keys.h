// Lists kept as numbered keys (File-1, File-2, ...), since a section may
// not repeat a key. Readers stop at the first missing number, so a list must
// run from 1 without a gap.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/ini_document.h"
#include "win16/result.h"

namespace mkdist {

// The values of the keys "<prefix>-1", "<prefix>-2", ... of the section, in
// number order; fails, naming the line, on a gap, a number that is not a
// plain decimal from 1, or an empty value.
win16::Result<std::vector<const win16::text::IniEntry*>> numbered_list(const win16::text::IniDocument& doc,
                                                                        const win16::text::IniSection& section,
                                                                        std::string_view prefix);

// True if the key is "<prefix>-" followed by anything (case-insensitive).
bool has_prefix(std::string_view key, std::string_view prefix);

}  // namespace mkdist
