// A list that keeps up to N elements in place and more on the heap, for the
// boxes of regions: those of ordinary drawing (a window's visible part, one
// exclusion) fit in place, so making and changing them allocates nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace win16::gdi {

template <class T, size_t N>
class SmallList {
public:
    SmallList() = default;
    SmallList(const SmallList& other) { *this = other; }
    SmallList& operator=(const SmallList& other) {
        if (this == &other) return *this;
        if (other.size_ <= N) {
            std::copy(other.local_.items, other.local_.items + other.size_, local_.items);
            heap_.clear();
        } else {
            heap_ = other.heap_;
        }
        size_ = other.size_;
        return *this;
    }
    SmallList(SmallList&& other) noexcept { *this = std::move(other); }
    SmallList& operator=(SmallList&& other) noexcept {
        if (this == &other) return *this;
        size_ = other.size_;
        if (size_ <= N) std::copy(other.local_.items, other.local_.items + size_, local_.items);
        heap_ = std::move(other.heap_);
        other.size_ = 0;
        other.heap_.clear();
        return *this;
    }

    void push_back(const T& t) {
        if (size_ < N)
            std::construct_at(local_.items + size_++, t);
        else
            push_to_heap(t);
    }
    void clear() {
        size_ = 0;
        heap_.clear();
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return size_ > N ? heap_.data() : local_.items; }
    T* end() { return begin() + size_; }
    const T* begin() const { return size_ > N ? heap_.data() : local_.items; }
    const T* end() const { return begin() + size_; }
    const T& front() const { return *begin(); }

private:
    void push_to_heap(const T& t) {
        if (size_ == N) heap_.assign(local_.items, local_.items + N);
        heap_.push_back(t);
        ++size_;
    }

    // Left unmade until used: a region is made for every context and every
    // clipping change, and most hold one box.
    union Local {
        Local() {}
        T items[N];
    };
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    Local local_;  // [0, size_) in use while size_ <= N
    std::vector<T> heap_;  // all of them, once there are more than N
    size_t size_ = 0;
};

}  // namespace win16::gdi
