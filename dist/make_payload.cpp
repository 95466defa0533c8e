// make_payload OUTDIR [--qfm-setup FILE] [--viewer FILE]: writes the sample
// payload of the Lumivex distribution: the viewer, its libraries, help,
// read-me, sample documents, printer driver and fonts, the font manager's
// setup directory, and stand-ins for the programs that are not built yet
// (SETUP.EXE, ENGLIB.DLL and, unless --qfm-setup names the real one,
// QFMSETUP.EXE). --viewer names the viewer's program module (module
// RUZIZEDU), which becomes the head of the viewer's program file; without
// it the file is a stand-in that no machine can run.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "machine/programs/viewer_file.h"
#include "payload_bytes.h"

namespace {

namespace fs = std::filesystem;
using payload::Bytes;

// The viewer carries two 40-character fields after byte 500000, which the
// setup program fills in with the user's and the company's name: an opening
// parenthesis, then "USER" ten times and directly after it "CORP" ten times.
// The label before them is where the viewer finds them again.
constexpr std::size_t kViewerSize = 1048576;
constexpr std::size_t kRegistrationAt = 500224;

Bytes viewer_program(const Bytes& module) {
    Bytes bytes;
    if (module.empty()) {
        bytes = payload::stand_in("the Lumivex document viewer RUZIZEDU.EXE", kViewerSize, 1);
    } else {
        // The module's headers and resources come first; the rest of the
        // file is the viewer's bulk, which the loader never reads.
        bytes.assign(module.begin(), module.begin() + std::ptrdiff_t(std::min(module.size(), kRegistrationAt)));
        const Bytes bulk = payload::Generator(1).mixed(kViewerSize - bytes.size(), 0.3);
        bytes.insert(bytes.end(), bulk.begin(), bulk.end());
    }
    namespace vf = machine::viewer_file;
    std::string fields(vf::kRegistrationLabel, sizeof vf::kRegistrationLabel);
    fields += "(";
    for (int i = 0; i < 10; ++i) fields += "USER";
    for (int i = 0; i < 10; ++i) fields += "CORP";
    std::memcpy(bytes.data() + kRegistrationAt, fields.data(), fields.size());
    return bytes;
}

bool read_file(const char* path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "make_payload: cannot read " << path << "\n";
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

Bytes text_file(const std::string& heading, std::size_t size, uint64_t seed) {
    payload::Generator generator(seed);
    std::string text = heading + "\r\n\r\n" + generator.text(size);
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

Bytes mixed_file(std::size_t size, double noise, uint64_t seed) { return payload::Generator(seed).mixed(size, noise); }

bool write(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) std::cerr << "make_payload: cannot write " << path << "\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0) {
        std::cerr << "usage: make_payload OUTDIR [--qfm-setup FILE] [--viewer FILE]\n";
        return 2;
    }
    const fs::path out = argv[1];
    Bytes qfm_setup = payload::stand_in("the font manager's setup program QFMSETUP.EXE", 61440, 90);
    Bytes viewer_module;
    for (int i = 2; i < argc; i += 2) {
        const std::string option = argv[i];
        Bytes* into = option == "--qfm-setup" ? &qfm_setup : option == "--viewer" ? &viewer_module : nullptr;
        if (!into) {
            std::cerr << "usage: make_payload OUTDIR [--qfm-setup FILE] [--viewer FILE]\n";
            return 2;
        }
        if (!read_file(argv[i + 1], *into)) return 1;
    }

    const std::pair<const char*, Bytes> files[] = {
        // Stand-ins until the real programs exist.
        {"standin/SETUP.EXE", payload::stand_in("the Lumivex setup program SETUP.EXE", 98304, 2)},
        {"standin/ENGLIB.DLL", payload::stand_in("the setup program's English library ENGLIB.DLL", 52000, 3)},
        // The viewer.
        {"viewer/RUZIZEDU.EXE", viewer_program(viewer_module)},
        {"viewer/LUMIVIEW.DLL", mixed_file(409600, 0.45, 10)},
        {"viewer/LVFILTER.DLL", mixed_file(233472, 0.45, 11)},
        {"viewer/LVENGRES.DLL", mixed_file(61440, 0.2, 12)},
        {"viewer/LVVIEW.386", mixed_file(20480, 0.5, 13)},
        // Fonts installed for the font manager.
        {"fonts/LVSERIF.PFB", mixed_file(153600, 0.9, 20)},
        {"fonts/LVSERIF.PFM", mixed_file(8192, 0.1, 21)},
        {"fonts/LVSANS.PFB", mixed_file(141312, 0.9, 22)},
        {"fonts/LVSANS.PFM", mixed_file(8192, 0.1, 23)},
        // The printer driver.
        {"printer/LVPRINT.DRV", mixed_file(184320, 0.4, 30)},
        {"printer/LVPRINT.HLP", text_file("Lumivex printer driver help", 65536, 31)},
        // Sample documents.
        {"samples/WELCOME.LVD", mixed_file(262144, 0.5, 40)},
        {"samples/BROCHURE.LVD", mixed_file(327680, 0.6, 41)},
        {"samples/REPORT.LVD", mixed_file(196608, 0.4, 42)},
        {"samples/PHOTO.LVD", mixed_file(229376, 1.0, 43)},
        // Read-me and help.
        {"README.WRI", text_file("Lumivex for Windows 3.1 - read me first", 40960, 50)},
        {"help/LUMIVEX.HLP", mixed_file(327680, 0.3, 60)},
        {"help/LVTUTOR.HLP", mixed_file(163840, 0.3, 61)},
        // The font manager's setup directory, copied as it is.
        {"qfm/QFMSETUP.EXE", qfm_setup},
        {"qfm/QFM.EXE", payload::stand_in("the font manager QFM.EXE", 122880, 91)},
        {"qfm/QFMFONTS.INF", text_file("[Fonts]", 4096, 92)},
        {"qfm/QFM.HLP", text_file("Font manager help", 49152, 93)},
    };
    for (const auto& [name, bytes] : files)
        if (!write(out / name, bytes)) return 1;
    return 0;
}
