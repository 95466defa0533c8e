// The manifest: what goes into a distribution and where it is installed.
// Its format is described in MANUAL.md; read_manifest checks everything that
// can be checked before the files are read, and names the manifest line of
// each fault.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "floppy_format.h"
#include "group_table.h"
#include "win16/result.h"

namespace mkdist {


// A file that the installer copies: where it comes from on the host, its
// installed name and how it is stored.
struct FileEntry {
    std::string source;  // host path
    std::string name;    // installed 8.3 name
    char method = 'N';   // N: stored; any other letter: imploded
    std::string directory;
    int line = 0;
};

// A language library: installed as target_name, stored on its disk under
// its own name (by default the source file's), which the install script
// gives before the "_" rule.
struct LanguageEntry {
    std::string language;
    std::string target_name;
    FileEntry file;  // file.name: the library's own name
};

struct GroupSection {
    GroupKind kind;
    int line = 0;
    std::vector<FileEntry> files;
    std::vector<std::string> deletions;
    std::vector<std::string> ini_lines;
    std::vector<std::string> mul_lines;
    std::vector<LanguageEntry> languages;
};

struct Manifest {
    std::string path;  // for messages
    std::string product, market, viewer_version, default_directory;
    // The disks: floppies of a format (DiskSize=1.44M, the default), whose
    // room, clusters and root entries are the format's, or disks of
    // DiskSize bytes of file space (floppy == nullptr), which no image has.
    const FloppyFormat* floppy = &default_floppy_format();
    uint64_t disk_size = default_floppy_format().data_bytes();  // the file space
    unsigned cluster_size = default_floppy_format().cluster_bytes();
    unsigned root_entries = default_floppy_format().file_entries();  // files per disk at most
    int disk_size_line = 0;  // 0: DiskSize not given
    int dictionary_size = 4096;
    std::string label = "Lumivex";
    FileEntry setup;  // directory unused
    std::string font_manager_dir;
    int font_manager_line = 0;
    std::vector<GroupSection> groups;  // in the order of the table of groups
};

win16::Result<Manifest> read_manifest(const std::string& path);

// Whether a method letter means an imploded file, and which literal mode.
bool is_compressed(char method);
bool uses_ascii_literals(char method);

}  // namespace mkdist
