// The global atom table: reference-counted strings named by 16-bit atoms
// from 0xC000 up; integer atoms (below 0xC000) stand for themselves.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace win16::kernel {

class AtomTable {
public:
    static constexpr uint16_t kFirstStringAtom = 0xC000;

    uint16_t add(const std::string& name, uint32_t task);  // 0 on failure
    uint16_t find(const std::string& name) const;
    // False when the atom is not in the table.
    bool remove(uint16_t atom, uint32_t task);
    const std::string* name_of(uint16_t atom) const;
    void release_added_by(uint32_t task);
    size_t size() const;

private:
    struct Entry {
        std::string name;
        uint32_t references = 0;
        std::map<uint32_t, uint32_t> references_by_task;
    };
    std::optional<size_t> index_of(const std::string& name) const;

    std::vector<std::optional<Entry>> entries_;
};

}  // namespace win16::kernel
