// Small helpers shared by the recorder, the summary and the report of an
// installation.
#pragma once

#include <string>

#include "machine/install_record.h"

namespace machine {

// DOS names compare in upper case.
std::string upper(std::string s);

inline bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// "C:\LUMIVEX\RUZIZEDU.EXE" -> "C:\LUMIVEX"
inline std::string directory_of(const std::string& path) {
    size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The key of a dialog made from template `id` of the setup program's
// language library, as answers files name it ("DAZEVUV.3").
std::string setup_template_key(int id);

// A message's first line, marked as cut when it goes on: a reason is one line.
std::string first_line(const std::string& text);

// What an item told, or why it did not start.
std::string item_trouble(const InstallSummary::ItemStart& item);

}  // namespace machine
