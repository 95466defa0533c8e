// rc16 resource scripts of any text, compiled beside a header, a bitmap, an
// icon and data files as the build compiles the language library. A script
// that compiles gives a module whose every resource the platform reads, and
// the compiler read no file outside the script's directory and the include
// directory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "compiler.h"
#include "parser.h"
#include "preprocessor.h"
#include "ne/byte_writer.h"
#include "ne/ne_reader.h"
#include "support/resources.h"
#include "support/scratch.h"

using fuzz::require;
namespace fs = std::filesystem;

namespace {

// A BITMAPINFOHEADER of one bit a pixel, black and white, and its bits.
std::vector<uint8_t> monochrome_dib(uint32_t width, uint32_t height, uint32_t rows) {
    win16::ne::ByteWriter dib;
    for (uint32_t v : {40u, width, rows}) dib.u32(v);
    dib.u16(1);
    dib.u16(1);
    dib.zeros(24);
    dib.u32(0);
    dib.u32(0x00FFFFFF);
    const std::vector<uint8_t> bits(size_t((width + 31) / 32 * 4) * height * (rows / height), 0x5A);
    dib.append(bits);
    return std::move(dib).take();
}

std::vector<uint8_t> bmp_file() {
    const auto dib = monochrome_dib(8, 8, 8);
    win16::ne::ByteWriter file;
    file.u16(0x4D42);
    file.u32(uint32_t(14 + dib.size()));
    file.u32(0);
    file.u32(14 + 40 + 8);
    file.append(dib);
    return std::move(file).take();
}

std::vector<uint8_t> ico_file() {
    // The image is twice as high as the icon: the colour bits, then the mask.
    const auto image = monochrome_dib(16, 16, 32);
    win16::ne::ByteWriter file;
    for (uint16_t v : {0, 1, 1}) file.u16(v);
    for (uint8_t v : {16, 16, 2, 0}) file.u8(v);
    file.u16(1);
    file.u16(1);
    file.u32(uint32_t(image.size()));
    file.u32(22);
    file.append(image);
    return std::move(file).take();
}

void write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void write(const fs::path& path, const std::string& text) { write(path, std::vector<uint8_t>(text.begin(), text.end())); }

// The script's directory with the files a script may name, made once.
const fs::path& script_dir() {
    static const fs::path dir = [] {
        const fs::path root = fuzz::scratch_dir() / "rc16" / "script";
        write(root / "ids.h", "#ifndef IDS_H\n#define IDS_H\n#define IDS_HELLO 16\n#define IDD_ALL 5\n"
                              "#define IDC_STATIC (-1)\n#define LICENSE_TYPE \"LUMILICENSE\"\n#endif\n");
        write(root / "app.ico", ico_file());
        write(root / "art" / "picture.bmp", bmp_file());
        write(root / "licence.txt", "Terms.\r\n");
        write(root / "raw.bin", std::vector<uint8_t>{0, 1, 2, 0xFF});
        write(root / ".." / "outside.h", "#define OUTSIDE 1\n");
        return root;
    }();
    return dir;
}

bool inside(const fs::path& path, const fs::path& dir) {
    const auto rel = fs::weakly_canonical(path).lexically_relative(fs::weakly_canonical(dir));
    return !rel.empty() && *rel.begin() != "..";
}

// The type and name of every resource whose bytes the script gives as they
// stand, from a file or between BEGIN and END.
std::vector<std::pair<win16::ne::ResourceId, win16::ne::ResourceId>> raw_resources(const rc16::CompileRequest& request) {
    std::vector<std::pair<win16::ne::ResourceId, win16::ne::ResourceId>> raw;
    rc16::SourceFiles files(request.include_dirs);
    rc16::MacroTable macros;
    for (const auto& definition : request.defines) (void)rc16::define_from_command_line(macros, definition);
    auto tokens = rc16::preprocess(request.script, files, std::move(macros));
    require(tokens.ok(), "a script that compiled preprocesses");
    auto script = rc16::parse_script(*tokens);
    require(script.ok(), "a script that compiled parses");
    for (const auto& statement : script->statements) {
        if (const auto* file = std::get_if<rc16::FileResourceStatement>(&statement)) {
            if (file->kind == rc16::FileResourceStatement::Kind::user) raw.emplace_back(file->type, file->name);
        } else if (const auto* data = std::get_if<rc16::InlineResourceStatement>(&statement)) {
            raw.emplace_back(data->type, data->name);
        }
    }
    return raw;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path script = script_dir() / "fuzz.rc";
    std::ofstream(script, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const fs::path include = fs::path(LV_SOURCE_TREE) / "win16" / "include";
    rc16::CompileRequest request;
    request.script = script;
    request.include_dirs = {include};
    request.defines = {"FUZZ=1"};
    request.identity = {"FUZZ", "a fuzzed script", true};
    auto compiled = rc16::compile_resource_script(request);
    if (!compiled) return 0;
    for (const auto& input : compiled->inputs)
        require(inside(input, script_dir()) || inside(input, include), "the compiler reads only what it may");
    // Data the script gives as it stands may be of any type; the rest rc16
    // encoded itself.
    const auto raw = raw_resources(request);
    fuzz::decode_resources(compiled->module, [&](const win16::ne::Resource& resource) {
        return std::none_of(raw.begin(), raw.end(), [&](const auto& id) {
            return id.first.matches(resource.type) && id.second.matches(resource.name);
        });
    });
    auto again = win16::ne::read_ne_module(compiled->file);
    require(again.ok() && again->resources.size() == compiled->module.resources.size(), "the module reads back");
    return 0;
}
