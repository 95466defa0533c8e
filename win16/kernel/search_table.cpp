#include "kernel/search_table.h"

namespace win16::kernel {

uint16_t SearchTable::intern(const SearchContext& context) {
    for (size_t i = 0; i < contexts_.size(); ++i)
        if (contexts_[i] == context) return uint16_t(i + 1);
    if (contexts_.size() < kMaxContexts) {
        contexts_.push_back(context);
        return uint16_t(contexts_.size());
    }
    size_t slot = next_recycled_;
    next_recycled_ = (next_recycled_ + 1) % kMaxContexts;
    contexts_[slot] = context;
    return uint16_t(slot + 1);
}

const SearchContext* SearchTable::get(uint16_t id) const {
    if (id == 0 || id > contexts_.size()) return nullptr;
    return &contexts_[id - 1];
}

}  // namespace win16::kernel
