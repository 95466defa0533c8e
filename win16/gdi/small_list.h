// A list that keeps up to N elements in place and more on the heap, for the
// boxes of regions: those of ordinary drawing (a window's visible part, one
// exclusion) fit in place, so making and changing them allocates nothing.
// The in-place case is kept short, and the heap's out of line: regions are
// copied and cut on every drawing call, and most hold a box or two.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace win16::gdi {

template <class T, size_t N>
class SmallList {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    SmallList() = default;
    SmallList(const SmallList& other) { assign(other); }
    SmallList& operator=(const SmallList& other) {
        if (this != &other) assign(other);
        return *this;
    }
    SmallList(SmallList&& other) noexcept { take(other); }
    SmallList& operator=(SmallList&& other) noexcept {
        if (this != &other) take(other);
        return *this;
    }

    void push_back(const T& t) {
        if (size_ < N)
            std::construct_at(local_.items + size_++, t);
        else
            push_to_heap(t);
    }
    void clear() {
        if (size_ > N) heap_.clear();
        size_ = 0;
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return size_ > N ? heap_.data() : local_.items; }
    T* end() { return begin() + size_; }
    const T* begin() const { return size_ > N ? heap_.data() : local_.items; }
    const T* end() const { return begin() + size_; }
    const T& front() const { return *begin(); }

private:
    void assign(const SmallList& other) {
        if (other.size_ > N || size_ > N) {
            assign_heap(other);
            return;
        }
        std::memcpy(&local_, &other.local_, sizeof local_);
        size_ = other.size_;
    }
    void take(SmallList& other) {
        if (other.size_ > N || size_ > N) {
            take_heap(other);
            return;
        }
        std::memcpy(&local_, &other.local_, sizeof local_);
        size_ = other.size_;
        other.size_ = 0;
    }
    [[gnu::noinline]] void assign_heap(const SmallList& other) {
        if (other.size_ > N) {
            heap_ = other.heap_;
        } else {
            std::copy(other.local_.items, other.local_.items + other.size_, local_.items);
            heap_.clear();
        }
        size_ = other.size_;
    }
    [[gnu::noinline]] void take_heap(SmallList& other) {
        if (other.size_ > N) {
            heap_ = std::move(other.heap_);
            other.heap_.clear();
        } else {
            std::copy(other.local_.items, other.local_.items + other.size_, local_.items);
            heap_.clear();
        }
        size_ = other.size_;
        other.size_ = 0;
    }
    [[gnu::noinline]] void push_to_heap(const T& t) {
        if (size_ == N) heap_.assign(local_.items, local_.items + N);
        heap_.push_back(t);
        ++size_;
    }

    // Left unmade until used: a region is made for every context and every
    // clipping change.
    union Local {
        Local() {}
        T items[N];
    };
    Local local_;  // [0, size_) in use while size_ <= N
    std::vector<T> heap_;  // all of them, once there are more than N
    size_t size_ = 0;
};

}  // namespace win16::gdi
