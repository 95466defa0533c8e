#include "kernel/spare_files.h"

namespace win16::kernel {

SpareFiles::~SpareFiles() { remove_all(); }

const SpareFiles::Spare* SpareFiles::find(const std::string& key) const {
    auto it = spares_.find(key);
    return it == spares_.end() ? nullptr : &it->second;
}

void SpareFiles::keep(const std::string& key, Spare spare) { spares_[key] = std::move(spare); }

void SpareFiles::remove(const std::string& key) {
    auto it = spares_.find(key);
    if (it == spares_.end()) return;
    host::remove_child_file(it->second.dir.get(), it->second.name);
    spares_.erase(it);
}

void SpareFiles::remove_all() {
    for (const auto& [key, spare] : spares_) host::remove_child_file(spare.dir.get(), spare.name);
    spares_.clear();
}

}  // namespace win16::kernel
