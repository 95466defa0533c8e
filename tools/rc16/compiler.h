// Turns a resource script into an NE module: preprocesses and parses the
// script, reads the files its resources name, encodes string tables, dialog
// templates, bitmaps, icons and the script's own resources, and writes the
// module.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ne/ne_module.h"
#include "script.h"
#include "source_files.h"
#include "win16/result.h"

namespace rc16 {

struct ModuleIdentity {
    std::string module_name;
    std::string description;
    bool library = false;  // a DLL rather than a program
};

// The module a parsed script describes; data files come through `files`.
win16::Result<win16::ne::NeModule> build_module(const Script& script, SourceFiles& files, const ModuleIdentity& identity);

// rc16's own include directory, searched after the -I directories: the
// platform's headers, windows.h among them.
std::filesystem::path own_include_dir();

struct CompileRequest {
    std::filesystem::path script;
    std::vector<std::filesystem::path> include_dirs;
    std::vector<std::filesystem::path> system_include_dirs = {own_include_dir()};
    std::vector<std::string> defines;  // NAME or NAME=VALUE
    ModuleIdentity identity;
};

struct CompileResult {
    win16::ne::NeModule module;
    std::vector<uint8_t> file;                 // the NE file's bytes
    std::vector<std::filesystem::path> inputs;  // every file read
};

win16::Result<CompileResult> compile_resource_script(const CompileRequest& request);

}  // namespace rc16
