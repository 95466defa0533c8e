#include "kernel/search_path.h"

#include <vector>

#include "kernel/session_impl.h"

namespace win16::kernel {
namespace {

std::vector<std::string> search_directories() {
    std::vector<std::string> dirs = {"."};
    const auto& spec = session().machine.spec();
    dirs.push_back(spec.windows_dir);
    dirs.push_back(spec.system_dir);
    if (!task().module_directory.empty()) dirs.push_back(task().module_directory);
    for (const auto& [name, value] : spec.environment) {
        if (name != "PATH") continue;
        size_t start = 0;
        while (start <= value.size()) {
            size_t end = value.find(';', start);
            if (end == std::string::npos) end = value.size();
            if (end > start) dirs.push_back(value.substr(start, end - start));
            start = end + 1;
        }
    }
    return dirs;
}

}  // namespace

bool is_bare_name(const std::string& name) { return name.find_first_of("\\/:") == std::string::npos; }

ParsedPath find_on_search_path(const std::string& name) {
    ParsedPath first = parse_dos_path(name, task(), PathUse::file);
    if (!first.path) return first;
    for (const auto& dir : search_directories()) {
        ParsedPath candidate = parse_dos_path(dir + "\\" + name, task(), PathUse::file);
        if (!candidate.path) continue;
        LocateResult r = locate(*candidate.path);
        if (r.located && r.located->info && !r.located->info->is_dir) return candidate;
    }
    return first;
}

}  // namespace win16::kernel
