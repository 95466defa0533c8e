// The directories of a setup run, as start-up and the options dialog set
// them, for targets that call the program's path functions.
#pragma once

#include <string>
#include <string_view>

#include "kvsetup.h"

namespace fuzz {

inline void set_program_directories() {
    lstrcpy(g_cWindowDir, "C:\\WINDOWS");
    lstrcpy(g_cSystemDir, "C:\\WINDOWS\\SYSTEM");
    lstrcpy(g_cHome, "C:\\LUMIVEX");
    lstrcpy(g_cPFB_Dir, "C:\\QFMFONT");
    lstrcpy(g_cPFM_Dir, "C:\\QFMFONT\\PFM");
    lstrcpy(g_cUnpackPath, "C:\\TEMP\\");
}

// Whether `path` lies in `dir` (letters in any case) and climbs out of it
// nowhere after: no ".." or longer run of dots as a component (between
// backslashes or forward slashes, which DOS takes alike), no drive.
inline bool stays_within(std::string_view path, std::string_view dir) {
    if (path.size() < dir.size() || lstrcmpi(std::string(path.substr(0, dir.size())).c_str(),
                                             std::string(dir).c_str()) != 0)
        return false;
    std::string_view rest = path.substr(dir.size());
    if (rest.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = rest.size();
        std::string_view part = rest.substr(start, end - start);
        if (part.size() >= 2 && part.find_first_not_of('.') == std::string_view::npos) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace fuzz
