// What a find-first search must remember between calls. The runtime's
// find_t has only 21 bytes of room, so it holds the number of a search
// context kept here plus the last name found; a search continues after that
// name, so files deleted in between (a search that deletes what it finds)
// neither repeat nor skip entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace win16::kernel {

struct SearchContext {
    char drive = 'C';
    std::vector<std::string> directory;  // canonical components
    std::string pattern_fcb;             // 11 characters
    uint8_t attributes = 0;

    bool operator==(const SearchContext&) const = default;
};

class SearchTable {
public:
    // Contexts are shared by equal searches, so their number stays bounded
    // by the distinct searches a session makes; the oldest is recycled.
    uint16_t intern(const SearchContext& context);
    const SearchContext* get(uint16_t id) const;

private:
    static constexpr size_t kMaxContexts = 4096;
    std::vector<SearchContext> contexts_;
    size_t next_recycled_ = 0;
};

}  // namespace win16::kernel
