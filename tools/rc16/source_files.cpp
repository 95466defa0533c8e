#include "source_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace rc16 {

namespace fs = std::filesystem;

namespace {

// Only plain files are read: a directory (or a FIFO) named where a file
// belongs gets a message saying so. The reason goes to `why` on failure.
bool read_all(const fs::path& path, std::string& contents, std::string& why) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) {
        why = error.message();
        return false;
    }
    if (fs::is_directory(status)) {
        why = "is a directory, not a file";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        why = "is not a plain file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot read the file";
        return false;
    }
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        why = "cannot read the file";
        return false;
    }
    return true;
}

// Resource scripts written on Windows separate directories with backslashes.
std::string with_forward_slashes(std::string_view name) {
    std::string result(name);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

bool lies_within(const fs::path& candidate, const fs::path& dir) {
    auto mismatch = std::mismatch(dir.begin(), dir.end(), candidate.begin(), candidate.end());
    return mismatch.first == dir.end();
}

}  // namespace

SourceFiles::SourceFiles(std::vector<fs::path> include_dirs, std::vector<fs::path> system_include_dirs)
    : include_dirs_(std::move(include_dirs)), system_include_dirs_(std::move(system_include_dirs)) {}

SourceFiles::Base SourceFiles::base_of(const fs::path& file, const std::string& display) const {
    std::string display_dir = fs::path(display).parent_path().string();
    return Base{file.parent_path().empty() ? fs::path(".") : file.parent_path(), display_dir};
}

std::vector<SourceFiles::Base> SourceFiles::include_bases(bool with_system_dirs) const {
    std::vector<Base> bases;
    for (const auto& dir : include_dirs_) bases.push_back(Base{dir, dir.string()});
    if (with_system_dirs)
        for (const auto& dir : system_include_dirs_) bases.push_back(Base{dir, dir.string()});
    return bases;
}

win16::Result<std::pair<fs::path, std::string>> SourceFiles::resolve(std::string_view raw_name,
                                                                     const std::vector<Base>& bases,
                                                                     const SourceLocation& where) const {
    const fs::path name(with_forward_slashes(raw_name));
    if (name.empty()) return error_at(where, "empty file name");
    if (name.is_absolute() || name.has_root_name() || name.has_root_directory())
        return error_at(where, "\"" + std::string(raw_name) +
                                   "\": absolute file names are not allowed; name files relative to the script "
                                   "or to an include directory (-I)");
    for (const auto& part : name)
        if (part == "..")
            return error_at(where, "\"" + std::string(raw_name) +
                                       "\": \"..\" is not allowed in file names; add the directory with -I instead");
    std::string directory_found;  // a directory of that name, for the message
    for (const auto& base : bases) {
        std::error_code error;
        const fs::path dir = fs::canonical(base.dir, error);
        if (error) continue;
        const fs::path candidate = fs::weakly_canonical(dir / name, error);
        if (error) continue;
        if (fs::is_directory(candidate, error) && directory_found.empty() && lies_within(candidate, dir))
            directory_found = base.display.empty() ? name.string() : (fs::path(base.display) / name).string();
        if (!fs::is_regular_file(candidate, error)) continue;
        if (!lies_within(candidate, dir))
            return error_at(where, "\"" + std::string(raw_name) + "\" leads outside " + base.display);
        std::string display = base.display.empty() ? name.string() : (fs::path(base.display) / name).string();
        return std::pair{candidate, display};
    }
    if (!directory_found.empty())
        return error_at(where, "\"" + directory_found + "\" is a directory, not a file");
    return error_at(where, "cannot find \"" + std::string(raw_name) + "\"");
}

win16::Result<SourceFile> SourceFiles::load_script(const fs::path& path) {
    std::string contents, why;
    if (!read_all(path, contents, why)) return win16::make_error(path.string() + ": " + why);
    auto display = std::make_shared<const std::string>(path.string());
    files_read_.push_back(fs::absolute(path));
    known_files_.emplace_back(path, display);
    return SourceFile{path, display, std::move(contents)};
}

win16::Result<SourceFile> SourceFiles::load_include(std::string_view name, bool angled, const SourceFile& including,
                                                   const SourceLocation& where) {
    std::vector<Base> bases;
    if (!angled) bases.push_back(base_of(including.path, *including.display));
    for (auto& base : include_bases(true)) bases.push_back(std::move(base));
    auto found = resolve(name, bases, where);
    if (!found) return found.error();
    std::string contents, why;
    if (!read_all(found->first, contents, why)) return error_at(where, "\"" + found->second + "\": " + why);
    auto display = std::make_shared<const std::string>(found->second);
    files_read_.push_back(found->first);
    known_files_.emplace_back(found->first, display);
    return SourceFile{found->first, display, std::move(contents)};
}

win16::Result<std::vector<uint8_t>> SourceFiles::load_data_file(std::string_view name, const SourceLocation& where) {
    std::vector<Base> bases;
    for (const auto& [path, display] : known_files_)
        if (display == where.file) {
            bases.push_back(base_of(path, *display));
            break;
        }
    for (auto& base : include_bases(false)) bases.push_back(std::move(base));
    auto found = resolve(name, bases, where);
    if (!found) return found.error();
    std::string contents, why;
    if (!read_all(found->first, contents, why)) return error_at(where, "\"" + found->second + "\": " + why);
    files_read_.push_back(found->first);
    return std::vector<uint8_t>(contents.begin(), contents.end());
}

}  // namespace rc16
