#include "fat12/volume.h"

#include <algorithm>
#include <deque>
#include <set>
#include <utility>

#include "fat12/dos_case.h"

namespace win16::fat12 {

namespace f = format;

Result<Volume> Volume::open(std::shared_ptr<const ImageSource> image) {
    std::vector<uint8_t> boot(f::boot_sector_size);
    if (image->size() < boot.size())
        return make_error("the image of " + std::to_string(image->size()) + " bytes has no room for a boot sector");
    if (auto read = image->read(0, boot); !read) return read.error();
    auto geometry = read_geometry(boot, image->size());
    if (!geometry) return geometry.error();
    std::vector<uint8_t> table(geometry->fat_bytes());
    if (auto read = image->read(geometry->fat_offset, table); !read) return read.error();
    AllocationTable fat(std::move(table), geometry->cluster_count);
    return Volume(std::move(image), std::move(*geometry), std::move(fat));
}

DirectoryEntry Volume::root() {
    DirectoryEntry root;
    root.short_name.fill(' ');
    root.attributes = f::attribute_directory;
    return root;
}

Result<std::string> Volume::label() const {
    auto entries = list(root(), {.dot_entries = false, .volume_labels = true});
    if (!entries) return entries.error();
    for (const auto& e : *entries)
        if (e.is_volume_label()) return e.name;
    return geometry_.label;
}

Result<std::vector<DirectoryEntry>> Volume::list(const DirectoryEntry& directory, ListOptions options) const {
    return read_directory(directory, options, nullptr);
}

Result<std::vector<DirectoryEntry>> Volume::read_directory(const DirectoryEntry& directory, ListOptions options,
                                                           std::vector<uint16_t>* clusters) const {
    if (!directory.is_directory()) return make_error("\"" + directory.name + "\" is not a directory");
    const bool is_root = directory.first_cluster == 0;
    std::vector<uint8_t> bytes;
    if (is_root) {
        bytes.resize(geometry_.root_size());
        if (auto read = image_->read(geometry_.root_offset, bytes); !read) return read.error();
    } else {
        auto chain = fat_.chain(directory.first_cluster);
        if (!chain) return make_error("directory \"" + directory.name + "\": " + chain.error().message);
        // DOS numbers a directory's entries in 16 bits: a longer chain is
        // damage, and would have the listing hold much of a disk's data.
        if (chain->size() * uint64_t(geometry_.cluster_size) > f::most_directory_entries * f::entry_size)
            return make_error("directory \"" + directory.name + "\" has a chain of " + std::to_string(chain->size()) +
                              " clusters, more than 65536 entries");
        bytes.resize(chain->size() * size_t(geometry_.cluster_size));
        for (size_t i = 0; i < chain->size(); ++i) {
            auto piece = std::span(bytes).subspan(i * geometry_.cluster_size, geometry_.cluster_size);
            if (auto read = image_->read(geometry_.cluster_offset((*chain)[i]), piece); !read) return read.error();
        }
        if (clusters) *clusters = std::move(*chain);
    }

    std::vector<DirectoryEntry> entries;
    for (size_t at = 0; at + f::entry_size <= bytes.size(); at += f::entry_size) {
        Slot slot = read_slot(std::span(bytes).subspan(at).first<f::entry_size>());
        if (slot.kind == Slot::Kind::end) break;
        if (slot.kind == Slot::Kind::unused) continue;
        DirectoryEntry& e = slot.entry;
        if (e.is_dot()) {
            if (options.dot_entries && !is_root) entries.push_back(std::move(e));
            continue;
        }
        if (e.is_volume_label()) {
            if (options.volume_labels) entries.push_back(std::move(e));
            continue;
        }
        // A subdirectory at the root's place or this directory's own would
        // make the tree a loop.
        if (!options.loop_entries && e.is_directory() &&
            (e.first_cluster == 0 || e.first_cluster == directory.first_cluster))
            return make_error("directory \"" + directory.name + "\" holds \"" + e.name + "\", which is " +
                              (e.first_cluster == 0 ? "the root" : "itself"));
        entries.push_back(std::move(e));
    }
    return entries;
}

Result<Lookup> Volume::lookup(std::string_view path) const {
    std::vector<std::string_view> names;
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find_first_of("\\/", start), path.size());
        if (end > start) names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    Lookup result;
    result.outcome = Lookup::Outcome::found;
    result.entry = root();
    std::set<uint16_t> entered{0};
    for (size_t i = 0; i < names.size(); ++i) {
        auto entries = list(result.entry);
        if (!entries) return entries.error();
        auto match = std::find_if(entries->begin(), entries->end(),
                                  [&](const DirectoryEntry& e) { return same_dos_name(e.name, names[i]); });
        const bool last = i + 1 == names.size();
        if (match == entries->end() || (!last && !match->is_directory())) {
            result.outcome = last ? Lookup::Outcome::no_file : Lookup::Outcome::no_path;
            result.entry = {};
            return result;
        }
        if (!last && !entered.insert(match->first_cluster).second)
            return make_error("directory \"" + match->name + "\" lies within itself");
        result.entry = std::move(*match);
    }
    return result;
}

Result<File> Volume::open_file(const DirectoryEntry& file) const {
    if (file.is_directory() || file.is_volume_label()) return make_error("\"" + file.name + "\" is not a file");
    if (file.size == 0) return File(image_, geometry_, file, {});
    const uint64_t needed = (uint64_t(file.size) + geometry_.cluster_size - 1) / geometry_.cluster_size;
    if (needed > geometry_.cluster_count)
        return make_error("file \"" + file.name + "\" of " + std::to_string(file.size) +
                          " bytes is larger than the disk");
    auto chain = fat_.chain(file.first_cluster);
    if (!chain) return make_error("file \"" + file.name + "\": " + chain.error().message);
    if (chain->size() < needed)
        return make_error("file \"" + file.name + "\" of " + std::to_string(file.size) + " bytes has a chain of " +
                          std::to_string(chain->size()) + " clusters");
    chain->resize(size_t(needed));
    return File(image_, geometry_, file, std::move(*chain));
}

std::optional<uint64_t> File::contiguous_offset() const {
    if (clusters_.empty()) return std::nullopt;
    for (size_t i = 1; i < clusters_.size(); ++i)
        if (clusters_[i] != clusters_[0] + i) return std::nullopt;
    return data_offset_ + uint64_t(clusters_[0] - 2) * cluster_size_;
}

Result<size_t> File::read(uint64_t offset, std::span<uint8_t> out) const {
    if (offset >= entry_.size) return size_t(0);
    const size_t count = size_t(std::min<uint64_t>(out.size(), entry_.size - offset));
    size_t done = 0;
    while (done < count) {
        const uint64_t at = offset + done;
        size_t index = size_t(at / cluster_size_);
        const uint32_t within = uint32_t(at % cluster_size_);
        // Clusters that follow each other on the disk are read in one go.
        size_t run = 1;
        while (index + run < clusters_.size() && clusters_[index + run] == clusters_[index] + run &&
               uint64_t(run) * cluster_size_ - within < count - done)
            ++run;
        const size_t take = size_t(std::min<uint64_t>(uint64_t(run) * cluster_size_ - within, count - done));
        const uint64_t position = data_offset_ + uint64_t(clusters_[index] - 2) * cluster_size_ + within;
        if (auto read = image_->read(position, out.subspan(done, take)); !read) return read.error();
        done += take;
    }
    return count;
}

Space Volume::space() const {
    return {geometry_.cluster_size, fat_.cluster_count(), fat_.free_clusters()};
}

Result<void> Volume::walk(const Visitor& visit) const {
    std::set<uint16_t> seen;  // the clusters of every directory read so far
    std::deque<std::pair<std::string, DirectoryEntry>> pending{{"", root()}};
    while (!pending.empty()) {
        auto [path, directory] = std::move(pending.front());
        pending.pop_front();
        std::vector<uint16_t> clusters;
        auto entries = read_directory(directory, {}, &clusters);
        if (!entries) return entries.error();
        for (uint16_t cluster : clusters)
            if (!seen.insert(cluster).second)
                return make_error("directory \"" + path + "\" holds cluster " + std::to_string(cluster) +
                                  " of a directory read before");
        for (auto& e : *entries) {
            std::string child = path.empty() ? e.name : path + "\\" + e.name;
            visit(child, e);
            if (e.is_directory()) pending.emplace_back(std::move(child), std::move(e));
        }
    }
    return {};
}

}  // namespace win16::fat12
