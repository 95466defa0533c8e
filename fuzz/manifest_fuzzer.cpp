// mkdist manifests of any text, read as mkdist reads them beside a small
// payload. A manifest that reads and names only payload files is built into
// a distribution and laid out (the first byte picks the layout); the install
// script it makes must be one that the setup program takes line by line:
// every file entry, deletion line and language line of it parses.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bootstrap/language.h"
#include "distribution.h"
#include "engine/group.h"
#include "engine/installscript.h"
#include "manifest.h"
#include "support/program_dirs.h"
#include "support/scratch.h"
#include "text/profile_text.h"

using fuzz::require;
namespace fs = std::filesystem;

namespace {

// The payload a manifest may name, made once.
const fs::path& payload_dir() {
    static const fs::path dir = [] {
        const fs::path root = fuzz::scratch_dir() / "mkdist";
        fs::create_directories(root / "payload" / "qfm");
        const std::pair<const char*, std::string> files[] = {
            {"payload/SETUP.EXE", "MZ setup"},
            {"payload/RUZIZEDU.EXE", std::string(3000, 'v')},
            {"payload/LUMIVIEW.DLL", "a library"},
            {"payload/README.TXT", "Read me.\r\nRead me again.\r\n"},
            {"payload/DAZEVUV.DLL", "MZ language"},
            {"payload/qfm/QFMSETUP.EXE", "MZ font manager"},
        };
        for (const auto& [name, text] : files) std::ofstream(root / name, std::ios::binary) << text;
        return root;
    }();
    return dir;
}

bool inside(const fs::path& path, const fs::path& dir) {
    const auto rel = fs::path(path).lexically_normal().lexically_relative(dir);
    return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
}

// Whether every host file the manifest names lies in the payload, so that
// building it reads nothing else of the host.
bool names_only_payload(const mkdist::Manifest& manifest) {
    const fs::path payload = payload_dir() / "payload";
    if (!inside(manifest.setup.source, payload) || !inside(manifest.font_manager_dir, payload)) return false;
    for (const auto& group : manifest.groups) {
        for (const auto& file : group.files)
            if (!inside(file.source, payload)) return false;
        for (const auto& language : group.languages)
            if (!inside(language.file.source, payload)) return false;
    }
    return true;
}

bool is_number(const std::string& key) {
    return !key.empty() && key.find_first_not_of("0123456789") == std::string::npos;
}

void require_readable_by_setup(const std::string& script) {
    fuzz::set_program_directories();
    bool in_group = false;
    for (const auto& line : win16::text::parse_profile(script).lines) {
        // The identity keys are only compared with the setup's own: one too
        // long for its buffers is another product, which it refuses.
        if (line.kind == win16::text::LineKind::section) in_group = line.name != "InstallOptions";
        if (line.kind != win16::text::LineKind::key || !in_group) continue;
        auto value = fuzz::c_string(line.value, SCRIPT_VALUE_SIZE - 1);
        require(line.value.size() < SCRIPT_VALUE_SIZE, "a line of a group fits the setup's buffer");
        auto name = fuzz::buffer(KV_PATH_SIZE), directory = fuzz::buffer(KV_PATH_SIZE);
        INT16 disk = 0, method = 0;
        LONG size = 0;
        if (is_number(line.name)) {
            require(parseFileEntry(value.data(), &disk, name.data(), &size, &method, directory.data()),
                    "the setup takes every file entry");
        } else if (line.name.rfind("DelFiles-", 0) == 0) {
            auto pattern = fuzz::buffer(KV_PATH_SIZE);
            require(parseDelFile(nullptr, value.data(), pattern.data()), "the setup takes every deletion line");
        } else if (line.name.rfind("Language-", 0) == 0) {
            auto target = fuzz::buffer(TARGET_DLL_NAME_SIZE), entry = fuzz::buffer(LANGUAGE_LINE_SIZE);
            require(parseLanguageLine(value.data(), target.data(), entry.data()) &&
                        parseFileEntry(entry.data(), &disk, name.data(), &size, &method, directory.data()),
                    "the setup takes every language line");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    constexpr mkdist::Layout kLayouts[] = {mkdist::Layout::floppy, mkdist::Layout::network, mkdist::Layout::flat,
                                           mkdist::Layout::images};
    const auto layout = kLayouts[data[0] % std::size(kLayouts)];
    const fs::path manifest_file = payload_dir() / "fuzz.manifest";
    std::ofstream(manifest_file, std::ios::binary).write(reinterpret_cast<const char*>(data) + 1, std::streamsize(size - 1));
    auto manifest = mkdist::read_manifest(manifest_file.string());
    if (!manifest || !names_only_payload(*manifest)) return 0;
    auto distribution = mkdist::build_distribution(*manifest);
    if (!distribution) return 0;
    require_readable_by_setup(distribution->install_script);

    const fs::path out = payload_dir() / "out";
    (void)mkdist::write_distribution(*distribution, out.string(), layout);
    std::error_code ec;
    fs::remove_all(out, ec);
    return 0;
}
