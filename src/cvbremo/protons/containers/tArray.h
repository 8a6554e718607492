// The platform fixed array: a fixed number of elements and a length. A length
// beyond the capacity is refused with an assertion report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "debugprint/debugPrint.h"

namespace nCVMALENOOSTRAU_24_0 {
namespace nCVBREMO000 {

template <typename T, size_t kMaxSize>
class tArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  static constexpr size_t kCapacity = kMaxSize;

  size_t length() const { return length_; }
  T* data() { return elements_; }
  const T* data() const { return elements_; }
  T& operator[](size_t index) { return elements_[index]; }
  const T& operator[](size_t index) const { return elements_[index]; }

  // Copies n elements; more than the capacity is reported and leaves the array as it was.
  bool assign(const T* source, size_t n) {
    if (!CVSDBG_ASSERT(n <= kMaxSize)) return false;
    std::memmove(elements_, source, n * sizeof(T));
    length_ = n;
    return true;
  }

  bool setLength(size_t n) {
    if (!CVSDBG_ASSERT(n <= kMaxSize)) return false;
    length_ = n;
    return true;
  }

 private:
  T elements_[kMaxSize] = {};
  size_t length_ = 0;
};

// Interface paths and names of the platform layer: 256 characters.
using tCharArray256 = tArray<char, 256>;

}  // namespace nCVBREMO000
}  // namespace nCVMALENOOSTRAU_24_0
