// The platform vector of plain values: grows to twice its capacity (or what is
// needed, if more) and reports allocation failure through a flag that its
// owner turns into -52000.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

namespace nCVMALENOOSTRAU_24_0 {
namespace nCVBREMO000 {

template <typename T>
class tVector {
  static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

 public:
  tVector() = default;
  tVector(tVector&& other) noexcept { swap(other); }
  tVector& operator=(tVector&& other) noexcept {
    tVector taken(std::move(other));
    swap(taken);
    return *this;
  }
  tVector(const tVector&) = delete;
  tVector& operator=(const tVector&) = delete;
  ~tVector() { std::free(data_); }

  uint64_t size() const { return size_; }
  uint64_t capacity() const { return capacity_; }
  bool isEmpty() const { return size_ == 0; }
  bool hasAllocationFailed() const { return allocationFailed_; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](uint64_t index) { return data_[index]; }
  const T& operator[](uint64_t index) const { return data_[index]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

  // Opens `count` zeroed elements at `position` (at most the size). False, and
  // for a failed allocation the flag, when it cannot.
  bool insertGap(uint64_t position, uint64_t count) {
    if (position > size_) return false;
    if (count > kMaxSize - size_) {
      allocationFailed_ = true;
      return false;
    }
    if (count == 0) return true;
    uint64_t needed = size_ + count;
    if (needed > capacity_ && !grow(needed)) return false;
    if (position < size_) std::memmove(data_ + position + count, data_ + position, (size_ - position) * sizeof(T));
    std::memset(static_cast<void*>(data_ + position), 0, count * sizeof(T));
    size_ = needed;
    return true;
  }

  bool insert(uint64_t position, const T& value) {
    T copy = value;  // `value` may be an element that the gap moves
    if (!insertGap(position, 1)) return false;
    data_[position] = copy;
    return true;
  }

  bool pushBack(const T& value) { return insert(size_, value); }

  void erase(uint64_t position) {
    if (position >= size_) return;
    if (position + 1 < size_) std::memmove(data_ + position, data_ + position + 1, (size_ - position - 1) * sizeof(T));
    --size_;
  }

  void clear() { size_ = 0; }

  void swap(tVector& other) noexcept {
    std::swap(capacity_, other.capacity_);
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(allocationFailed_, other.allocationFailed_);
  }

 private:
  // No object may be larger than the largest pointer difference.
  static constexpr uint64_t kMaxSize = static_cast<uint64_t>(PTRDIFF_MAX) / sizeof(T);

  bool grow(uint64_t needed) {
    uint64_t doubled = capacity_ > kMaxSize / 2 ? kMaxSize : capacity_ * 2;
    uint64_t grown = doubled > needed ? doubled : needed;
    T* block = static_cast<T*>(std::realloc(static_cast<void*>(data_), grown * sizeof(T)));
    if (block == nullptr) {
      allocationFailed_ = true;
      return false;
    }
    data_ = block;
    capacity_ = grown;
    return true;
  }

  uint64_t capacity_ = 0;
  T* data_ = nullptr;
  uint64_t size_ = 0;
  bool allocationFailed_ = false;
};

// Empties a vector of strings it owns (allocated with new[]).
inline void clearOwnedStrings(tVector<char*>& strings) {
  for (char* text : strings) delete[] text;
  strings.clear();
}

}  // namespace nCVBREMO000
}  // namespace nCVMALENOOSTRAU_24_0
