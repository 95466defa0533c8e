/*
 * Finds the host file behind a DOS path on the described drives and reads one string out of a
 * 16-bit library stored there. The text lookup builds a DOS path from the environment, maps it to
 * a host file, checks and loads that file, then goes from module to string block to string. A step
 * that finds nothing ends the lookup with an empty result, so the caller learns that there is no
 * text but not why.
 */
#include "machine/library_text.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "ne/ne_reader.h"
#include "ne/string_table.h"
#include "text/profile_text.h"

namespace machine {
namespace {

namespace fs = std::filesystem;

// A language library is far smaller: a file beyond this is not read.
constexpr std::uintmax_t kMaxLibraryBytes = 4u << 20;

// The pointer leads into spec.drives, so it holds only while that list is unchanged.
const win16::DriveSpec* drive_of(const win16::MachineSpec& spec, char letter) {
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 32);
    for (const auto& d : spec.drives)
        if (d.letter == letter) return &d;
    return nullptr;
}

}  // namespace

std::string host_file_of(const win16::MachineSpec& spec, const std::string& dos_path) {
    if (dos_path.size() < 3 || dos_path[1] != ':' || dos_path[2] != '\\') return "";
    const win16::DriveSpec* drive = drive_of(spec, dos_path[0]);
    if (!drive) return "";
    // A removable drive's root is that of the disk in it; an index below zero or past the disks
    // gives no root.
    std::string root = drive->kind == win16::DriveKind::removable
                           ? (drive->inserted >= 0 && size_t(drive->inserted) < drive->disks.size()
                                  ? drive->disks[size_t(drive->inserted)].host_dir
                                  : "")
                           : drive->host_dir;
    if (root.empty()) return "";
    fs::path at = root;
    size_t start = 3;
    // C:\TEMP\A.DLL yields TEMP, then A.DLL; the last part puts start past the end, which stops
    // the loop. Empty parts, from doubled or trailing backslashes, are skipped.
    while (start <= dos_path.size()) {
        size_t end = dos_path.find('\\', start);
        std::string part = dos_path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? dos_path.size() + 1 : end + 1;
        if (part.empty()) continue;
        std::error_code ec;
        fs::path found;
        for (const auto& entry : fs::directory_iterator(at, ec))
            if (win16::text::equal_ascii_nocase(entry.path().filename().string(), part)) {
                found = entry.path();
                break;
            }
        if (found.empty()) return "";
        at = found;
    }
    return at.string();
}

std::optional<std::string> setup_library_text(const win16::MachineSpec& spec, uint16_t id) {
    std::string temp = "C:\\TEMP";
    // An empty TEMP leaves the default; of several, the last one counts.
    for (const auto& [name, value] : spec.environment)
        if (win16::text::equal_ascii_nocase(name, "TEMP") && !value.empty()) temp = value;
    if (temp.back() != '\\') temp += '\\';
    const std::string host = host_file_of(spec, temp + "DAZEVUV.DLL");
    std::error_code ec;
    // symlink_status does not follow links, so a link is refused. A failing file_size returns the
    // largest value, which the size limit refuses too.
    if (host.empty() || !fs::is_regular_file(fs::symlink_status(host, ec)) || fs::file_size(host, ec) > kMaxLibraryBytes)
        return std::nullopt;
    std::ifstream in(host, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto module = win16::ne::read_ne_module(bytes);
    if (!module) return std::nullopt;
    const win16::ne::Resource* block =
        module->find_resource(win16::ne::resource_type::string, win16::ne::string_block_id(id));
    if (!block) return std::nullopt;
    auto strings = win16::ne::decode_string_block(block->data);
    if (!strings) return std::nullopt;
    const std::string& text = (*strings)[win16::ne::string_block_position(id)];
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace machine
