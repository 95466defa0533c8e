#include "kernel/atoms.h"

#include "win16/kernel.h"

namespace win16::kernel {
namespace {

constexpr size_t kMaxAtoms = 0x10000 - AtomTable::kFirstStringAtom;

}  // namespace

std::optional<size_t> AtomTable::index_of(const std::string& name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i] && lstrcmpi(entries_[i]->name.c_str(), name.c_str()) == 0) return i;
    return std::nullopt;
}

uint16_t AtomTable::add(const std::string& name, uint32_t task) {
    auto index = index_of(name);
    if (!index) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (!entries_[i]) {
                index = i;
                break;
            }
        if (!index) {
            if (entries_.size() >= kMaxAtoms) return 0;
            entries_.emplace_back();
            index = entries_.size() - 1;
        }
        entries_[*index] = Entry{name, 0, {}};
    }
    Entry& e = *entries_[*index];
    ++e.references;
    ++e.references_by_task[task];
    return uint16_t(kFirstStringAtom + *index);
}

uint16_t AtomTable::find(const std::string& name) const {
    auto index = index_of(name);
    return index ? uint16_t(kFirstStringAtom + *index) : 0;
}

bool AtomTable::remove(uint16_t atom, uint32_t task) {
    if (atom < kFirstStringAtom) return false;
    size_t index = atom - kFirstStringAtom;
    if (index >= entries_.size() || !entries_[index]) return false;
    Entry& e = *entries_[index];
    auto it = e.references_by_task.find(task);
    if (it == e.references_by_task.end()) it = e.references_by_task.begin();
    if (it != e.references_by_task.end() && --it->second == 0) e.references_by_task.erase(it);
    if (--e.references == 0) entries_[index].reset();
    return true;
}

const std::string* AtomTable::name_of(uint16_t atom) const {
    if (atom < kFirstStringAtom) return nullptr;
    size_t index = atom - kFirstStringAtom;
    if (index >= entries_.size() || !entries_[index]) return nullptr;
    return &entries_[index]->name;
}

void AtomTable::release_added_by(uint32_t task) {
    for (auto& slot : entries_) {
        if (!slot) continue;
        auto it = slot->references_by_task.find(task);
        if (it == slot->references_by_task.end()) continue;
        slot->references -= it->second;
        slot->references_by_task.erase(it);
        if (slot->references == 0) slot.reset();
    }
}

size_t AtomTable::size() const {
    size_t n = 0;
    for (const auto& e : entries_) n += e ? 1 : 0;
    return n;
}

}  // namespace win16::kernel
