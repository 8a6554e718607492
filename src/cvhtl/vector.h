// The template library's vector of plain values (bytes for serialised
// descriptors, integers, pointers). Grows to the largest of 8, 1.5 times its
// capacity and what is needed; failures go into the caller's status (-52000)
// and leave the vector as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "cvhtl/statusReport.h"

namespace cvhtl {

template <typename T>
class Vector {
  static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

 public:
  static constexpr uint64_t kMinimumCapacity = 8;

  Vector() = default;
  Vector(Vector&& other) noexcept { swap(other); }
  Vector& operator=(Vector&& other) noexcept {
    Vector taken(std::move(other));
    swap(taken);
    return *this;
  }
  Vector(const Vector&) = delete;
  Vector& operator=(const Vector&) = delete;
  ~Vector() { std::free(data_); }

  uint64_t capacity() const { return capacity_; }
  uint64_t size() const { return length_; }
  bool isEmpty() const { return length_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + length_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + length_; }
  T& operator[](uint64_t index) { return data_[index]; }
  const T& operator[](uint64_t index) const { return data_[index]; }

  // Inserts [first, last) before `position` (at most the size). The range may
  // lie inside this vector.
  template <typename StatusT>
  void insert(uint64_t position, const T* first, const T* last, StatusT& status) {
    if (internal::hasFailed(status)) return;
    if (position > length_ || last < first) {
      internal::reportInvalidParameter(status);
      return;
    }
    uint64_t count = static_cast<uint64_t>(last - first);
    if (count > kMaxLength - length_) {
      internal::reportMemoryFull(status);
      return;
    }
    uint64_t needed = length_ + count;
    if (needed > capacity_) {
      if (!insertIntoNewBlock(position, first, count, needed)) internal::reportMemoryFull(status);
      return;
    }
    insertInPlace(position, first, count);
  }

  template <typename StatusT>
  void append(const T* first, const T* last, StatusT& status) {
    insert(length_, first, last, status);
  }

  template <typename StatusT>
  void pushBack(const T& value, StatusT& status) {
    if (internal::hasFailed(status)) return;
    T copy = value;  // `value` may be an element of the block that growing frees
    if (length_ == kMaxLength ||
        (length_ == capacity_ && !moveToNewBlock(grownCapacity(length_ + 1)))) {
      internal::reportMemoryFull(status);
      return;
    }
    data_[length_++] = copy;
  }

  // Longer: new elements are zero. Shorter: the tail is dropped.
  template <typename StatusT>
  void resize(uint64_t n, StatusT& status) {
    if (internal::hasFailed(status)) return;
    if (n <= length_) {
      length_ = n;
      return;
    }
    if (n > kMaxLength) {
      internal::reportMemoryFull(status);
      return;
    }
    if (n > capacity_ && !moveToNewBlock(grownCapacity(n))) {
      internal::reportMemoryFull(status);
      return;
    }
    std::memset(static_cast<void*>(data_ + length_), 0, (n - length_) * sizeof(T));  // n > length_
    length_ = n;
  }

  void clear() { length_ = 0; }

  void swap(Vector& other) noexcept {
    std::swap(capacity_, other.capacity_);
    std::swap(length_, other.length_);
    std::swap(data_, other.data_);
  }

 private:
  // No object may be larger than the largest pointer difference.
  static constexpr uint64_t kMaxLength = static_cast<uint64_t>(PTRDIFF_MAX) / sizeof(T);

  uint64_t grownCapacity(uint64_t needed) const {
    uint64_t grown = capacity_ > kMaxLength / 3 * 2 ? kMaxLength : capacity_ + capacity_ / 2;
    if (grown < kMinimumCapacity) grown = kMinimumCapacity;
    if (grown < needed) grown = needed;
    return grown;
  }

  bool insertIntoNewBlock(uint64_t position, const T* first, uint64_t count, uint64_t needed) {
    uint64_t grown = grownCapacity(needed);
    T* block = static_cast<T*>(std::malloc(grown * sizeof(T)));
    if (block == nullptr) return false;
    // The old block is freed only after the range is copied, so a range from it stays valid.
    copyElements(block, data_, position);
    copyElements(block + position, first, count);
    copyElements(block + position + count, data_ + position, length_ - position);
    std::free(data_);
    data_ = block;
    capacity_ = grown;
    length_ = needed;
    return true;
  }

  bool moveToNewBlock(uint64_t grown) {
    T* block = static_cast<T*>(std::malloc(grown * sizeof(T)));
    if (block == nullptr) return false;
    copyElements(block, data_, length_);
    std::free(data_);
    data_ = block;
    capacity_ = grown;
    return true;
  }

  void insertInPlace(uint64_t position, const T* first, uint64_t count) {
    if (count == 0) return;
    T* gap = data_ + position;
    if (!isInside(first)) {
      copyElements(gap + count, gap, length_ - position);
      length_ += count;
      copyElements(gap, first, count);
      return;
    }
    // The range is part of this vector and moves with the tail, so it is
    // followed by its index, never by the pointer, which would be stale.
    const uint64_t from = static_cast<uint64_t>(first - data_);
    copyElements(gap + count, gap, length_ - position);
    length_ += count;
    // The part of the range at or after the gap has moved up by `count`.
    const uint64_t end = from + count;
    const uint64_t split = from < position ? (end < position ? end : position) : from;
    const uint64_t before = split - from;
    copyElements(gap, data_ + from, before);
    copyElements(gap + before, data_ + split + count, count - before);
  }

  bool isInside(const T* element) const {
    auto address = reinterpret_cast<uintptr_t>(element);
    auto begin = reinterpret_cast<uintptr_t>(data_);
    return data_ != nullptr && address >= begin && address < begin + length_ * sizeof(T);
  }

  static void copyElements(T* destination, const T* source, uint64_t count) {
    if (count > 0) std::memmove(static_cast<void*>(destination), source, count * sizeof(T));
  }

  uint64_t capacity_ = 0;
  uint64_t length_ = 0;
  T* data_ = nullptr;
};

using ByteVector = Vector<uint8_t>;

}  // namespace cvhtl
