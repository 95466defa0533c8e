#include "distribution.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "dos_names.h"
#include "fat12_image.h"
#include "install_script.h"
#include "output_tree.h"
#include "win16/dcl_buffers.h"

namespace mkdist {
namespace {

namespace fs = std::filesystem;

std::string where(const Manifest& manifest, int line) { return manifest.path + ":" + std::to_string(line); }

std::time_t mtime_of(const fs::path& path) {
    struct stat status{};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mtime : 0;
}

// A host file's bytes under its name on the media; nullopt when it cannot
// be read.
std::optional<MediaFile> read_host_file(const fs::path& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    MediaFile read{name, std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
                   mtime_of(path)};
    if (!in && !in.eof()) return std::nullopt;
    return read;
}

win16::Result<MediaFile> read_source(const Manifest& manifest, const FileEntry& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file.source, ec))
        return win16::make_error(where(manifest, file.line) + ": source file " + file.source + " not found");
    auto read = read_host_file(file.source, file.name);
    if (!read) return win16::make_error(where(manifest, file.line) + ": cannot read " + file.source);
    return std::move(*read);
}

// A file as it lies on its disk, and what the install script says of it.
struct Prepared {
    MediaFile media;
    uint64_t expanded_size = 0;
    std::string where;
};

win16::Result<Prepared> prepare(const Manifest& manifest, const FileEntry& file) {
    auto source = read_source(manifest, file);
    if (!source) return source.error();
    const std::vector<uint8_t>& bytes = source->bytes;
    Prepared prepared{{file.name, {}, source->mtime}, bytes.size(), where(manifest, file.line)};
    if (!is_compressed(file.method)) {
        prepared.media.bytes = std::move(source->bytes);
        return prepared;
    }
    prepared.media.name = compressed_name(file.name);
    const auto mode = uses_ascii_literals(file.method) ? win16::dcl::LiteralMode::ascii : win16::dcl::LiteralMode::binary;
    prepared.media.bytes = win16::dcl::implode(bytes, mode, manifest.dictionary_size);
    // The installer has only these bytes: make sure they expand again.
    auto check = win16::dcl::explode(prepared.media.bytes);
    if (!check || *check != bytes)
        return win16::make_error(prepared.where + ": " + file.name + " does not expand to itself after imploding");
    return prepared;
}

win16::Result<std::vector<MediaFile>> read_font_manager(const Manifest& manifest) {
    const std::string at = where(manifest, manifest.font_manager_line);
    std::error_code ec;
    if (!fs::is_directory(manifest.font_manager_dir, ec))
        return win16::make_error(at + ": font manager directory " + manifest.font_manager_dir + " not found");
    std::vector<MediaFile> files;
    for (const auto& entry : fs::directory_iterator(manifest.font_manager_dir, ec)) {
        const std::string name = upper_ascii(entry.path().filename().string());
        if (!entry.is_regular_file())
            return win16::make_error(at + ": " + entry.path().string() + " is not a plain file");
        if (!is_dos_name(name))
            return win16::make_error(at + ": " + entry.path().string() + " has no valid 8.3 name");
        auto read = read_host_file(entry.path(), name);
        if (!read) return win16::make_error(at + ": cannot read " + entry.path().string());
        files.push_back(std::move(*read));
    }
    if (ec) return win16::make_error(at + ": " + manifest.font_manager_dir + ": " + ec.message());
    std::sort(files.begin(), files.end(), [](const MediaFile& a, const MediaFile& b) { return a.name < b.name; });
    files.push_back({std::string(kProgramDiskMarker), {}});
    const std::string text = manifest.product + "\r\n";
    files.back().bytes.assign(text.begin(), text.end());
    return files;
}

bool is_disk_marker(std::string_view name) {
    return name.size() > 4 && name.starts_with("DISK") &&
           std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Every name must be unique over the whole distribution, so that any
// layout, the flat one included, can hold it.
class NameRegister {
public:
    win16::Result<void> claim(const std::string& name, const std::string& at) {
        const std::string key = upper_ascii(name);
        if (is_disk_marker(key) || key == kInstallScriptName || key == upper_ascii(kProgramDiskMarker))
            return win16::make_error(at + ": " + name + " is the name of a file that mkdist makes itself");
        const auto [it, fresh] = owners_.emplace(key, at);
        if (!fresh) return win16::make_error(at + ": " + name + " is already on the media, from " + it->second);
        return {};
    }

private:
    std::map<std::string, std::string> owners_;
};

}  // namespace

int install_rank(int group_number) {
    constexpr int kOrder[] = {1, 2, 3, 4, 7, 5, 6};
    for (int rank = 0; rank < int(std::size(kOrder)); ++rank)
        if (kOrder[rank] == group_number) return rank;
    return int(std::size(kOrder));
}

std::optional<Layout> parse_layout(std::string_view name) {
    if (name == "floppy") return Layout::floppy;
    if (name == "network") return Layout::network;
    if (name == "flat") return Layout::flat;
    if (name == "images") return Layout::images;
    return std::nullopt;
}

std::string disk_marker_text(int disk, const std::string& product, const std::string& label) {
    return "DISK" + std::to_string(disk) + "," + product + "\r\n" + label + " Disk " + std::to_string(disk) + "\r\n";
}

std::string disk_volume_label(const std::string& label, int disk) {
    const std::string name = volume_label(label);
    const std::string whole = (name.empty() ? "" : name + " ") + "DISK" + std::to_string(disk);
    if (whole.size() <= 11) return whole;
    const std::string tag = " D" + std::to_string(disk);
    return volume_label(name.substr(0, 11 - tag.size())) + tag;
}

namespace {

win16::Error not_a_floppy(const Distribution& dist) {
    std::string formats;
    for (const FloppyFormat& f : floppy_formats()) {
        formats += (formats.empty() ? "" : ", ") + std::string(f.name) + " (" + std::to_string(f.image_bytes()) + ")";
        if (f.data_bytes() == dist.space.bytes)
            return win16::make_error(dist.disk_size_where + ": DiskSize=" + std::to_string(dist.space.bytes) +
                                     " is the file space of a " + std::string(f.name) +
                                     " floppy, not a format: for images write DiskSize=" + std::string(f.name));
    }
    return win16::make_error(dist.disk_size_where + ": DiskSize=" + std::to_string(dist.space.bytes) +
                             " is no floppy's size: images are made of the formats " + formats);
}

// The font manager's setup directory is one disk of its own.
win16::Result<void> font_manager_fits(const Distribution& dist) {
    uint64_t used = 0;
    for (const MediaFile& f : dist.font_manager) used += dist.space.taken_by(f.bytes.size());
    if (used > dist.space.bytes)
        return win16::make_error(dist.font_manager_where + ": the font manager's files (" + std::to_string(used) +
                                 " bytes on disk) do not fit on its disk of " + std::to_string(dist.space.bytes));
    if (dist.font_manager.size() > dist.space.entries)
        return win16::make_error(dist.font_manager_where + ": the font manager's " +
                                 std::to_string(dist.font_manager.size()) + " files do not fit on its disk, which " +
                                 "holds " + std::to_string(dist.space.entries));
    return {};
}

win16::Result<void> write_image(OutputTree& tree, const Distribution& dist, const std::string& name,
                                const std::string& label, const std::vector<MediaFile>& files, const std::string& disk) {
    ImageContents contents{label, dist.made_time, {}};
    for (const MediaFile& f : files) contents.files.push_back({f.name, f.bytes, f.mtime});
    auto image = make_fat12_image(*dist.floppy, contents, disk + " (" + name + ")");
    if (!image) return image.error();
    return tree.write_file("", name, *image);
}

// One image at a time: a distribution of many disks need not be held whole.
win16::Result<void> write_images(const Distribution& dist, OutputTree& tree) {
    for (std::size_t i = 0; i < dist.disks.size(); ++i) {
        const int disk = static_cast<int>(i + 1);
        if (auto ok = write_image(tree, dist, "DISK" + std::to_string(disk) + ".IMG", disk_volume_label(dist.label, disk),
                                  dist.disks[i], "disk " + std::to_string(disk));
            !ok)
            return ok;
    }
    return write_image(tree, dist, "QFM.IMG", std::string(kFontManagerVolumeLabel), dist.font_manager,
                       "the font manager's disk");
}

}  // namespace

win16::Result<Distribution> build_distribution(const Manifest& manifest) {
    Distribution dist;
    dist.space = {manifest.disk_size, manifest.cluster_size, manifest.root_entries};
    dist.font_manager_where = where(manifest, manifest.font_manager_line);
    dist.floppy = manifest.floppy;
    dist.disk_size_where = manifest.disk_size_line ? where(manifest, manifest.disk_size_line) : manifest.path;
    dist.label = manifest.label;
    NameRegister names;

    auto setup = read_source(manifest, manifest.setup);
    if (!setup) return setup.error();
    dist.made_time = setup->mtime;
    if (auto ok = names.claim(manifest.setup.name, where(manifest, manifest.setup.line)); !ok) return ok.error();

    // The installer's language libraries go on disk 1; the other groups'
    // files and then their language libraries follow in the order the setup
    // program installs the groups, so that it asks for each disk once where
    // the sizes allow. The install script keeps the manifest's order.
    std::vector<const GroupSection*> in_order;
    for (const GroupSection& group : manifest.groups) in_order.push_back(&group);
    std::stable_sort(in_order.begin(), in_order.end(), [](const GroupSection* a, const GroupSection* b) {
        return install_rank(a->kind.number) < install_rank(b->kind.number);
    });
    std::vector<Prepared> first, rest;
    std::vector<PlacedGroup> placed;  // in the manifest's order
    placed.reserve(manifest.groups.size());
    for (const GroupSection& group : manifest.groups) placed.push_back({&group, {}, {}, {}, {}});
    auto placed_of = [&](const GroupSection* group) -> PlacedGroup& {
        return placed[std::size_t(group - manifest.groups.data())];
    };
    for (const GroupSection* group_ptr : in_order) {
        const GroupSection& group = *group_ptr;
        PlacedGroup& this_group = placed_of(group_ptr);
        auto& target = group.kind.number == kInstallerGroup ? first : rest;
        for (const FileEntry& file : group.files) {
            auto p = prepare(manifest, file);
            if (!p) return p.error();
            this_group.file_sizes.push_back(p->expanded_size);
            target.push_back(std::move(*p));
        }
        for (const LanguageEntry& language : group.languages) {
            auto p = prepare(manifest, language.file);
            if (!p) return p.error();
            this_group.language_sizes.push_back(p->expanded_size);
            target.push_back(std::move(*p));
        }
    }
    for (const auto* list : {&first, &rest})
        for (const Prepared& p : *list)
            if (auto ok = names.claim(p.media.name, p.where); !ok) return ok.error();

    auto font_manager = read_font_manager(manifest);
    if (!font_manager) return font_manager.error();
    for (const MediaFile& f : *font_manager)
        if (f.name != kProgramDiskMarker)
            if (auto ok = names.claim(f.name, dist.font_manager_where + " (font manager)"); !ok) return ok.error();
    dist.font_manager = std::move(*font_manager);

    // The files mkdist makes itself are as new as the newest it was given,
    // so that the same sources make the same images.
    for (const auto* list : {&first, &rest})
        for (const Prepared& p : *list) dist.made_time = std::max(dist.made_time, p.media.mtime);
    for (const MediaFile& f : dist.font_manager) dist.made_time = std::max(dist.made_time, f.mtime);
    dist.font_manager.back().mtime = dist.made_time;  // ProgDisk

    const auto marker_size = [&](int disk) { return disk_marker_text(disk, manifest.product, manifest.label).size(); };
    std::vector<MediaItem> rest_items;
    for (const Prepared& p : rest) rest_items.push_back({p.media.name, p.media.bytes.size(), p.where});

    // The script names the disks, and its own size decides how much room
    // disk 1 has left: lay out again until the size it was given suffices.
    uint64_t script_room = 0;
    Placement placement;
    for (int round = 0;; ++round) {
        std::vector<MediaItem> first_items = {{manifest.setup.name, setup->bytes.size(), where(manifest, manifest.setup.line)},
                                              {std::string(kInstallScriptName), script_room, manifest.path}};
        for (const Prepared& p : first) first_items.push_back({p.media.name, p.media.bytes.size(), p.where});
        auto laid = place_on_disks(first_items, rest_items, dist.space, marker_size);
        if (!laid) return laid.error();
        placement = std::move(*laid);

        std::size_t next = 0;
        for (const GroupSection* group_ptr : in_order) {
            PlacedGroup& group = placed_of(group_ptr);
            group.file_disks.clear();
            group.language_disks.clear();
            const bool installer = group.group->kind.number == kInstallerGroup;
            for (std::size_t i = 0; i < group.group->files.size(); ++i)
                group.file_disks.push_back(installer ? 1 : placement.disk_of[next++]);
            for (std::size_t i = 0; i < group.group->languages.size(); ++i)
                group.language_disks.push_back(installer ? 1 : placement.disk_of[next++]);
        }
        auto script = render_install_script(manifest, placed);
        if (!script) return script.error();
        dist.install_script = std::move(*script);
        if (dist.space.taken_by(dist.install_script.size()) <= dist.space.taken_by(script_room)) break;
        script_room = dist.install_script.size();
        if (round == 8) return win16::make_error(manifest.path + ": the install script's size does not settle");
    }

    for (const GroupSection* group_ptr : in_order) {
        const PlacedGroup& group = placed_of(group_ptr);
        GroupSpan span{std::string(group_ptr->kind.name), 0, 0};
        for (const auto* disks : {&group.file_disks, &group.language_disks})
            for (int disk : *disks) {
                span.first_disk = span.first_disk ? std::min(span.first_disk, disk) : disk;
                span.last_disk = std::max(span.last_disk, disk);
            }
        dist.spans.push_back(span);
    }

    dist.disks.resize(static_cast<std::size_t>(placement.disk_count));
    dist.disks[0].push_back(std::move(*setup));
    dist.disks[0].push_back({std::string(kInstallScriptName),
                             std::vector<uint8_t>(dist.install_script.begin(), dist.install_script.end()), dist.made_time});
    for (Prepared& p : first) dist.disks[0].push_back(std::move(p.media));
    for (std::size_t i = 0; i < rest.size(); ++i)
        dist.disks[static_cast<std::size_t>(placement.disk_of[i] - 1)].push_back(std::move(rest[i].media));
    for (int disk = 1; disk <= placement.disk_count; ++disk) {
        const std::string text = disk_marker_text(disk, manifest.product, manifest.label);
        dist.disks[static_cast<std::size_t>(disk - 1)].push_back(
            {"DISK" + std::to_string(disk), std::vector<uint8_t>(text.begin(), text.end()), dist.made_time});
    }
    return dist;
}

win16::Result<void> write_distribution(const Distribution& dist, const std::string& out_dir, Layout layout) {
    if (layout == Layout::images && dist.floppy == nullptr) return not_a_floppy(dist);
    if (layout == Layout::floppy || layout == Layout::images)
        if (auto fits = font_manager_fits(dist); !fits) return fits;
    auto tree = OutputTree::open(out_dir);
    if (!tree) return tree.error();
    if (layout == Layout::images) {
        if (auto written = write_images(dist, *tree); !written) return written;
        tree->commit();
        return {};
    }
    const auto write_all = [&](const std::string& directory, const std::vector<MediaFile>& files) -> win16::Result<void> {
        if (!directory.empty())
            if (auto made = tree->make_directory(directory); !made) return made;
        for (const MediaFile& f : files)
            if (auto written = tree->write_file(directory, f.name, f.bytes); !written) return written;
        return {};
    };
    for (std::size_t i = 0; i < dist.disks.size(); ++i)
        if (auto ok = write_all(layout == Layout::flat ? "" : "DISK" + std::to_string(i + 1), dist.disks[i]); !ok)
            return ok;
    const std::string font_dir = layout == Layout::floppy ? "QFM" : layout == Layout::network ? "qfm" : "";
    if (auto ok = write_all(font_dir, dist.font_manager); !ok) return ok;
    tree->commit();
    return {};
}

}  // namespace mkdist
