// The files a resource script may reach: the script itself, the headers it
// includes and the data files its resources name. Names are resolved only
// below the directory of the file that names them, below the include
// directories of the command line and (for #include) below rc16's own; an absolute name, a name that climbs out
// with "..", or a symbolic link that leads elsewhere is refused, so a script
// cannot read arbitrary files of the host.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "source_location.h"
#include "win16/result.h"

namespace rc16 {

struct SourceFile {
    std::filesystem::path path;                 // on the host
    std::shared_ptr<const std::string> display;  // for messages
    std::string contents;
};

class SourceFiles {
public:
    // `system_include_dirs` come after `include_dirs` for #include (not for
    // data files): rc16's own, which holds windows.h.
    explicit SourceFiles(std::vector<std::filesystem::path> include_dirs,
                         std::vector<std::filesystem::path> system_include_dirs = {});

    // The script named on the command line.
    win16::Result<SourceFile> load_script(const std::filesystem::path& path);
    // "name" looks beside the including file first, <name> only in the
    // include directories.
    win16::Result<SourceFile> load_include(std::string_view name, bool angled, const SourceFile& including,
                                           const SourceLocation& where);
    // A data file named by a resource statement: beside the file that holds
    // the statement, then in the include directories.
    win16::Result<std::vector<uint8_t>> load_data_file(std::string_view name, const SourceLocation& where);

    // Every file read so far, for the build's dependency file.
    const std::vector<std::filesystem::path>& files_read() const { return files_read_; }

private:
    struct Base {
        std::filesystem::path dir;
        std::string display;
    };
    win16::Result<std::pair<std::filesystem::path, std::string>> resolve(std::string_view name,
                                                                         const std::vector<Base>& bases,
                                                                         const SourceLocation& where) const;
    std::vector<Base> include_bases(bool with_system_dirs) const;
    Base base_of(const std::filesystem::path& file, const std::string& display) const;

    std::vector<std::filesystem::path> include_dirs_;
    std::vector<std::filesystem::path> system_include_dirs_;
    std::vector<std::filesystem::path> files_read_;
    // Files of the scripts seen so far: host path and display name, to find
    // the directory of the file a resource statement is in.
    std::vector<std::pair<std::filesystem::path, std::shared_ptr<const std::string>>> known_files_;
};

}  // namespace rc16
