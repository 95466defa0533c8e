// mkdist MANIFEST -o OUTDIR [--layout floppy|network|flat|images] [--quiet]
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "distribution.h"
#include "manifest.h"

namespace {

const char* const kUsage =
    "usage: mkdist MANIFEST -o OUTDIR [--layout floppy|network|flat|images] [--quiet]\n"
    "Builds the setup program's distribution media from MANIFEST (see the\n"
    "manual for its format) into OUTDIR, which must be new or empty, and\n"
    "prints the disks each group's files lie on (--quiet: nothing).\n"
    "  floppy   OUTDIR/DISK1, DISK2, ... and the font manager's OUTDIR/QFM (default)\n"
    "  network  OUTDIR/DISK1, DISK2, ... and the font manager's OUTDIR/qfm\n"
    "  flat     everything in OUTDIR\n"
    "  images   OUTDIR/DISK1.IMG, DISK2.IMG, ... and QFM.IMG: FAT12 floppy disk images\n";

int usage_error(const std::string& message) {
    std::cerr << "mkdist: " << message << "\n" << kUsage;
    return 2;
}

// Which disks each group spans, in the order the setup program asks for
// them: a group over two disks is a swap the user makes.
void print_spans(const mkdist::Distribution& dist, mkdist::Layout layout) {
    if (layout == mkdist::Layout::flat) {
        std::cout << "all files in one directory\n";
        return;
    }
    std::cout << dist.disks.size() << (dist.disks.size() == 1 ? " disk" : " disks")
              << " and the font manager's; the groups, in the order they are installed:\n";
    for (const mkdist::GroupSpan& span : dist.spans) {
        std::cout << "  " << span.group << ": ";
        if (span.first_disk == 0)
            std::cout << "no files\n";
        else if (span.first_disk == span.last_disk)
            std::cout << "disk " << span.first_disk << "\n";
        else
            std::cout << "disks " << span.first_disk << " to " << span.last_disk << "\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string manifest_path, out_dir, layout_name = "floppy";
    bool quiet = false, help = false;
    CLI::App app("mkdist");
    app.set_help_flag();  // the usage above is the help
    app.add_flag("-h,--help", help);
    app.add_flag("-q,--quiet", quiet);
    app.add_option("manifest", manifest_path);
    app.add_option("-o", out_dir);
    app.add_option("--layout", layout_name);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return usage_error(e.what());
    }
    if (help) {
        std::cout << kUsage;
        return 0;
    }
    if (manifest_path.empty() || out_dir.empty()) return usage_error("a manifest and -o OUTDIR are needed");
    const auto layout = mkdist::parse_layout(layout_name);
    if (!layout) return usage_error("layout must be floppy, network, flat or images, not '" + layout_name + "'");

    auto manifest = mkdist::read_manifest(manifest_path);
    if (!manifest) {
        std::cerr << "mkdist: " << manifest.error().message << "\n";
        return 1;
    }
    auto distribution = mkdist::build_distribution(*manifest);
    if (!distribution) {
        std::cerr << "mkdist: " << distribution.error().message << "\n";
        return 1;
    }
    if (auto written = mkdist::write_distribution(*distribution, out_dir, *layout); !written) {
        std::cerr << "mkdist: " << written.error().message << "\n";
        return 1;
    }
    if (!quiet) print_spans(*distribution, *layout);
    if (!std::cout.flush()) {
        std::cerr << "mkdist: the disks' list could not be written to standard output\n";
        return 1;
    }
    return 0;
}
