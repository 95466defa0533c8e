// Global memory: blocks named by 16-bit handles, with lock counts, as the
// Windows 3.1 global heap hands them out. A machine has a fixed amount of
// memory, and a test can make allocations fail.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "kernel/handle_table.h"

namespace win16::kernel {
class FaultInjector;
}

namespace win16::kernel {

struct GlobalBlock {
    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 0;
    uint32_t capacity = 0;
    uint16_t flags = 0;       // GMEM_* of the allocation
    uint16_t lock_count = 0;  // moveable blocks only
    uint32_t owner_task = 0;
};

class GlobalHeap {
public:
    explicit GlobalHeap(uint64_t memory_bytes) : limit_(memory_bytes) {}

    uint16_t allocate(uint16_t flags, uint32_t size, uint32_t owner);
    uint16_t reallocate(uint16_t handle, uint32_t size, uint16_t flags);
    bool release(uint16_t handle);
    GlobalBlock* get(uint16_t handle) { return blocks_.get(handle); }
    uint16_t handle_of(const void* address) const;
    uint64_t free_bytes() const { return limit_ > in_use_ ? limit_ - in_use_ : 0; }
    void release_owned_by(uint32_t task);
    size_t block_count() const { return blocks_.size(); }
    uint64_t allocations() const { return allocations_; }  // blocks made so far

    void fail_after(std::optional<int> successes) { fail_after_ = successes; }
    void set_faults(FaultInjector* faults) { faults_ = faults; }  // tests' fault plan

private:
    bool allocation_allowed(uint32_t size);

    HandleTable<GlobalBlock> blocks_;
    std::unordered_map<const void*, uint16_t> by_address_;
    uint64_t limit_;
    uint64_t in_use_ = 0;
    std::optional<int> fail_after_;
    uint64_t allocations_ = 0;
    FaultInjector* faults_ = nullptr;
};

}  // namespace win16::kernel
