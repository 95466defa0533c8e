#include "kernel/global_heap.h"

#include <cstring>
#include <vector>

#include "kernel/faults.h"
#include "win16/kernel.h"

namespace win16::kernel {
namespace {

// Windows 3.1 in enhanced mode reaches at most 16 MB less a little in one
// block; larger requests fail as they would there.
constexpr uint32_t kLargestBlock = 0x00FF0000;

}  // namespace

bool GlobalHeap::allocation_allowed(uint32_t size) {
    if (fail_after_) {
        if (*fail_after_ <= 0) return false;
        --*fail_after_;
    }
    if (faults_ && faults_->allocation_fails()) return false;
    return size <= kLargestBlock && in_use_ + size <= limit_;
}

uint16_t GlobalHeap::allocate(uint16_t flags, uint32_t size, uint32_t owner) {
    if (!allocation_allowed(size)) return 0;
    GlobalBlock block;
    // A zero-length block still gets an address of its own.
    block.capacity = size ? size : 1;
    block.data.reset(new (std::nothrow) uint8_t[block.capacity]);
    if (!block.data) return 0;
    // Memory that is not asked to be zero is left with a pattern, so that a
    // program relying on zeroes it did not ask for fails in the tests.
    std::memset(block.data.get(), (flags & GMEM_ZEROINIT) ? 0 : 0xCC, block.capacity);
    block.size = size;
    block.flags = flags;
    block.owner_task = owner;
    const void* address = block.data.get();
    uint16_t handle = blocks_.add(std::move(block));
    if (!handle) return 0;
    by_address_[address] = handle;
    in_use_ += size;
    ++allocations_;
    return handle;
}

uint16_t GlobalHeap::reallocate(uint16_t handle, uint32_t size, uint16_t flags) {
    GlobalBlock* block = blocks_.get(handle);
    if (!block) return 0;
    if (flags & GMEM_MODIFY) {
        block->flags = uint16_t((block->flags & ~(GMEM_DISCARDABLE | GMEM_MOVEABLE)) |
                                (flags & (GMEM_DISCARDABLE | GMEM_MOVEABLE)));
        return handle;
    }
    if (size <= block->capacity) {
        if (size > block->size) {
            if (!allocation_allowed(size - block->size)) return 0;
            std::memset(block->data.get() + block->size, (flags & GMEM_ZEROINIT) ? 0 : 0xCC, size - block->size);
            in_use_ += size - block->size;
        } else {
            in_use_ -= block->size - size;
        }
        block->size = size;
        return handle;
    }
    // Growing moves the block: not allowed while it is locked, nor for a
    // fixed block unless the caller allows it to move.
    bool movable = (block->flags & GMEM_MOVEABLE) || (flags & GMEM_MOVEABLE);
    if (!movable || block->lock_count > 0) return 0;
    if (!allocation_allowed(size - block->size)) return 0;
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[size]);
    if (!data) return 0;
    std::memcpy(data.get(), block->data.get(), block->size);
    std::memset(data.get() + block->size, (flags & GMEM_ZEROINIT) ? 0 : 0xCC, size - block->size);
    by_address_.erase(block->data.get());
    in_use_ += size - block->size;
    block->data = std::move(data);
    block->size = block->capacity = size;
    by_address_[block->data.get()] = handle;
    return handle;
}

bool GlobalHeap::release(uint16_t handle) {
    GlobalBlock* block = blocks_.get(handle);
    if (!block) return false;
    by_address_.erase(block->data.get());
    in_use_ -= block->size;
    blocks_.remove(handle);
    return true;
}

uint16_t GlobalHeap::handle_of(const void* address) const {
    auto it = by_address_.find(address);
    return it == by_address_.end() ? 0 : it->second;
}

void GlobalHeap::release_owned_by(uint32_t task) {
    std::vector<uint16_t> owned;
    blocks_.for_each([&](uint16_t h, GlobalBlock& b) {
        // Blocks shared for DDE outlive the task that made them.
        if (b.owner_task == task && !(b.flags & GMEM_DDESHARE)) owned.push_back(h);
    });
    for (uint16_t h : owned) release(h);
}

}  // namespace win16::kernel
