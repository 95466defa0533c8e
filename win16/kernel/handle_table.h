// 16-bit handles for the platform's objects. A handle names a slot and the
// slot's generation, so a handle kept after its object was freed is
// recognised as stale instead of reaching whatever took the slot later.
// Freed slots are reused last-freed-last, which keeps that rare as well.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace win16::kernel {

template <class T>
class HandleTable {
public:
    // Handles of different kinds that programs may mix up (an instance and a
    // module, say) can be kept apart by giving their tables ranges of their own.
    explicit HandleTable(uint16_t base = 0, uint16_t max_slots = 8190) : base_(base), max_slots_(max_slots) {}

    // 0 when the table is full.
    uint16_t add(T value) {
        size_t slot;
        if (!free_.empty() && (slots_.size() >= max_slots_ || free_.size() > 64)) {
            slot = free_.front();
            free_.pop_front();
        } else if (slots_.size() < max_slots_) {
            slot = slots_.size();
            slots_.push_back(Slot{});
        } else {
            return 0;
        }
        slots_[slot].value = std::move(value);
        return make_handle(slot);
    }

    T* get(uint16_t handle) {
        auto slot = slot_of(handle);
        return slot ? &*slots_[*slot].value : nullptr;
    }
    const T* get(uint16_t handle) const {
        auto slot = slot_of(handle);
        return slot ? &*slots_[*slot].value : nullptr;
    }

    bool remove(uint16_t handle) {
        auto slot = slot_of(handle);
        if (!slot) return false;
        slots_[*slot].value.reset();
        slots_[*slot].generation = uint8_t((slots_[*slot].generation + 1) & 7);
        free_.push_back(*slot);
        return true;
    }

    template <class F>
    void for_each(F&& f) {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value) f(make_handle(i), *slots_[i].value);
    }

    size_t size() const {
        size_t n = 0;
        for (const auto& s : slots_) n += s.value ? 1 : 0;
        return n;
    }

private:
    struct Slot {
        std::optional<T> value;
        uint8_t generation = 0;
    };

    uint16_t make_handle(size_t slot) const {
        return uint16_t(base_ + (((slot + 1) << 3) | slots_[slot].generation));
    }
    std::optional<size_t> slot_of(uint16_t handle) const {
        if (handle < base_ + 8) return std::nullopt;
        size_t slot = (size_t(handle - base_) >> 3) - 1;
        if (slot >= slots_.size() || !slots_[slot].value) return std::nullopt;
        if (slots_[slot].generation != (handle & 7)) return std::nullopt;
        return slot;
    }

    uint16_t base_;
    uint16_t max_slots_;
    std::vector<Slot> slots_;
    std::deque<size_t> free_;
};

}  // namespace win16::kernel
