// The manifest: what goes into a distribution and where it is installed.
// Its format is described in MANUAL.md; read_manifest checks everything that
// can be checked before the files are read, and names the manifest line of
// each fault.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "group_table.h"
#include "win16/result.h"

namespace mkdist {

inline constexpr uint64_t kFloppyBytes = 1457664;  // a 1.44 MB floppy's file space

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
    uint64_t disk_size = kFloppyBytes;
    unsigned cluster_size = 512;
    unsigned root_entries = 224;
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
